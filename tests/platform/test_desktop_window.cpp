// The desktop window driven by a script: it opens, shows the frames the script steps, takes the
// script's input and closes with the script's result. Needs a display (CI runs it under Xvfb).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

// What a sanitized window run needs in its environment to keep its leak check about our code:
// the suppressions of the system libraries' own leaks, and Mesa's GL driver held loaded, because
// the driver is unloaded at exit and what it still holds then shows as leaked from a module
// without a name, which no suppression can match.
std::string SanitizerEnvironment() {
    if (!SANITIZED) return "";
    std::string env = std::string("LSAN_OPTIONS=suppressions=") + DOTJUMP_SOURCE_DIR + "/tests/lsan.supp ";
    std::string preload;
    std::error_code ec;
    for (const auto& arch : fs::directory_iterator("/usr/lib", ec)) {
        for (const char* lib : {"libGLX_mesa.so.0", "dri/swrast_dri.so"}) {
            fs::path p = arch.path() / lib;
            if (fs::exists(p, ec)) preload += (preload.empty() ? "" : ":") + p.string();
        }
    }
    if (!preload.empty()) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        env += "LD_PRELOAD=" + preload + " ASAN_OPTIONS=" + (asan ? std::string(asan) + ":" : "") +
               "verify_asan_link_order=0 ";
    }
    return env;
}

struct WindowRun : ::testing::Test {
    fs::path dir;
    std::string launcher;
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // Without a display the run gets a virtual one of its own, as the end-to-end window test does.
        if ((!display || !*display) && (!wayland || !*wayland)) {
            if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
                GTEST_SKIP() << "no display and no xvfb-run (Debian package xvfb)";
            launcher = "xvfb-run -a ";
        }
        dir = fs::temp_directory_path() / ("dotjump-window-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // Runs the window on the widgets fixture with the script; the exit code, and the output in `out`.
    int Run(const std::string& script, std::string& out) {
        fs::path file = dir / "run.script";
        std::ofstream(file) << script;
        std::string command = std::string(DOTJUMP_BIN_DIR) + "/dotjump --scene " + DOTJUMP_SOURCE_DIR +
                              "/tests/scripts/fixtures/widgets.yaml --screen 540x960 --prefs " +
                              (dir / "prefs.json").string() + " --script " + file.string() + " 2>&1";
        // No sound card is needed, and none is wanted in a test.
        std::string env = "SDL_AUDIODRIVER=dummy " + SanitizerEnvironment();
        // The program's own exit code goes to a file: a virtual display's launcher answers with its
        // own code when its clean-up fails, which says nothing of the run.
        fs::path rcFile = dir / "rc", shell = dir / "run.sh";
        std::ofstream(shell) << "env " << env << command << "\necho $? > " << rcFile.string() << "\n";
        FILE* p = popen((launcher + "sh " + shell.string()).c_str(), "r");
        if (!p) return -1;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        int rc = pclose(p);
        int code = -1;
        if (std::ifstream(rcFile) >> code) return code;
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

TEST_F(WindowRun, AScriptPlaysInTheWindowAndEndsIt) {
    std::string out;
    fs::path shot = dir / "shot.png";
    int rc = Run("frames 5\nclick Panel/Sound\nclick Panel/Name\ntype Ada\ndump Panel/Name\nscreenshot " +
                     shot.string() + "\nresize 960 540\nframes 2\ndump\n",
                 out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("\"text\":\"Ada\""), std::string::npos) << out;
    // The script's own resize holds: the window scales the new screen instead of imposing its own.
    EXPECT_NE(out.find("\"screen\":[960,540]"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(WindowRun, AFailingScriptFailsTheRun) {
    std::string out;
    EXPECT_EQ(Run("frames 2\nclick Panel/Locked\n", out), 2);
    EXPECT_NE(out.find("not interactable"), std::string::npos) << out;
}

}  // namespace
