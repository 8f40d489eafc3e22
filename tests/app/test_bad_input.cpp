// Bad input given to the two programs, end to end: each row is a run of the real program (under a
// time-out, so a hang fails instead of stalling the suite), the exit status it must end with and a
// text its error output must hold. 2 means bad input, 1 an output that could not be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the game or its command-line tool through the shell in a temporary folder and compares the
// exit status and error text with what a case expects. A test writes its input files, calls Run or
// RunScript, and passes the RunResult to Check, often from a table of rows. Each run overwrites
// the same capture files and script in that folder, so the output is copied into strings before
// the next run starts. Several tests then look at the folder itself, to see what was created,
// replaced or left alone.
struct RunResult {
    int rc = -1;
    std::string out, err;
};

// Reads in binary so the bytes compare exactly. A file that can't be opened gives an empty string,
// not an error.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the name has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/dotjump-bad-input-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing during tear-down.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs `program args` through the shell in the temporary folder; `stdoutTo` replaces the
    // captured standard output (for /dev/full).
    RunResult Run(const std::string& program, const std::string& args, const std::string& stdoutTo = "") {
        // The capture files are given by full path, while relative names in `args` resolve inside
        // the temporary folder because of the `cd`.
        fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        // `timeout` sends a terminate signal after 120 seconds and a kill 5 seconds later. A hang
        // then ends with status 124 or 137, which no row expects.
        std::string command = "cd '" + dir.string() + "' && timeout -k 5 120 " + std::string(DOTJUMP_BIN_DIR) + "/" +
                              program + " " + args + " >" + (stdoutTo.empty() ? out.string() : stdoutTo) + " 2>" +
                              err.string();
        int status = std::system(command.c_str());
        RunResult r;
        // A death by signal becomes 128 plus the signal number, as shells report it, so a crash
        // can't be taken for the expected 1 or 2.
        r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // With a redirected output, stdout.txt may still hold an earlier run's text, so it isn't
        // read.
        r.out = stdoutTo.empty() ? ReadAll(out) : "";
        r.err = ReadAll(err);
        return r;
    }

    // A headless run of `script` (written to a file) with extra arguments.
    RunResult RunScript(const std::string& script, const std::string& args = "", const std::string& stdoutTo = "") {
        // The same file name is reused for each script, and the relative name in the command works
        // because Run changes into the folder.
        WriteAll(dir / "test.script", script);
        return Run("dotjump", "--headless " + args + " --script test.script", stdoutTo);
    }

    fs::path dir;
};

// One expected outcome. Check uses only `what`, `rc` and `message`; for dotjump-cli rows `script`
// stays empty and `args` is the whole command line.
struct Row {
    const char* what;
    std::string script;  // written to test.script and run headless
    std::string args;    // more arguments
    int rc;
    std::string message;  // must appear in the error output
};

void Check(const Row& row, const RunResult& r) {
    // Both checks are non-fatal, so a wrong status and a wrong message are reported together. The
    // message only has to occur somewhere in the error output, so rows can quote just its telling
    // part.
    EXPECT_EQ(r.rc, row.rc) << row.what << "\nstderr: " << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << row.what << "\nstderr: " << r.err;
}

}  // namespace

// Numbers that ask for unbounded work, undefined arithmetic or a loop for ever.
TEST_F(BadInputTest, ScriptLimitsAndNumbersAreRefusedWithTheirLine) {
    // The frame limit 216000 is 3600 seconds at 60 frames per second. `wait 3600` is within the
    // seconds limit, but with `--dt 0.001` it would take 3600000 frames, so the second limit
    // refuses it. The NUL row passes an explicit length because a string built from the pointer
    // alone would end at the NUL; after "fra" that byte stands at column 4.
    const Row rows[] = {
        {"frames beyond an hour", "frames 2147483647\n", "", 2, "script:1: frames needs a whole number of frames from 0 to 216000"},
        {"wait beyond an hour", "frames 1\nwait 1e7\n", "", 2, "script:2: wait needs a number of seconds from 0 to 3600"},
        {"wait that overflowed the guard", "wait 2e14\n", "", 2, "script:1: wait needs a number of seconds from 0"},
        {"wait of too many frames at a small step", "wait 3600\n", "--dt 0.001", 2, "script:1: wait 3600 takes more than 216000 frames"},
        {"wait of NaN", "wait nan\n", "", 2, "script:1: wait needs a number of seconds"},
        {"drag of 2^31 frames", "drag 1 1 2 2 2147483647\n", "", 2, "script:1: drag needs a frame count N from 1 to 3600"},
        {"pinch of 2^31 frames", "pinch 540 960 100 2147483647\n", "", 2, "script:1: pinch needs a frame count N from 1 to 3600"},
        {"tap at NaN", "tap nan 3\n", "", 2, "script:1: tap needs two pixel coordinates X Y"},
        {"screen beyond the side limit", "resize 16385 100\n", "", 2, "script:1: resize needs a width and height in pixels, 1 to 16384"},
        {"screenshot of a 16384-square screen", "resize 16384 16384\nscreenshot big.png\n", "", 2,
         "script:2: a screenshot of 16384x16384 is larger than the 7680x4320 pixels allowed"},
        {"trailing comma in ai=", "newgame 1 ai=2,\n", "", 2, "script:1: bad value in \"ai=2,\""},
        {"NUL in a line", std::string("frames 1\nfra\0mes 2\n", 20), "", 2, "script:2: the line holds a control character (0x00) at column 4"},
        {"escape character in a line", "dump \x1b[2J\n", "", 2, "script:1: the line holds a control character (0x1B) at column 6"},
    };
    for (const Row& row : rows) {
        // Names the row in each failure reported inside this pass of the loop.
        SCOPED_TRACE(row.what);
        Check(row, RunScript(row.script, row.args));
    }
    // The oversized screenshot has to be refused before its file is created, so not even an empty
    // one may remain.
    EXPECT_FALSE(fs::exists(dir / "big.png"));
}

TEST_F(BadInputTest, CommandLineOptionsAreChecked) {
    // The script in these rows is valid, so the refusal can only come from the option.
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit number holds.
    const Row rows[] = {
        {"--dt NaN", "frames 1\n", "--dt nan", 2, "--dt: must be a finite number"},
        {"--dt infinity", "frames 1\n", "--dt inf", 2, "--dt: must be a finite number"},
        {"--dpi NaN", "frames 1\n", "--dpi nan", 2, "--dpi: must be a finite number"},
        {"--seed -1", "frames 1\n", "--seed -1", 2, "--seed must be a whole number from 0 to 18446744073709551615"},
        {"--seed 2^64", "frames 1\n", "--seed 18446744073709551616", 2, "--seed must be a whole number"},
        {"--screenshot with --script", "frames 1\n", "--screenshot x.png", 2, "--screenshot saves the start-up frame"},
        {"--screen beyond the limit", "frames 1\n", "--screen 20000x10", 2, "--screen must be WxH"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Check(row, RunScript(row.script, row.args));
    }
    // The largest seed, 2^64 - 1, must still be accepted, which fixes the limit from both sides.
    RunResult top = RunScript("frames 1\n", "--seed 18446744073709551615");
    EXPECT_EQ(top.rc, 0) << top.err;

    // These go straight to Run with no script file, since dotjump-cli takes its command and
    // options from the arguments.
    const Row cli[] = {
        {"selfplay --dt NaN", "", "selfplay --variant 1 --games 1 --seed 1 --max-plies 5 --dt nan", 2, "--dt: must be a finite number"},
        {"selfplay --seed -1", "", "selfplay --variant 1 --games 1 --seed -1", 2, "--seed: must be a whole number"},
        {"selfplay --seats with a trailing comma", "", "selfplay --variant 11 --games 1 --seed 1 --seats 1,3,", 2, "--seats must be a comma list"},
        {"unknown command", "", "bogus", 2, "unknown command \"bogus\" (known: perft, selfplay, gen-boards"},
    };
    for (const Row& row : cli) {
        SCOPED_TRACE(row.what);
        Check(row, Run("dotjump-cli", row.args));
    }
}

// A headless run saves the start-up frame, as a window run with --screenshot does.
TEST_F(BadInputTest, HeadlessScreenshotIsSavedNotIgnored) {
    RunResult r = Run("dotjump", "--headless --screen 108x192 --screenshot shot.png");
    EXPECT_EQ(r.rc, 0) << r.err;
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the check skips the
    // first byte.
    EXPECT_EQ(ReadAll(dir / "shot.png").substr(1, 3), "PNG");
}

// Bytes that are not UTF-8 are repaired where they enter, so the dump (and the saved choices) go on.
TEST_F(BadInputTest, BrokenUtf8IsRepairedAndABomIsSkipped) {
    // The script begins with the three bytes of a UTF-8 byte order mark. 0xFF never occurs in
    // UTF-8, and 0xC3 starts a two-byte character whose second byte is missing. The newline after
    // 0xC3 must survive the repair, or `dump` would not be a line of its own.
    RunResult r = RunScript("\xEF\xBB\xBF" "newgame 1 names=\xff,B\xC3\ndump\n", "--prefs prefs.json");
    ASSERT_EQ(r.rc, 0) << r.err;
    // Each broken byte becomes U+FFFD, which is EF BF BD in UTF-8; the second name keeps its valid
    // B in front.
    EXPECT_NE(r.out.find("\"name\":\"\xEF\xBF\xBD\""), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("\"name\":\"B\xEF\xBF\xBD\""), std::string::npos);
}

TEST_F(BadInputTest, ScenesAndScriptsThatAreNoFilesOrTooLarge) {
    fs::create_directories(dir / "folder");
    // The scene file itself is readable; the failure comes from the folder it includes.
    WriteAll(dir / "include_folder.yaml", "- include: folder\n");
    // Each item lists ten of the one before: 10^9 objects from under a kilobyte.
    WriteAll(dir / "bomb.yaml", "- &a {name: x}\n"
                                "- &b {name: y, children: [*a, *a, *a, *a, *a, *a, *a, *a, *a, *a]}\n"
                                "- &c {name: y, children: [*b, *b, *b, *b, *b, *b, *b, *b, *b, *b]}\n"
                                "- &d {name: y, children: [*c, *c, *c, *c, *c, *c, *c, *c, *c, *c]}\n"
                                "- &e {name: y, children: [*d, *d, *d, *d, *d, *d, *d, *d, *d, *d]}\n"
                                "- &f {name: y, children: [*e, *e, *e, *e, *e, *e, *e, *e, *e, *e]}\n"
                                "- &g {name: y, children: [*f, *f, *f, *f, *f, *f, *f, *f, *f, *f]}\n"
                                "- &h {name: y, children: [*g, *g, *g, *g, *g, *g, *g, *g, *g, *g]}\n"
                                "- &i {name: y, children: [*h, *h, *h, *h, *h, *h, *h, *h, *h, *h]}\n"
                                "- {name: y, children: [*i, *i, *i, *i, *i, *i, *i, *i, *i, *i]}\n");
    // The same inside a template, which is copied (every alias expanded) before it is built.
    std::string levels = "&a {name: x}";
    // Builds the levels b to i, each listing the level before it ten times: b holds ten of a, c
    // ten of b, and so on. The last level, i, therefore stands for 10^8 copies of a, and g alone
    // already expands to 1111111 objects, well over the limit of 200000.
    for (char c = 'b'; c <= 'i'; ++c) {
        levels += std::string(", &") + c + " {name: y, children: [";
        for (int k = 0; k < 10; ++k) levels += std::string(k ? ", *" : "*") + static_cast<char>(c - 1);
        levels += "]}";
    }
    WriteAll(dir / "template_bomb.yaml", "{name: P, components: [{type: ObjectPooler, mPooledAmount: 1, "
                                         "mPooledObject: {name: spark, children: [" + levels + "]}}]}\n");
    // The file is tiny, but the amount asks for 100000000 copies, so the number must be refused
    // before the pool is filled.
    WriteAll(dir / "pool.yaml", "{name: P, components: [{type: ObjectPooler, mPooledAmount: 100000000, "
                                "mPooledObject: {name: spark}}]}\n");
    std::string polygon = "{name: P, components: [{type: Sprite, shape: polygon, points: [";
    // The points are (0, 0), (1, 1) up to (6, 6), then (7, 0) and on. No two are equal, so all
    // 5000 count towards the limit of 4096.
    for (int i = 0; i < 5000; ++i) polygon += (i ? ", [" : "[") + std::to_string(i) + ", " + std::to_string(i % 7) + "]";
    WriteAll(dir / "polygon.yaml", polygon + "]}]}\n");
    // 2000000000 still fits a signed 32-bit integer, so it is the range check that has to refuse
    // it, not the reading of the number.
    WriteAll(dir / "font.yaml", "{name: Canvas, components: [{type: Text, text: x, fontSize: 2000000000}]}\n");

    // The script is the same harmless single frame in each row; what is under test is the scene
    // named in the arguments.
    const Row rows[] = {
        {"a folder as --scene", "frames 1\n", "--scene folder", 2, "folder: cannot read the file: is a folder"},
        {"a folder as an include", "frames 1\n", "--scene include_folder.yaml", 2, "cannot read the file: is a folder"},
        {"an alias bomb", "frames 1\n", "--scene bomb.yaml", 2, "more than 200000 objects and components"},
        {"an alias bomb in a template", "frames 1\n", "--scene template_bomb.yaml", 2, "a template may have at most 200000 nodes"},
        {"a pool of 10^8", "frames 1\n", "--scene pool.yaml", 2, "mPooledAmount must be from 0 to 10000"},
        {"a polygon of 5000 points", "frames 1\n", "--scene polygon.yaml", 2, "a polygon may have at most 4096 points"},
        {"a font of 2^31", "frames 1\n", "--scene font.yaml", 2, "fontSize must be from 1 to 4096"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Check(row, RunScript(row.script, row.args));
    }
    // The line is 0 because the script could not be read at all, so no line of it is to blame.
    Check({"a folder as --script", "", "", 2, "script:0: cannot read folder: is a folder"},
          Run("dotjump", "--headless --script folder"));
    // /dev/zero never ends and reports no useful size, so the limit of 4194304 bytes (4 MiB) has
    // to be applied while reading.
    Check({"a script without end", "", "", 2, "script:0: cannot read /dev/zero: is larger than 4194304 bytes"},
          Run("dotjump", "--headless --script /dev/zero"));
}

// Output that cannot be written is a failure (exit 1), never a silent success or a truncated file.
TEST_F(BadInputTest, FailedWritesAreReported) {
    // Gives the last screenshot of this test an existing file to replace.
    WriteAll(dir / "old.png", "old picture");
    // Opening /dev/full works but writing to it fails as on a full disk, so the program must check
    // the writes themselves. The dump is the script's second line, hence script:2.
    Check({"dump to a full disk", "", "", 1, "script:2: cannot write the dump"},
          RunScript("frames 1\ndump\n", "", "/dev/full"));
    // Here the script names /dev/full as the picture's path, and standard output is captured as
    // usual.
    Check({"screenshot to a full disk", "", "", 1, "cannot write /dev/full"},
          RunScript("resize 108 192\nscreenshot /dev/full\n"));
    Check({"screenshot into a folder", "", "", 1, "it is a folder"}, RunScript("resize 108 192\nscreenshot .\n"));
    // The tool's own results go to standard output, so a lost write there must change the exit
    // status too.
    Check({"perft to a full disk", "", "", 1, "perft: cannot write to standard output"},
          Run("dotjump-cli", "perft --variant 1 --depth 2", "/dev/full"));
    Check({"selfplay to a full disk", "", "", 1, "selfplay: cannot write to standard output"},
          Run("dotjump-cli", "selfplay --variant 1 --games 1 --seed 1 --max-plies 3", "/dev/full"));
    Check({"gen-boards to a full disk", "", "", 1, "cannot write /dev/full"},
          Run("dotjump-cli", "gen-boards --out /dev/full"));
    Check({"gen-boards into a folder", "", "", 1, "it is a folder"}, Run("dotjump-cli", "gen-boards --out ."));
    RunResult shot = RunScript("resize 108 192\nscreenshot old.png\n");
    EXPECT_EQ(shot.rc, 0) << shot.err;
    // After the failing cases, a normal write over an existing file must succeed: the old text is
    // gone and a PNG stands in its place.
    EXPECT_EQ(ReadAll(dir / "old.png").substr(1, 3), "PNG");
}

// gen-boards writes through a link to its target and keeps the link; a FIFO without a reader fails
// at once instead of blocking.
TEST_F(BadInputTest, GenBoardsKeepsALinkAndNeverWaits) {
    WriteAll(dir / "real.yaml", "old");
    // The target is relative, so it is resolved from the folder the link is in.
    fs::create_symlink("real.yaml", dir / "boards.yaml");
    RunResult r = Run("dotjump-cli", "gen-boards --out boards.yaml");
    EXPECT_EQ(r.rc, 0) << r.err;
    // Writing a new file and renaming it over boards.yaml would turn the link into a regular file
    // and leave real.yaml at "old"; these two checks would catch that.
    EXPECT_TRUE(fs::is_symlink(dir / "boards.yaml"));
    EXPECT_NE(ReadAll(dir / "real.yaml"), "old");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Opening a FIFO for writing normally blocks until someone reads it, so a plain open would
    // hang here until the time-out.
    Check({"a FIFO nobody reads", "", "", 1, "nothing reads from it"}, Run("dotjump-cli", "gen-boards --out fifo"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    // The five are real.yaml, boards.yaml, fifo and the captured stdout.txt and stderr.txt. A test
    // that writes one more file here must raise the number.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir), {}).size(), 5u) << "no temporary is left";
}

// A preference path that is no regular file is never moved or replaced, and never blocks start-up.
TEST_F(BadInputTest, PreferencePathsThatAreNoFilesAreLeftAlone) {
    fs::create_directories(dir / "prefsdir");
    ASSERT_EQ(::mkfifo((dir / "prefs.fifo").c_str(), 0600), 0);
    // The two kinds fail differently: a folder can't be read as a file, while opening a FIFO for
    // reading would wait for a writer.
    for (const char* path : {"prefsdir", "prefs.fifo"}) {
        SCOPED_TRACE(path);
        RunResult r = RunScript("frames 2\n", std::string("--prefs ") + path);
        // Either status will do, since saving may or may not be reported as a failure; a time-out,
        // a crash or a refusal with 2 is not accepted.
        EXPECT_TRUE(r.rc == 0 || r.rc == 1) << r.err;
        EXPECT_NE(r.err.find("left it as it is"), std::string::npos) << r.err;
    }
    // Both paths must still be what they were, not replaced by a regular file when the preferences
    // are saved.
    EXPECT_TRUE(fs::is_directory(dir / "prefsdir"));
    EXPECT_TRUE(fs::is_fifo(dir / "prefs.fifo"));
    // Looks through the whole folder, since a path set aside under a `.corrupt-` name would turn
    // up as a new entry beside the old one.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
}
