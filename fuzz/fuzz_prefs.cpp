// The preference file reader: any bytes as the file must load without a crash, and what is saved
// from it must load and save again to the very same bytes (nothing kept is changed or lost).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/io/PreferenceStore.h"

namespace {

std::filesystem::path Folder() {
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::filesystem::path* dir = [] {
        // In memory where there is such a folder: every save flushes to disk, which would make it the bottleneck.
        char name[] = "/dev/shm/dotjump-fuzz-prefs-XXXXXX";
        if (!::mkdtemp(name)) {
            std::snprintf(name, sizeof name, "%s", "/tmp/dotjump-fuzz-prefs-XXXXXX");
            if (!::mkdtemp(name)) std::abort();
        }
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return new std::filesystem::path(name);
    }();
    return *dir;
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = Folder();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
    const std::filesystem::path file = dir / "prefs.json";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::PreferenceStore store(file);
        store.GetInt("a");
        store.GetFloat("b");
        store.GetString("c");
        store.SetInt("fuzz_touch", 1);
        if (!store.Save()) return 0;
    }
    const std::string first = Read(file);
    {
        engine::PreferenceStore store(file);
        store.SetInt("fuzz_touch", 2);
        if (!store.Save()) std::abort();
        store.SetInt("fuzz_touch", 1);
        if (!store.Save()) std::abort();
    }
    if (Read(file) != first) {
        std::fprintf(stderr, "fuzz_prefs: a saved file did not survive a load and save unchanged\n");
        std::abort();
    }
    return 0;
}
