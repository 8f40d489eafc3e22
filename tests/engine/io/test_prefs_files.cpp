// The preference file on disk when things go wrong: what is not a regular file, what cannot be
// read, links, nesting, and a writer killed in the middle of its saves.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/io/PreferenceStore.h"
#include "engine/TestFiles.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

using testfiles::Put;
using testfiles::Slurp;

class PrefsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/dotjump-prefs-files-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        file = dir / "prefs.json";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    int CountNamed(const std::string& part) const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().find(part) != std::string::npos;
        return n;
    }
    fs::path dir, file;
};

}  // namespace

TEST_F(PrefsFilesTest, WhatIsNoRegularFileIsNeitherMovedNorReplacedNorWaitedOn) {
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const char* name : {"folder", "fifo"}) {
        SCOPED_TRACE(name);
        ::testing::internal::CaptureStderr();
        PreferenceStore store(dir / name);  // a FIFO without a writer would block a plain open for ever
        store.SetInt("pref_sound", 1);
        EXPECT_FALSE(store.Save());
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("left it as it is"), std::string::npos) << err;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_EQ(CountNamed(".corrupt-"), 0);
    EXPECT_EQ(CountNamed(".tmp-"), 0);
}

// A good file that this user may not read is not "corrupt": it stays, and nothing overwrites it.
TEST_F(PrefsFilesTest, AnUnreadableFileIsLeftAloneAndNotOverwritten) {
    Put(file, R"({"version": 1, "entries": {"pref_sound": {"i": 0}}})");
    ::chmod(file.c_str(), 0600);
    ::chmod(dir.c_str(), 0777);
    pid_t child = ::fork();
    if (child == 0) {
        // As root every file is readable: the check runs as an ordinary user.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(10);
        if (::geteuid() != 0) ::chmod(file.c_str(), 0);
        std::fflush(stderr);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        PreferenceStore store(file);
        store.SetInt("pref_sound", 1);
        bool saved = store.Save();
        ::_exit(saved ? 11 : store.GetInt("pref_sound") == 1 ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot become another user, 11: saved over it";
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(Slurp(file), R"({"version": 1, "entries": {"pref_sound": {"i": 0}}})");
    EXPECT_EQ(CountNamed(".corrupt-"), 0);
}

TEST_F(PrefsFilesTest, ALinkToTheFileStaysALink) {
    fs::create_directories(dir / "real");
    Put(dir / "real" / "prefs.json", R"({"version": 1, "later": "kept", "entries": {"a": {"i": 1}}})");
    fs::create_symlink("real/prefs.json", file);
    {
        PreferenceStore store(file);
        EXPECT_EQ(store.GetInt("a"), 1);
        store.SetInt("a", 2);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(PreferenceStore(file).GetInt("a"), 2);
    EXPECT_NE(Slurp(dir / "real" / "prefs.json").find("\"later\": \"kept\""), std::string::npos);

    // A broken target behind the link is moved aside there, and the link then leads to the new file.
    Put(dir / "real" / "prefs.json", "{broken");
    ::testing::internal::CaptureStderr();
    PreferenceStore store(file);
    ::testing::internal::GetCapturedStderr();
    store.SetInt("a", 3);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(PreferenceStore(file).GetInt("a"), 3);
}

// Kept values are written back by recursion; a file nested deeper than any of ours is moved aside.
TEST_F(PrefsFilesTest, AFileNestedTooDeeplyIsMovedAside) {
    std::string deep = R"({"version": 1, "entries": {"a": {"i": 1}}, "deep": )" + std::string(100000, '[') +
                       std::string(100000, ']') + "}";
    Put(file, deep);
    ::testing::internal::CaptureStderr();
    PreferenceStore store(file);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nested more than"), std::string::npos) << err;
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(CountNamed(".corrupt-"), 1);
}

// A real process is killed at random moments while it loads and saves over and over: the file is
// always a whole old or new content, what this build cannot read survives every save, and the
// temporaries the killed writers left are gone after the next start. Bounded: KILLS runs of a few
// milliseconds each.
TEST_F(PrefsFilesTest, KilledWritersNeverLeaveAHalfFileNorLoseUnknownEntries) {
    constexpr int KILLS = 120;
    const std::string initial = R"({"version": 1, "later": {"a": [1, 2]}, "entries": {
        "from_later_version": {"x": [1, 2]}, "huge": {"i": 99999999999}, "counter": {"i": 0}}})";
    Put(file, initial);
    const nlohmann::json later = {{"a", {1, 2}}};
    const nlohmann::json fromLater = {{"x", {1, 2}}};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delay(200, 3200);
    int changed = 0, lastCounter = 0, leftovers = 0;
    for (int k = 1; k <= KILLS; ++k) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::close(ready[0]);
            for (int n = 0;; ++n) {
                PreferenceStore store(file);
                store.SetInt("counter", k * 100000 + n);
                store.SetString("filler", std::string(static_cast<size_t>(20000 + (n % 7) * 3000), static_cast<char>('a' + n % 26)));
                store.Save();
                // The kill is timed from the first save, so a slow start (sanitizers) cannot make it miss them all.
                if (n == 0 && ::write(ready[1], "r", 1) != 1) ::_exit(1);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        pollfd wait{ready[0], POLLIN, 0};
        ::poll(&wait, 1, 10000);
        if (::read(ready[0], &byte, 1) != 1) ADD_FAILURE() << "the writer never saved";
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        SCOPED_TRACE("after kill " + std::to_string(k));
        nlohmann::json doc = nlohmann::json::parse(Slurp(file), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "a half-written file";
        EXPECT_EQ(doc["later"], later);
        EXPECT_EQ(doc["entries"]["from_later_version"], fromLater);
        EXPECT_EQ(doc["entries"]["huge"], nlohmann::json({{"i", 99999999999LL}}));
        ASSERT_TRUE(doc["entries"]["counter"]["i"].is_number_integer());
        int counter = doc["entries"]["counter"]["i"].get<int>();
        changed += counter != lastCounter;
        lastCounter = counter;
        if (doc["entries"].contains("filler")) {
            const std::string filler = doc["entries"]["filler"]["s"].get<std::string>();
            EXPECT_EQ(filler.size() % 1000, 0u);
            EXPECT_EQ(filler.find_first_not_of(filler[0]), std::string::npos) << "a filler of two saves";
        }
        EXPECT_EQ(CountNamed(".corrupt-"), 0);
        leftovers += CountNamed(".tmp-") > 0;
    }
    std::printf("%d of %d kills left a temporary behind\n", leftovers, KILLS);
    EXPECT_GT(changed, KILLS / 4) << "the writers saved rarely: the test did not exercise the saves";
    PreferenceStore next(file);
    EXPECT_EQ(CountNamed(".tmp-"), 0) << "stale temporaries outlive the next start";
    EXPECT_TRUE(next.HasKey("from_later_version"));
}
