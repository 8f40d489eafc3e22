// The preference store: typed round trips, atomic saves, and keeping unreadable files aside.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/PreferenceStore.h"

using engine::PreferenceStore;
namespace fs = std::filesystem;

namespace {

// Gives back the whole file as raw bytes. A file that cannot be opened yields an empty string
// rather than an error, so a comparison with non-empty text fails when the file is missing.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Stream buffer iterators copy every byte, including spaces, newlines and nul, which formatted
    // reading would skip or split on.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content and writes the string by its length, so embedded nul bytes reach the
// disk. The folder must already exist; a failed write is not reported here.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Everything in a folder, by file name.
std::vector<std::string> List(const fs::path& dir) {
    // Names come from this folder only, not from below it, and folders count as well as files.
    // Iteration order is unspecified, hence the sort before the exact comparisons in the tests.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files moved aside for `file`.
std::vector<fs::path> CorruptCopies(const fs::path& file) {
    std::vector<fs::path> found;
    // The match is anchored at the start: rfind with position 0 can only succeed there. For
    // "prefs.json" it accepts "prefs.json.corrupt-x" but not "old-prefs.json.corrupt-x".
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

// Gives each test its own empty folder and the path of a preference file in it. The file itself is
// not created, so a store opened on it starts from the missing-file case unless the test writes
// something first.
struct PrefsTest : ::testing::Test {
    fs::path dir;
    fs::path file;

    void SetUp() override {
        // Shared by all tests of the process. The process id keeps parallel runs apart, and the
        // counter keeps tests within one run apart.
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterised tests contain slashes, such as "Cases/PrefsCorruptTest". Left in,
        // they would turn the single folder name into nested folders, and TearDown would remove
        // only the innermost.
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() /
              ("dotjump-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
        // Process ids are reused, so a run that was killed may have left a folder of the same
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.json";
    }
    void TearDown() override {
        // The error_code overloads keep cleanup from throwing; failures here are ignored and do
        // not change the test's result.
        std::error_code ec;
        // A test may have taken write permission away; give it back so the folder can go.
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.is_directory(ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        // The loop above visits only what lies below the folder, so the folder itself needs its
        // own call. FolderNotWritable takes the permission from exactly this one, and a test that
        // stops early never reaches its repair.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
};

// Comparing floats with == would accept 0.0f for -0.0f and would reject NaN against itself. The
// bit patterns tell 0x00000000 from 0x80000000 and let equal NaNs match.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

TEST_F(PrefsTest, AllThreeTypesRoundTripExactlyThroughTheFile) {
    const std::vector<int> ints = {
        0, 1, -1, -123456, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // Chosen to break careless number formatting: 0.1f and one third have no exact binary form,
    // 16777217 is 2^24 + 1 and already rounds to 16777216 as a float, and the smallest denormal is
    // lost if flushed to zero. JSON has no number tokens for infinity and NaN, so these need some
    // other notation in the file.
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       0.0f,
                                       -2.5f,
                                       1.0f / 3.0f,
                                       16777217.0f,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       FLT_MIN,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    // The last string needs its explicit length, 3 + 1 + 6 = 10; built from the bare literal it
    // would end at the nul after three characters.
    const std::vector<std::string> strings = {"", "Ana", "Zoë Ørsted 日本語 😀",
                                              "quote \" backslash \\ slash / tab \t newline \n",
                                              std::string("nul\0inside", 10)};
    {
        // The first store is destroyed before the second is built, so what is read below can only
        // have come through the file.
        PreferenceStore store(file);
        for (size_t i = 0; i < ints.size(); ++i) store.SetInt("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("float" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i) store.SetString("str" + std::to_string(i), strings[i]);
        store.SetString("unicode key ü😀", "v");
        EXPECT_TRUE(store.IsDirty());
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.IsDirty());
    }
    PreferenceStore loaded(file);
    EXPECT_FALSE(loaded.IsDirty());
    // The default of 7 is not among the stored values, so a lost key shows up as a mismatch
    // instead of passing by chance.
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(loaded.GetInt("int" + std::to_string(i), 7), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) {
        const std::string key = "float" + std::to_string(i);
        ASSERT_TRUE(loaded.HasKey(key)) << key;
        // Bit for bit: the sign of zero and NaN must survive too.
        EXPECT_EQ(Bits(loaded.GetFloat(key, 7.0f)), Bits(floats[i])) << key << " = " << floats[i];
    }
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(loaded.GetString("str" + std::to_string(i)), strings[i]);
    EXPECT_EQ(loaded.GetString("unicode key ü😀"), "v");
}

// Stores the value three under each type and then asks for it as the others. Nothing is converted:
// the integer 3 read as a float gives the default -1.0f, not 3.0f, and the text "3" is not parsed
// as an integer.
TEST_F(PrefsTest, TypesStayDistinctAndOtherTypesReadAsTheDefault) {
    {
        PreferenceStore store(file);
        store.SetInt("i", 3);
        store.SetFloat("f", 3.0f);
        store.SetString("s", "3");
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore loaded(file);
    EXPECT_EQ(loaded.GetInt("i", -1), 3);
    EXPECT_EQ(loaded.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(loaded.GetString("i", "d"), "d");
    EXPECT_EQ(loaded.GetFloat("f", -1.0f), 3.0f);
    EXPECT_EQ(loaded.GetInt("f", -1), -1);
    EXPECT_EQ(loaded.GetString("s", "d"), "3");
    EXPECT_EQ(loaded.GetInt("s", -1), -1);
    EXPECT_EQ(loaded.GetInt("missing", 42), 42);
    // A missing key and a key of another type both read as the default; HasKey is what tells them
    // apart.
    EXPECT_FALSE(loaded.HasKey("missing"));
}

// The type changes twice, once within a store that has already saved and once in a store that
// loaded the key from disk. In both cases the old type must be gone after a reload, not merely
// hidden by the new one.
TEST_F(PrefsTest, AKeyThatChangesTypeKeepsOnlyTheNewType) {
    {
        PreferenceStore store(file);
        store.SetInt("k", 3);
        ASSERT_TRUE(store.Save());
        store.SetString("k", "three");
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore loaded(file);
    EXPECT_EQ(loaded.GetString("k"), "three");
    EXPECT_EQ(loaded.GetInt("k", -1), -1);
    loaded.SetFloat("k", 0.5f);
    ASSERT_TRUE(loaded.Save());
    PreferenceStore again(file);
    EXPECT_EQ(again.GetFloat("k"), 0.5f);
    EXPECT_EQ(again.GetString("k", "none"), "none");
}

// Each step opens a new store, so a deletion that only touched memory would bring the key back at
// the next step.
TEST_F(PrefsTest, DeleteKeyAndDeleteAllArePersisted) {
    {
        PreferenceStore store(file);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "x");
        ASSERT_TRUE(store.Save());
    }
    {
        PreferenceStore store(file);
        store.DeleteKey("b");
        // Deleting a key that does not exist must do no harm, and must not disturb the pending
        // deletion of "b".
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("b"));
        ASSERT_TRUE(store.Save());
    }
    {
        PreferenceStore store(file);
        EXPECT_EQ(store.GetInt("a"), 1);
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetString("c"), "x");
        store.DeleteAll();
        // Emptying the store has to count as a change; Save skips the write otherwise, and the old
        // entries would return on the next load.
        EXPECT_TRUE(store.IsDirty());
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore loaded(file);
    EXPECT_FALSE(loaded.HasKey("a"));
    EXPECT_FALSE(loaded.HasKey("c"));
}

// A missing file is an ordinary first start, not a damaged one: no message, no pending change, and
// opening the store must not create the file.
TEST_F(PrefsTest, MissingFileGivesAnEmptyStoreSilently) {
    ::testing::internal::CaptureStderr();
    PreferenceStore store(file);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(store.HasKey("anything"));
    EXPECT_FALSE(store.IsDirty());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PrefsTest, SaveWritesOnlyWhenSomethingChanged) {
    PreferenceStore store(file);
    // Save reports true when there is nothing to do, so false is left to mean a real failure.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(file)) << "nothing changed, nothing written";

    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    WriteFile(file, "sentinel");  // a write would replace it
    store.SetInt("a", 1);         // the same value again is no change
    // The comparison is with the value held in memory. The store does not notice that the file was
    // changed behind its back, which is what lets the sentinel survive.
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(file), "sentinel");
}

// An empty path is a valid way to open a store: values can be set and read, and Save succeeds
// although there is nowhere to write.
TEST_F(PrefsTest, EmptyPathLivesInMemoryOnly) {
    PreferenceStore store{fs::path{}};
    store.SetString("name", "Ana");
    EXPECT_EQ(store.GetString("name"), "Ana");
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.File().empty());
}

TEST_F(PrefsTest, SaveCreatesMissingFolders) {
    // Two levels are missing, so creating only the direct parent would not be enough.
    fs::path nested = dir / "a" / "b" / "prefs.json";
    PreferenceStore store(nested);
    store.SetInt("x", 5);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(nested).GetInt("x"), 5);
}

TEST_F(PrefsTest, SaveLeavesNoTemporaryFileAndKeepsTheFilePrivate) {
    PreferenceStore store(file);
    store.SetString("email", "ana@example.org");
    ASSERT_TRUE(store.Save());
    // The second save goes over an existing file, while the first had none to replace. The folder
    // listing and the mode below must hold after both kinds.
    store.SetInt("n", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(List(dir), std::vector<std::string>{"prefs.json"});
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PrefsTest, InvalidUtf8InAStringIsSavedAsReplacementCharacters) {
    PreferenceStore store(file);
    // The byte 0xff can never occur in UTF-8. The literal is split because a hex escape takes
    // every hex digit that follows, so "\xffb" would be read as one oversized escape.
    store.SetString("s",
                    "a\xff"
                    "b");
    store.SetInt("n", 1);
    ASSERT_TRUE(store.Save());
    PreferenceStore loaded(file);
    // EF BF BD is the UTF-8 form of U+FFFD. One bad byte becomes one replacement character, its
    // neighbours stay, and the other entry is unaffected.
    EXPECT_EQ(loaded.GetString("s"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(loaded.GetInt("n"), 1);
}

// A failed save reports false, leaves the previous file as it was, leaves no temporary file of its own
// and keeps the changes pending so that a later save can still write them.
struct SaveFailure {
    // Becomes part of the test name, so it must be unique in the table and use only characters
    // that GoogleTest allows there.
    const char* name;
    bool needsNonRoot;  // relies on permissions, which root ignores
    // Plain function pointers, so the lambdas in the table cannot capture anything; the two paths
    // are all they get.
    void (*breakIt)(const fs::path& dir, const fs::path& file);
    // Must undo breakIt completely, including anything it created, because the test lists the
    // folder and saves again right afterwards.
    void (*repair)(const fs::path& dir, const fs::path& file);
};

// Has to match the name the store uses for its temporary file, for example "prefs.json.tmp-4242"
// in process 4242. If the two drift apart, TemporaryPathTaken blocks nothing and its expected
// failure does not happen.
fs::path OurTemporary(const fs::path& file) {
    return file.string() + ".tmp-" + std::to_string(::getpid());
}

const SaveFailure SAVE_FAILURES[] = {
    {"FolderNotWritable", true,
     [](const fs::path& dir, const fs::path&) {
         // Read and search permission stay, so the test can still open the old file and list the
         // folder; only creating, renaming and removing entries is refused.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
     },
     [](const fs::path& dir, const fs::path&) { fs::permissions(dir, fs::perms::owner_all); }},
    // Something that is not ours sits where the temporary file goes; it must be left alone.
    {"TemporaryPathTaken", false,
     [](const fs::path&, const fs::path& file) { fs::create_directories(OurTemporary(file) / "inside"); },
     [](const fs::path&, const fs::path& file) {
         // Checked before the removal, since this is the only place that shows the failed save
         // left the foreign folder and its content alone.
         EXPECT_TRUE(fs::is_directory(OurTemporary(file) / "inside"));
         fs::remove_all(OurTemporary(file));
     }},
};

class PrefsSaveFailureTest : public PrefsTest, public ::testing::WithParamInterface<SaveFailure> {};

// Saves 1, changes it to 2, breaks the location and expects the save to fail with 1 still on disk.
// After the repair a bare Save, with no new Set, must write the 2, which proves that the change
// stayed pending.
TEST_P(PrefsSaveFailureTest, KeepsTheOldFileAndTheChanges) {
    const SaveFailure& c = GetParam();
    // The effective user id is what the permission checks go by. Skipping comes before any file is
    // touched.
    if (c.needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    PreferenceStore store(file);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadFile(file);

    store.SetInt("a", 2);
    c.breakIt(dir, file);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Save());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_TRUE(store.IsDirty());
    c.repair(dir, file);
    EXPECT_EQ(List(dir), std::vector<std::string>{"prefs.json"}) << "no temporary file left behind";

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file).GetInt("a"), 2);
}

// The generator puts the case name in place of an index, so a failure reads as
// ".../FolderNotWritable" instead of ".../0".
INSTANTIATE_TEST_SUITE_P(Cases, PrefsSaveFailureTest, ::testing::ValuesIn(SAVE_FAILURES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, SaveFailsWhenTheFolderCannotBeCreated) {
    WriteFile(dir / "blocker", "a file, not a folder");
    // A regular file stands where a folder is needed. This fails for root too, so no permission
    // check or skip is necessary.
    fs::path inside = dir / "blocker" / "prefs.json";
    PreferenceStore store(inside);
    store.SetInt("a", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Save());
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadFile(dir / "blocker"), "a file, not a folder");
}

TEST_F(PrefsTest, FailedRenameRemovesTheTemporaryFile) {
    PreferenceStore store(file);
    // A non-empty folder where the file should be: the rename over it fails, even for root.
    fs::create_directories(file / "inside");
    // The folder was put there after the store was built, so the constructor saw a missing file
    // and the failure is left to Save.
    store.SetInt("a", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Save());
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    // List reports folders as well, so the one name here is the blocking folder; a leftover
    // temporary file would be a second one.
    EXPECT_EQ(List(dir), std::vector<std::string>{"prefs.json"});
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_TRUE(store.IsDirty());
}

// Unreadable files: each is moved aside with its bytes intact, the store starts empty, and the next
// save writes a good file in its place.
struct CorruptCase {
    const char* name;
    // A std::string rather than a C string, because the first case begins with a nul byte that
    // would otherwise end it.
    std::string bytes;
};

// The cases run from bytes that do not parse, through valid JSON of the wrong shape, to the right
// shape with a missing, mistyped or unknown version. The last one uses an ordinary literal because
// a raw one would keep the escapes as text.
const CorruptCase CORRUPT_CASES[] = {
    {"GarbageBytes", std::string("\x00\xff\xfe\x01 not json at all", 21)},
    {"EmptyFile", ""},
    {"TruncatedJson", R"({"version":1,"entries":{"sound":{"i":)"},
    {"JsonArray", R"([1,2,3])"},
    {"JsonString", R"("prefs")"},
    {"NoEntries", R"({"version":1})"},
    {"NoVersion", R"({"entries":{}})"},
    {"VersionNotANumber", R"({"version":"1","entries":{}})"},
    {"UnknownVersion", R"({"version":2,"entries":{}})"},
    {"EntriesAnArray", R"({"version":1,"entries":[{"i":1}]})"},
    {"EntriesAString", R"({"version":1,"entries":"sound=1"})"},
    {"InvalidUtf8", "{\"version\":1,\"entries\":{\"name\":{\"s\":\"\xff\xfe\"}}}"},
};

class PrefsCorruptTest : public PrefsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorruptTest, IsMovedAsideAndReplacedByAFreshFile) {
    const CorruptCase& c = GetParam();
    WriteFile(file, c.bytes);

    ::testing::internal::CaptureStderr();
    PreferenceStore store(file);
    const std::string err = ::testing::internal::GetCapturedStderr();

    // These keys occur in some of the damaged inputs, so finding one would mean that part of a
    // rejected file was loaded.
    EXPECT_FALSE(store.HasKey("sound"));
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_FALSE(fs::exists(file));
    std::vector<fs::path> aside = CorruptCopies(file);
    // Must be an ASSERT, since the lines below index the first element.
    ASSERT_EQ(aside.size(), 1u) << err;
    EXPECT_EQ(ReadFile(aside[0]), c.bytes);
    // One message that names both places.
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_NE(err.find(aside[0].string()), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    store.SetInt("sound", 1);
    ASSERT_TRUE(store.Save());
    ::testing::internal::CaptureStderr();
    // A silent reload shows that the replacement file is well formed; the copy set aside must
    // still be untouched after it.
    PreferenceStore loaded(file);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(loaded.GetInt("sound"), 1);
    EXPECT_EQ(ReadFile(aside[0]), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsCorruptTest, ::testing::ValuesIn(CORRUPT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The constructor alone moves the file, so each store can be dropped at once. The three runs will
// usually fall within the same second, so a name made only from a time stamp in seconds would
// collide and lose a copy.
TEST_F(PrefsTest, ASecondCorruptFileDoesNotOverwriteTheFirstCopy) {
    WriteFile(file, "first bad");
    ::testing::internal::CaptureStderr();
    { PreferenceStore store(file); }
    WriteFile(file, "second bad");
    { PreferenceStore store(file); }
    WriteFile(file, "third bad");
    { PreferenceStore store(file); }
    ::testing::internal::GetCapturedStderr();

    std::vector<std::string> contents;
    for (const fs::path& p : CorruptCopies(file)) contents.push_back(ReadFile(p));
    // The order of the copies' names need not follow the order in which they were made, so the
    // contents are compared as a sorted set.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad", "second bad", "third bad"}));
}

TEST_F(PrefsTest, AnUnmovableCorruptFileBlocksSaving) {
    // Long enough that the name with ".corrupt-YYYYMMDD-HHMMSS" exceeds the file system's limit, so the
    // move aside fails whoever runs the test.
    fs::path longFile = dir / (std::string(240, 'p') + ".json");
    WriteFile(longFile, "{broken");

    ::testing::internal::CaptureStderr();
    PreferenceStore store(longFile);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(longFile.string()), std::string::npos) << err;
    EXPECT_NE(err.find("not save"), std::string::npos) << err;

    store.SetInt("a", 1);
    ::testing::internal::CaptureStderr();
    // The unreadable file is still the only copy of the user's data, so Save must refuse to
    // replace it even though there is a change to write.
    EXPECT_FALSE(store.Save());
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadFile(longFile), "{broken");
    EXPECT_EQ(List(dir), std::vector<std::string>{longFile.filename().string()});
}

TEST_F(PrefsTest, EntriesOfUnexpectedTypeAreKeptAndWrittenBackUnchanged) {
    // The file as a whole is sound, so single odd entries must not condemn it. Two fail by range:
    // 99999999999 is above the int maximum of 2147483647, and 1e300 is above the float maximum of
    // about 3.4e38.
    WriteFile(file, R"({"version": 1, "extra": true, "entries": {
        "goodInt": {"i": -7},
        "goodFloat": {"f": 0.25},
        "goodString": {"s": "ok"},
        "intAsFloat": {"i": 1.5},
        "intAsString": {"i": "3"},
        "intTooBig": {"i": 99999999999},
        "floatAsText": {"f": "abc"},
        "floatTooBig": {"f": 1e300},
        "stringAsNumber": {"s": 3},
        "unknownTag": {"x": 1},
        "twoTags": {"i": 1, "s": "a"},
        "bare": 5,
        "nullEntry": null
    }})");
    ::testing::internal::CaptureStderr();
    PreferenceStore store(file);
    std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(store.GetInt("goodInt"), -7);
    EXPECT_EQ(store.GetFloat("goodFloat"), 0.25f);
    EXPECT_EQ(store.GetString("goodString"), "ok");
    // These exist for HasKey yet read as the default. An entry with two tags is among them: {"i":
    // 1, "s": "a"} gives 42, not 1.
    const char* kept[] = {"intAsFloat", "intAsString", "intTooBig", "floatAsText", "floatTooBig",
                          "stringAsNumber", "unknownTag", "twoTags", "bare", "nullEntry"};
    for (const char* key : kept) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key, 42), 42) << "an entry this build cannot use reads as the default: " << key;
    }
    EXPECT_TRUE(fs::exists(file)) << "a readable file stays where it is";
    EXPECT_TRUE(CorruptCopies(file).empty());
    // Ten entries were set aside, and the message is expected to give that number.
    EXPECT_NE(err.find("10"), std::string::npos) << err;

    // A save for another reason writes every kept entry and the unknown field back as they were.
    const nlohmann::json before = nlohmann::json::parse(ReadFile(file));
    // A real change is needed here, as Save would otherwise write nothing and the comparison would
    // only see the original file.
    store.SetInt("goodInt", 8);
    ASSERT_TRUE(store.Save());
    // Both sides are compared as parsed values, so spacing and key order in the rewritten file do
    // not matter.
    const nlohmann::json after = nlohmann::json::parse(ReadFile(file));
    EXPECT_EQ(after["extra"], true);
    for (const char* key : kept) EXPECT_EQ(after["entries"][key], before["entries"][key]) << key;
    EXPECT_EQ(after["entries"]["goodInt"], nlohmann::json({{"i", 8}}));

    // Setting a kept key replaces it; deleting it removes it.
    store.SetString("bare", "now a text");
    store.DeleteKey("nullEntry");
    ASSERT_TRUE(store.Save());
    PreferenceStore again(file);
    EXPECT_EQ(again.GetString("bare"), "now a text");
    EXPECT_FALSE(again.HasKey("nullEntry"));
    EXPECT_TRUE(again.HasKey("unknownTag"));
}

// DefaultPath reads the environment: each case sets it and restores it afterwards.
class EnvGuard {
public:
    // Keeps the name pointer without copying, so the name must outlive the guard, as a literal
    // does. The old value is copied, because a later setenv may invalidate what getenv returned.
    explicit EnvGuard(const char* name) : mName(name) {
        if (const char* v = std::getenv(name)) mOld = v;
    }
    // A variable that was unset is removed again instead of being set to empty.
    ~EnvGuard() {
        if (mOld)
            ::setenv(mName, mOld->c_str(), 1);
        else
            ::unsetenv(mName);
    }
    // Null removes the variable, while "" sets it to an empty value; the cases below need both.
    void Set(const char* value) {
        if (value)
            ::setenv(mName, value, 1);
        else
            ::unsetenv(mName);
    }

private:
    const char* mName;
    // Empty when the variable did not exist at construction.
    std::optional<std::string> mOld;
};

TEST(PrefsDefaultPath, FollowsXdgConfigHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // XDG_CONFIG_HOME counts only as an absolute path; unset, empty or relative, it gives way to
    // HOME with ".config" added. With neither usable the result is an empty path, which a store
    // treats as memory only.
    const Case cases[] = {
        {"/xdg/config", "/home/ana", "/xdg/config/dotjump/prefs.json"},
        {"/xdg/config", nullptr, "/xdg/config/dotjump/prefs.json"},
        {nullptr, "/home/ana", "/home/ana/.config/dotjump/prefs.json"},
        {"", "/home/ana", "/home/ana/.config/dotjump/prefs.json"},
        {"relative/config", "/home/ana", "/home/ana/.config/dotjump/prefs.json"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {"relative", nullptr, ""},
    };
    // The guards live outside the loop, so they hold the values from before the first case and
    // restore them once at the end.
    EnvGuard xdg("XDG_CONFIG_HOME");
    EnvGuard home("HOME");
    for (const Case& c : cases) {
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(PreferenceStore::DefaultPath(), fs::path(c.expected))
            << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
