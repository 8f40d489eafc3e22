/*
 * Picks the data folder from three candidates in fixed order; only the installed one is tested for
 * existence.
 */
#include "engine/io/AssetDir.h"

#include <cstdlib>
#include <system_error>

namespace engine {

std::filesystem::path AssetDir() {
    namespace fs = std::filesystem;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("DOTJUMP_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "dotjump" / "assets";
        if (fs::exists(installed / "scenes", ec)) return installed;
    }
    return DOTJUMP_ASSET_DIR;
}

}  // namespace engine
