// Scene files: objects, transforms, components by registered readers, bindings and errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Loads small YAML scenes and checks the resulting objects, components and error texts. Before
// each fixture test, RegisterTestTypes registers a reader for Marker and the operation Test.Use;
// the reader turns the onUse text into a callable through Bind, and calling it leaves its trace in
// gCalls and gLastArg. Marker's Awake records whether a sibling could be found: -1 means it never
// ran, 0 not found, 1 found. Failing loads in the tables each get a new World and SceneLoader, so
// no object or error carries over. Binding text is also parsed directly, without a scene.
struct Marker : Component {
    int value = 0;
    Color color;
    std::function<void()> onUse;
    int awakeSawSibling = -1;
    void Awake() override {
        // Loading wakes components only after the whole file is built.
        GameObject* other = GetWorld().Find("Root/Second");
        awakeSawSibling = other ? 1 : 0;
    }
};

// Shared by all tests in the process, so a test must reset the count before relying on it.
int gCalls = 0;
std::string gLastArg;

// Registration goes through static calls and is repeated before every fixture test, so registering
// the same name again has to work.
void RegisterTestTypes() {
    SceneLoader::RegisterComponent("Marker", [](GameObject& o, const YAML::Node& n, SceneLoader& l) {
        // The reader returns nothing: a bad field is reported through the loader passed in, which
        // is why the getters are called on it.
        auto& m = o.AddComponent<Marker>();
        m.value = l.GetInt(n, "value", 0);
        m.color = l.GetColor(n, "color", {});
        // The field is optional; without it onUse stays empty, and calling an empty std::function
        // throws.
        if (n["onUse"]) m.onUse = l.Bind(o, n["onUse"]);
    });
    OperationRegistry::Register("Test.Use", [](GameObject& self, const OperationArgs& a) {
        ++gCalls;
        gLastArg = self.Name() + ":" + std::to_string(a.Int(0)) + ":" + a.String(1);
    });
}

struct SceneLoaderTest : ::testing::Test {
    void SetUp() override { RegisterTestTypes(); }
    World world;
    // Declared after world because it is built from it: members are constructed in this order and
    // destroyed in reverse.
    SceneLoader loader{world};
};

TEST_F(SceneLoaderTest, BuildsObjectsTransformsComponentsAndBindings) {
    const char* yaml = R"(
name: Root
children:
  - name: First
    tag: Dot
    position: [1, 2]
    roll: 90
    scale: [2, 3]
    components:
      - {type: Marker, value: 7, color: "#ff800080", onUse: 'Test.Use(12, "a b")'}
  - name: Second
    active: false
    children: [{name: Deep}]
)";
    ASSERT_TRUE(loader.LoadString(yaml)) << loader.Error();
    GameObject* first = world.Find("Root/First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Tag(), "Dot");
    // Two numbers are enough: z falls back to 0 for a position and to 1 for a scale.
    EXPECT_EQ(first->LocalPosition(), (Vector3{1, 2, 0}));
    EXPECT_FLOAT_EQ(first->LocalRoll(), 90);
    EXPECT_EQ(first->LocalScale(), (Vector3{2, 3, 1}));
    auto* m = first->GetComponent<Marker>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->value, 7);
    // The colour text is read as red, green, blue, alpha: in #ff800080 both green and alpha are
    // 0x80, which is 128 of 255.
    EXPECT_NEAR(m->color.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(m->color.a, 128 / 255.0f, 1e-6);
    // First stands before Second in the file, so finding Second proves that Awake waited. It also
    // shows that Find reaches inactive objects.
    EXPECT_EQ(m->awakeSawSibling, 1);
    gCalls = 0;
    m->onUse();
    EXPECT_EQ(gCalls, 1);
    // The operation receives the object it was bound to; 12 is read as an integer, and the quoted
    // argument arrives without its quotes.
    EXPECT_EQ(gLastArg, "First:12:a b");
    GameObject* deep = world.Find("Root/Second/Deep");
    ASSERT_NE(deep, nullptr);
    // Deep sets no active field of its own; it is inactive through its parent, Second.
    EXPECT_FALSE(deep->ActiveInHierarchy());
}

TEST_F(SceneLoaderTest, AnyComponentMayStartDisabled) {
    ASSERT_TRUE(loader.LoadString("name: A\ncomponents:\n  - {type: Marker, enabled: false}\n  - {type: Marker}\n"))
        << loader.Error();
    const auto& comps = world.Find("A")->Components();
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_FALSE(comps[0]->Enabled()) << "even when its reader knows nothing of the field";
    EXPECT_TRUE(comps[1]->Enabled());
    World w;
    SceneLoader l(w);
    // A word that is no boolean must fail the load instead of falling back to enabled.
    EXPECT_FALSE(l.LoadString("name: A\ncomponents:\n  - {type: Marker, enabled: sometimes}\n"));
    EXPECT_NE(l.Error().find("enabled must be true or false"), std::string::npos) << l.Error();
}

TEST_F(SceneLoaderTest, ReportsTheFirstProblemWithItsLine) {
    struct Case {
        const char* yaml;
        const char* expected;
    };
    // Each expected text is only a part of the message. The Nope entry stands on the third line of
    // its text, hence ":3:"; for the unclosed list only the source name is checked, not the
    // wording of the syntax error.
    const Case cases[] = {
        {"name: A\ncomponents:\n  - {type: Nope}\n", "<string>:3: unknown component type \"Nope\""},
        {"children: []\n", "<string>:1: an object needs a name"},
        {"name: A\ncomponents:\n  - {type: Marker, value: many}\n", "value must be an integer"},
        {"name: A\ncomponents:\n  - {type: Marker, color: \"#12\"}\n", "color must be"},
        {"name: A\ncomponents:\n  - {type: Marker, onUse: \"Missing.Op()\"}\n", "unknown operation \"Missing.Op\""},
        {"name: A\ncomponents:\n  - {type: Marker, onUse: \"Test.Use(1\"}\n", "malformed binding"},
        {"name: A\nposition: [1]\n", "position must be"},
        {"name: [unclosed\n", "<string>"},
    };
    for (const auto& c : cases) {
        World w;
        SceneLoader l(w);
        EXPECT_FALSE(l.LoadString(c.yaml)) << c.yaml;
        EXPECT_NE(l.Error().find(c.expected), std::string::npos) << l.Error();
    }
}

TEST_F(SceneLoaderTest, IncludesResolveRelativeToTheIncludingFileAndCyclesFail) {
    namespace fs = std::filesystem;
    // The process number keeps test runs in parallel from sharing a folder.
    fs::path dir = fs::temp_directory_path() / ("dotjump-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // LoadFile reads it.
    std::ofstream(dir / "main.yaml") << "name: Top\nchildren:\n  - include: sub/part.yaml\n";
    // The included file holds a list, so a single include entry adds two children to Top.
    std::ofstream(dir / "sub" / "part.yaml") << "- name: P1\n- name: P2\n";
    ASSERT_TRUE(loader.LoadFile(dir / "main.yaml")) << loader.Error();
    EXPECT_NE(world.Find("Top/P1"), nullptr);
    EXPECT_NE(world.Find("Top/P2"), nullptr);

    // The file includes itself; the expected error shows that a depth limit ends the recursion.
    std::ofstream(dir / "loop.yaml") << "name: L\nchildren:\n  - include: loop.yaml\n";
    World w2;
    SceneLoader l2(w2);
    EXPECT_FALSE(l2.LoadFile(dir / "loop.yaml"));
    EXPECT_NE(l2.Error().find("too deeply"), std::string::npos) << l2.Error();
    fs::remove_all(dir);
}

TEST(OperationRegistryTest, ParsesBindings) {
    struct Case {
        const char* text;
        bool ok;
        const char* name;
        std::vector<std::string> args;
    };
    // Blanks around arguments are dropped and a comma inside quotes does not split. A trailing
    // comma, a blank within the name, a missing name or an open quote makes the whole binding
    // fail.
    const Case cases[] = {
        {"A.B", true, "A.B", {}},
        {"A.B()", true, "A.B", {}},
        {" A.B( 1 , 2 ) ", true, "A.B", {"1", "2"}},
        {"A.B(\"x, y\", 3)", true, "A.B", {"x, y", "3"}},
        {"A.B(1,)", false, "", {}},
        {"A B(1)", false, "", {}},
        {"(1)", false, "", {}},
        {"A.B(\"open)", false, "", {}},
    };
    for (const auto& c : cases) {
        std::string name;
        OperationArgs args;
        EXPECT_EQ(OperationRegistry::Parse(c.text, name, args), c.ok) << c.text;
        // After a failed parse, name and args are not checked, so callers should not rely on them.
        if (c.ok) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(args.values, c.args) << c.text;
        }
    }
    // "x" is no integer, so Int gives the fallback passed in; index 5 lies past the three values,
    // so String gives an empty text.
    OperationArgs a{{"12", "x", "1.5"}};
    EXPECT_EQ(a.Int(0), 12);
    EXPECT_EQ(a.Int(1, -1), -1);
    EXPECT_FLOAT_EQ(a.Float(2), 1.5f);
    EXPECT_EQ(a.String(5), "");
}

}  // namespace

// Half a scene must not come to life: none of the components of a failed load wakes.
TEST_F(SceneLoaderTest, AFailedLoadWakesNoneOfItsObjects) {
    // The first object is well formed and the second is not, so the failure comes when Root is
    // already built.
    EXPECT_FALSE(loader.LoadString("- {name: Root, children: [{name: Second, components: [{type: Marker}]}]}\n"
                                   "- {name: Broken, components: [{type: Nope}]}\n"));
    // The objects built before the error stay in the world and can still be found, but they are
    // inactive.
    GameObject* second = world.Find("Root/Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComponent<Marker>()->awakeSawSibling, -1) << "Awake ran";
    EXPECT_FALSE(second->ActiveInHierarchy());
}

// Text that is not UTF-8 is repaired where it enters the scene; aliases count each time they are
// used, so a few lines cannot ask for 10^9 objects.
TEST_F(SceneLoaderTest, NamesAreRepairedAndAliasesAreBounded) {
    ASSERT_TRUE(loader.LoadString("{name: A\xff, tag: \"T\xc3\"}\n")) << loader.Error();
    EXPECT_NE(world.Find("A\xEF\xBF\xBD"), nullptr);

    // Each level uses the one before it ten times: a is 1 object, b 11, c 111, up to g with
    // 1111111. The list items a to f add up to 123456, still below the limit, so g is what crosses
    // it.
    std::string yaml = "- &a {name: x}\n";
    for (char c = 'b'; c <= 'g'; ++c) {
        yaml += std::string("- &") + c + " {name: y, children: [";
        // c - 1 is the anchor of the previous level, so b refers to a, and c to b.
        for (int k = 0; k < 10; ++k) yaml += std::string(k ? ", *" : "*") + static_cast<char>(c - 1);
        yaml += "]}\n";
    }
    World w;
    SceneLoader l(w);
    EXPECT_FALSE(l.LoadString(yaml));
    EXPECT_NE(l.Error().find("more than 200000 objects and components"), std::string::npos) << l.Error();
    // Every node counts, map keys too: the outer list, 1, the inner list, 2, 3, the map, a and b
    // make 8. The limit itself is still allowed.
    EXPECT_TRUE(SceneLoader::NodeCountWithin(YAML::Load("[1, [2, 3], {a: b}]"), 8));
    EXPECT_FALSE(SceneLoader::NodeCountWithin(YAML::Load("[1, [2, 3], {a: b}]"), 7));
}

TEST_F(SceneLoaderTest, FilesThatAreNoRegularFilesAreRefused) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("dotjump-scene-files-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    // The file itself is readable and only its include is not, so the error must name the
    // including file and the include's line, 3.
    std::ofstream(dir / "inc.yaml") << "name: Top\nchildren:\n  - include: folder\n";
    const struct {
        fs::path file;
        const char* expected;
    } cases[] = {
        {dir / "folder", "folder: cannot read the file: is a folder"},
        {dir / "missing.yaml", "missing.yaml: cannot read the file: no such file"},
        {dir / "inc.yaml", "inc.yaml:3: " },
        {"/dev/zero", "/dev/zero: cannot read the file: is not a regular file"},
    };
    // /dev/zero never ends, so its case only finishes if the loader refuses the file by its type
    // or stops at a cap.
    for (const auto& c : cases) {
        World w;
        SceneLoader l(w);
        EXPECT_FALSE(l.LoadFile(c.file)) << c.file;
        EXPECT_NE(l.Error().find(c.expected), std::string::npos) << l.Error();
    }
    fs::remove_all(dir);
}
