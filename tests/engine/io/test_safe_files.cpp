// The engine's file helpers: the atomic writer, the capped reader and UTF-8 repair.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/io/AtomicFile.h"
#include "engine/io/FileRead.h"
#include "engine/core/Utf8.h"
#include "engine/TestFiles.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

using testfiles::Put;
using testfiles::Slurp;

// Checks each helper against a real file system, comparing both what a call returns, with its
// error text, and what lies on disk afterwards. The fixture gives every test its own folder under
// /tmp, so counting that folder's entries shows whether a temporary was left behind.
// TemporaryPathFor lets the tests put something at the very path the writer will use, and
// RemoveStaleTemporaries is judged by which names survive it. The UTF-8 test needs no fixture, as
// it works on strings alone.
class SafeFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/dotjump-safe-files-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Counts direct children only: a link, a FIFO or a whole subfolder is one entry each.
    size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
    fs::path dir;
};

}  // namespace

TEST_F(SafeFilesTest, WritesNewAndReplacesKeepingThePermissions) {
    fs::path file = dir / "out.txt";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file, "one", error, {.mode = 0600})) << error;
    EXPECT_EQ(Slurp(file), "one");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    ::chmod(file.c_str(), 0640);
    // No mode is given here, so the 0640 expected below can only come from the file being
    // replaced.
    ASSERT_TRUE(WriteFileAtomically(file, "two", error)) << error;
    EXPECT_EQ(Slurp(file), "two");
    struct stat st{};
    ::stat(file.c_str(), &st);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), 1u) << "no temporary is left";
}

TEST_F(SafeFilesTest, ALinkStaysALinkAndItsTargetIsWritten) {
    fs::create_directories(dir / "real");
    Put(dir / "real" / "data", "old");
    fs::create_symlink("real/data", dir / "link");
    // Two hops, link2 to link to real/data, so following a single link would replace "link"
    // itself.
    fs::create_symlink("link", dir / "link2");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir / "link2", "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2"));
    EXPECT_EQ(Slurp(dir / "real" / "data"), "new");
    // The temporary must not stay beside the target either, where Entries() on the outer folder
    // would miss it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}), 1);

    // This link names itself, so following it has no end and must be given up with an error.
    fs::create_symlink("loop", dir / "loop");
    EXPECT_FALSE(WriteFileAtomically(dir / "loop", "x", error));
    EXPECT_NE(error.find("too many links"), std::string::npos) << error;
}

// A link planted where the temporary goes would redirect the write to any file: refused, and
// neither the link's target nor the old file is touched.
TEST_F(SafeFilesTest, NeverWritesThroughALinkAtTheTemporaryPath) {
    fs::path file = dir / "boards.yaml", victim = dir / "victim";
    Put(file, "old");
    Put(victim, "precious");
    // The path has to be the same on each call within one process, or the link would not stand in
    // the writer's way.
    fs::create_symlink(victim, TemporaryPathFor(file));
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(file, "new", error));
    EXPECT_NE(error.find("refusing to write through it"), std::string::npos) << error;
    EXPECT_EQ(Slurp(victim), "precious");
    EXPECT_EQ(Slurp(file), "old");
    EXPECT_TRUE(fs::is_symlink(TemporaryPathFor(file)));

    // A plain leftover of this process number is ours and is replaced.
    fs::remove(TemporaryPathFor(file));
    Put(TemporaryPathFor(file), "leftover");
    ASSERT_TRUE(WriteFileAtomically(file, "new", error)) << error;
    EXPECT_EQ(Slurp(file), "new");
    EXPECT_FALSE(fs::exists(TemporaryPathFor(file)));
}

TEST_F(SafeFilesTest, FoldersDevicesAndFifosAreNeverReplaced) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir, "x", error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;

    fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(WriteFileAtomically(fifo, "x", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // Allowed into, a FIFO without a reader fails at once instead of blocking.
    EXPECT_FALSE(WriteFileAtomically(fifo, "x", error, {.allowSpecial = true}));
    EXPECT_NE(error.find("nothing reads from it"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_fifo(fifo));

    EXPECT_FALSE(WriteFileAtomically("/dev/null", "x", error)) << "a device is refused unless allowed";
    EXPECT_TRUE(WriteFileAtomically("/dev/null", "x", error, {.allowSpecial = true})) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // /dev/full opens normally and fails each write with ENOSPC, so this reaches the failure of
    // the write, not of the open.
    EXPECT_FALSE(WriteFileAtomically("/dev/full", "x", error, {.allowSpecial = true}));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    // The one entry is the FIFO: no refused write left a temporary here.
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SafeFilesTest, StaleTemporariesOfDeadWritersOnlyAreRemoved) {
    fs::path file = dir / "prefs.json";
    pid_t child = ::fork();
    // The child exists only to supply a process number that has ended. _exit keeps it from running
    // the rest of the test or flushing the parent's buffered output twice.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const fs::path dead = file.string() + ".tmp-" + std::to_string(child);
    // This process is running, so its own temporary counts as one still being written.
    const fs::path alive = TemporaryPathFor(file);
    const fs::path other = dir / "prefs.json.tmp-notanumber";
    Put(dead, "half");
    Put(alive, "being written");
    Put(other, "not ours");
    fs::create_directories(file.string() + ".tmp-1999999999");  // no such process, but a folder
    // Four names share the prefix, but only the ended child's file goes; a live writer's file, a
    // suffix that is no number and a folder all stay.
    EXPECT_EQ(RemoveStaleTemporaries(file), 1);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(alive));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::is_directory(file.string() + ".tmp-1999999999"));
}

TEST_F(SafeFilesTest, ReadsAreCappedAndNeverWait) {
    std::string text;
    Put(dir / "small", "abc");
    EXPECT_TRUE(ReadFileCapped(dir / "small", 3, text).Ok());
    EXPECT_EQ(text, "abc");
    // The cap is inclusive: three bytes pass with a cap of 3 and fail with 2.
    EXPECT_EQ(ReadFileCapped(dir / "small", 2, text).status, ReadStatus::TooLarge);
    // text still held "abc" from the read before, so a failed read must clear it.
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(ReadFileCapped(dir / "missing", 10, text).status, ReadStatus::NotFound);
    // The last argument admits special files, yet a folder is refused even then.
    ReadResult folder = ReadFileCapped(dir, 10, text, true);
    EXPECT_EQ(folder.status, ReadStatus::NotRegular);
    EXPECT_EQ(folder.reason, "is a folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Nothing writes to this FIFO, so a plain blocking open would hang the test here.
    EXPECT_EQ(ReadFileCapped(dir / "fifo", 10, text).status, ReadStatus::NotRegular);
    EXPECT_EQ(ReadFileCapped("/dev/zero", 1000, text).status, ReadStatus::NotRegular);
    // /dev/zero has no end, so only the cap stops this read.
    EXPECT_EQ(ReadFileCapped("/dev/zero", 1000, text, true).status, ReadStatus::TooLarge);
    EXPECT_TRUE(ReadFileCapped("/dev/null", 1000, text, true).Ok());

    // A pipe with a writer is read to its end, as a script from a shell.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Nine bytes fit in the pipe's buffer, so the write returns before anyone reads. Closing the
    // write end afterwards is what gives the reader an end of file.
    ASSERT_EQ(::write(fds[1], "frames 1\n", 9), 9);
    ::close(fds[1]);
    EXPECT_TRUE(ReadFileCapped("/dev/fd/" + std::to_string(fds[0]), 100, text, true).Ok());
    EXPECT_EQ(text, "frames 1\n");
    ::close(fds[0]);

    if (::geteuid() != 0) {  // root reads everything
        ::chmod((dir / "small").c_str(), 0);
        // The file exists but may not be opened, which is reported apart from NotFound.
        EXPECT_EQ(ReadFileCapped(dir / "small", 10, text).status, ReadStatus::Failed);
    }
}

TEST(Utf8Test, IllFormedSequencesBecomeReplacementCharacters) {
    // U+FFFD, the replacement character, encoded as UTF-8.
    const std::string R = "\xEF\xBF\xBD";
    // One replacement stands for the longest valid beginning of a sequence, otherwise for a single
    // byte. E2 82 could start a character, so both bytes give one; 80 may not follow E0, so E0 80
    // AF gives three.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"G\xC3\xA9rard \xE2\x82\xAC \xF0\x9F\x8E\xB2", "G\xC3\xA9rard \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
        {"\xff", R},
        {"a\xC3", "a" + R},                           // cut short at the end
        {"\xC3(", R + "("},                           // a lead byte without its continuation
        {"\x80\x80", R + R},                          // stray continuation bytes
        {"\xC0\xAF", R + R},                          // an overlong '/'
        {"\xE0\x80\xAF", R + R + R},                  // overlong in three bytes
        {"\xED\xA0\x80", R + R + R},                  // an encoded surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},          // past U+10FFFF
        {"\xE2\x82(", R + "("},                       // a truncated three-byte sequence is one
        {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is valid UTF-8; callers refuse it if they must
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RepairUtf8(c.in), c.out) << c.in;
        EXPECT_TRUE(IsValidUtf8(RepairUtf8(c.in)));
        // Repair must leave well-formed text byte for byte alone, so a string is valid exactly
        // when in equals out.
        EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out);
    }
}
