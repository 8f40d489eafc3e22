// The fireworks of a won game: timing of a show, where bursts appear, their colours, and the pool
// that keeps burst objects for reuse.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/AppWorld.h"
#include "engine/render/Particles.h"
#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"
#include "presentation/FireworkSpawner.h"

namespace {

using presentation::FireworkSpawner;

// One frame. Time in these tests moves only in steps of this length, so every moment checked below
// falls on a whole number of frames.
constexpr float DT = 1.0f / 60;

// The position is off the origin on all three axes, so a burst placed without regard to the
// spawner's position would fail the dispersion test. The 0.5 lifetime is shorter than the second a
// burst stays active, so the two durations cannot be confused.
const char* SHOW = R"(
name: Show
components:
  - type: FireworkSpawner
    position: [10, -5, 2]
    firework:
      name: Burst
      components:
        - {type: ParticleBurst, count: 4, lifetime: 0.5}
        - {type: Deactivation}
)";

struct Fireworks : ::testing::Test {
    // Component types must be registered before SetUp loads a scene that names them. Once for the
    // whole suite is enough.
    static void SetUpTestSuite() { app::RegisterAll(); }

    engine::World world;
    // Points into `world`, which keeps the object; the fixture never deletes it.
    FireworkSpawner* spawner = nullptr;
    // Every burst switched on so far: when, where, and the colours it was given.
    struct Burst {
        double time;
        engine::Vector3 at;
        engine::Gradient gradient;
    };
    std::vector<Burst> bursts;
    // Compared with the pool's active objects at the next look. The pointers serve only as keys
    // and are not dereferenced, so objects destroyed in between do no harm.
    std::set<engine::GameObject*> activeLastFrame;
    int mostActive = 0;

    void SetUp() override {
        engine::World::Scope scope(world);
        // The spread and colour tests expect outcomes that are likely rather than certain, such as
        // all eight colour orders coming up. A fixed seed gives the world's generator the same
        // sequence on every run.
        world.Rng().Seed(11);
        engine::SceneLoader loader(world);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use `spawner`
        // without checking it.
        ASSERT_TRUE(loader.LoadString(SHOW)) << loader.Error();
        spawner = world.Find("Show")->GetComponent<FireworkSpawner>();
        ASSERT_NE(spawner, nullptr);
        world.Step(DT);
    }

    int ActiveCount() const {
        int n = 0;
        for (engine::GameObject* o : spawner->Pool()) n += o->ActiveInHierarchy() ? 1 : 0;
        return n;
    }
    // Notes the bursts that came on since the last look.
    void Look() {
        std::set<engine::GameObject*> now;
        for (engine::GameObject* o : spawner->Pool()) {
            if (!o->ActiveInHierarchy()) continue;
            now.insert(o);
            // A pooled object counts as a new burst each time it goes from inactive at one look to
            // active at the next, so one object can add many entries to `bursts`.
            if (!activeLastFrame.count(o))
                bursts.push_back({world.Time().RealtimeSinceStartup(), o->Position(),
                                  o->GetComponent<engine::ParticleBurst>()->colorOverLifetime});
        }
        activeLastFrame = std::move(now);
        mostActive = std::max(mostActive, ActiveCount());
    }
    // Zero or less selects the overload without a duration, a show that runs until stopped.
    // Looking straight away records the first burst at the start time and not one frame later.
    void Start(float seconds) {
        engine::World::Scope scope(world);
        if (seconds > 0)
            spawner->StartFirework(seconds);
        else
            spawner->StartFirework();
        Look();
    }
    void Run(double seconds) {
        // Rounded because DT is a float slightly above 1/60: 1.5 / DT comes out just under 90, and
        // truncation would run 89 frames.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / DT)); i < n; ++i) {
            world.Step(DT);
            Look();
        }
    }
    // The objects the show still has under the spawner (destroyed ones are gone after their frame).
    size_t Left() {
        // Counts children rather than pool entries, since the pool can be empty while the objects
        // still await destruction.
        engine::GameObject* show = world.Find("Show");
        return show ? show->ChildCount() : 0;
    }
};

TEST_F(Fireworks, ATimedShowBurstsEveryFifthOfASecondAndClearsEverythingWithinOnePassOfItsEnd) {
    double start = world.Time().RealtimeSinceStartup();
    Start(3);
    EXPECT_TRUE(spawner->isRunning());
    EXPECT_NEAR(spawner->TimeEnd(), start + 3, 1e-9);
    ASSERT_EQ(bursts.size(), 1u) << "the first burst comes at once";
    Run(1.5);
    // Bursts start at 0, 0.2, 0.4 and so on; at 1.5 s those from 0.6, 0.8, 1.0, 1.2 and 1.4 are
    // still on.
    EXPECT_EQ(ActiveCount(), 5) << "each burst lives a second";
    Run(1.45);  // just before the end
    EXPECT_GE(ActiveCount(), 5);
    EXPECT_TRUE(spawner->isRunning());
    // Reaches 3.25 s, more than one 0.2 s wait past the end, so the routine has woken and cleaned
    // up.
    Run(0.3);
    EXPECT_FALSE(spawner->isRunning());
    EXPECT_EQ(spawner->TimeEnd(), 0);
    EXPECT_TRUE(spawner->Pool().empty());
    Run(DT);
    EXPECT_EQ(Left(), 0u) << "bursts less than a second old go too";
    // Starts from 0 to 2.8 s make 15; a sixteenth is allowed for a wake-up landing right on the 3
    // s mark.
    ASSERT_GE(bursts.size(), 15u);
    EXPECT_LE(bursts.size(), 16u);
    for (size_t i = 1; i < bursts.size(); ++i)
        EXPECT_NEAR(bursts[i].time - bursts[i - 1].time, 0.2, 1e-4) << i;
    EXPECT_LT(bursts.back().time, start + 3 + 1e-6);
    EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

TEST_F(Fireworks, StoppingAnEndlessShowEndsItAfterTheCurrentWait) {
    Start(0);
    Run(1.1);
    ASSERT_TRUE(spawner->isRunning());
    // An endless show has no end time, so 0 here does not mean that the show is idle; `isRunning`
    // tells the two apart.
    EXPECT_EQ(spawner->TimeEnd(), 0);
    size_t before = bursts.size();
    {
        engine::World::Scope scope(world);
        spawner->StopFirework();
    }
    EXPECT_FALSE(spawner->isRunning());
    // Rounds to 13 frames, about 0.217 s, just longer than one wait. The running flag drops at
    // once, but the pool is only required to be empty after this.
    Run(0.21);
    EXPECT_TRUE(spawner->Pool().empty());
    Run(1);
    EXPECT_EQ(bursts.size(), before) << "no burst after the stop";
    EXPECT_EQ(Left(), 0u);
}

TEST_F(Fireworks, BurstsAppearWithinTheDispersionAroundThePositionAtItsDepth) {
    Start(0);
    Run(6);
    ASSERT_GE(bursts.size(), 25u);
    float spanX = 0, spanY = 0;
    for (const Burst& b : bursts) {
        // The centre is (10, -5), so x must lie in 3 to 17 and y in -12 to 2.
        EXPECT_LE(std::abs(b.at.x - 10), 7);
        EXPECT_LE(std::abs(b.at.y + 5), 7);
        EXPECT_EQ(b.at.z, 2) << "no dispersion in depth";
        spanX = std::max(spanX, std::abs(b.at.x - 10));
        spanY = std::max(spanY, std::abs(b.at.y + 5));
    }
    EXPECT_GT(spanX, 3) << "spread over the area, not piled on its centre";
    EXPECT_GT(spanY, 3);
}

TEST_F(Fireworks, EveryBurstFadesFromOneColourOfAPairToTheOtherAtFullOpacity) {
    // The four pairs in both directions, as fractions of 255.
    const engine::Color expected[8][2] = {
        {{0.8627451f, 1, 0, 1}, {0.5058824f, 1, 0.6745098f, 1}},
        {{0.5058824f, 1, 0.6745098f, 1}, {0.8627451f, 1, 0, 1}},
        {{0.3372549f, 0.9372549f, 0.9921569f, 1}, {0.7647059f, 0, 0, 1}},
        {{0.7647059f, 0, 0, 1}, {0.3372549f, 0.9372549f, 0.9921569f, 1}},
        {{0.5568628f, 1, 0.4705882f, 1}, {1, 0.6431373f, 0, 1}},
        {{1, 0.6431373f, 0, 1}, {0.5568628f, 1, 0.4705882f, 1}},
        {{0.2823529f, 0.8745098f, 0.8509804f, 1}, {0.5764706f, 0.02745098f, 0.7725490f, 1}},
        {{0.5764706f, 0.02745098f, 0.7725490f, 1}, {0.2823529f, 0.8745098f, 0.8509804f, 1}},
    };
    auto same = [](engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f && std::abs(a.b - b.b) < 1e-6f &&
               std::abs(a.a - b.a) < 1e-6f;
    };
    // Checks the table entry by entry, order included, before any show relies on it.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(same(FireworkSpawner::COLOR_PAIRS[static_cast<size_t>(i)].first, expected[i][0])) << i;
        EXPECT_TRUE(same(FireworkSpawner::COLOR_PAIRS[static_cast<size_t>(i)].second, expected[i][1])) << i;
    }

    Start(0);
    Run(20);
    ASSERT_GE(bursts.size(), 90u);
    std::set<int> used;
    for (const Burst& b : bursts) {
        // Fatal, because the lines below index both keys.
        ASSERT_EQ(b.gradient.colorKeys.size(), 2u);
        ASSERT_EQ(b.gradient.alphaKeys.size(), 2u);
        EXPECT_EQ(b.gradient.colorKeys[0].first, 0);
        EXPECT_EQ(b.gradient.colorKeys[1].first, 1);
        EXPECT_EQ(b.gradient.alphaKeys[0], (std::pair<float, float>{0, 1}));
        EXPECT_EQ(b.gradient.alphaKeys[1], (std::pair<float, float>{1, 1}));
        // Stays -1 when no pair matches in this direction.
        int pair = -1;
        for (int i = 0; i < 8; ++i)
            if (same(b.gradient.colorKeys[0].second, expected[i][0]) &&
                same(b.gradient.colorKeys[1].second, expected[i][1]))
                pair = i;
        EXPECT_GE(pair, 0) << "a burst in colours of no pair";
        used.insert(pair);
    }
    EXPECT_EQ(used.size(), 8u) << "every pair, both ways round, comes up";
}

TEST_F(Fireworks, ThePoolReusesAnIdleBurstBeforeItMakesANewOne) {
    engine::World::Scope scope(world);
    engine::GameObject* first = spawner->GetPooledObject();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->ActiveSelf()) << "new bursts wait switched off";
    EXPECT_EQ(first->Name(), "Burst");
    // Fetching does not reserve: until the caller switches the object on, the next call returns
    // the same one.
    EXPECT_EQ(spawner->GetPooledObject(), first);
    EXPECT_EQ(spawner->Pool().size(), 1u);
    first->SetActive(true);
    engine::GameObject* second = spawner->GetPooledObject();
    EXPECT_NE(second, first);
    EXPECT_EQ(spawner->Pool().size(), 2u);
    second->SetActive(true);
    first->SetActive(false);
    EXPECT_EQ(spawner->GetPooledObject(), first) << "the idle one, in pool order";
    EXPECT_EQ(spawner->Pool().size(), 2u);
}

TEST_F(Fireworks, ALongShowKeepsAboutFiveBurstsAliveAndReusesTheirObjects) {
    Start(0);
    Run(5);
    EXPECT_GE(bursts.size(), 25u);
    EXPECT_LE(spawner->Pool().size(), 6u)
        << "one second of bursts, and one more where a burst ends as the next starts";
    EXPECT_LE(mostActive, 6);
}

TEST_F(Fireworks, TwoShowsStartedTogetherBothEndAndClearThePoolOnce) {
    Start(3);
    Run(0.1);
    Start(3);
    Run(1.5);
    // At 1.6 s each routine has about five bursts on; 9 leaves room for one that is just ending or
    // starting.
    EXPECT_GE(ActiveCount(), 9) << "two routines spawn side by side";
    // Reaches 3.6 s, past the second show's end at 3.1 s plus a wait.
    Run(2);
    EXPECT_FALSE(spawner->isRunning());
    EXPECT_TRUE(spawner->Pool().empty());
    Run(DT);
    EXPECT_EQ(Left(), 0u);
    EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

TEST_F(Fireworks, QuittingSwitchesTheShowOffAndStopsIt) {
    Start(0);
    Run(0.5);
    size_t before = bursts.size();
    world.Quit();
    EXPECT_FALSE(spawner->isRunning());
    Run(1);
    EXPECT_EQ(bursts.size(), before);
}

// A plain TEST does not run the fixture's suite setup, so it registers the types itself.
TEST(FireworkScene, ReportsAMissingOrBrokenTemplateAndABadSpeed) {
    app::RegisterAll();
    struct Case {
        const char* yaml;
        const char* message;
    };
    // Each message is a fragment searched for in the loader's error, so the surrounding wording
    // may change freely.
    const Case cases[] = {
        {"{name: S, components: [{type: FireworkSpawner}]}", "needs a firework template"},
        {"{name: S, components: [{type: FireworkSpawner, firework: {name: B, components: [{type: "
         "Nothing}]}}]}",
         "unknown component type \"Nothing\""},
        {"{name: S, components: [{type: FireworkSpawner, firework: [1, 2]}]}", "an object with a name"},
        {"{name: S, components: [{type: FireworkSpawner, firework: {include: burst.yaml}}]}", "written out"},
        {"{name: S, components: [{type: FireworkSpawner, speed: 0, firework: {name: B}}]}",
         "speed must be above 0"},
        {"{name: S, components: [{type: FireworkSpawner, sped: 1, firework: {name: B}}]}",
         "unknown field \"sped\""},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps a failed load from affecting the next.
        engine::World world;
        engine::SceneLoader loader(world);
        EXPECT_FALSE(loader.LoadString(c.yaml)) << c.yaml;
        EXPECT_NE(loader.Error().find(c.message), std::string::npos) << loader.Error();
    }
}

}  // namespace
