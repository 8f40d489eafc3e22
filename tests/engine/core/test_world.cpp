// The scene graph, lifecycle and routine semantics that every component relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Records every hook it receives as "<name>.<Hook>".
struct Recorder : Component {
    // The log is held by reference, so several recorders share one list and the order between them
    // shows.
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    std::vector<std::string>& log;
    std::string name;
    void Awake() override { log.push_back(name + ".Awake"); }
    void OnEnable() override { log.push_back(name + ".OnEnable"); }
    void Start() override { log.push_back(name + ".Start"); }
    void Update() override { log.push_back(name + ".Update"); }
    void LateUpdate() override { log.push_back(name + ".LateUpdate"); }
    void OnDisable() override { log.push_back(name + ".OnDisable"); }
    void OnDestroy() override { log.push_back(name + ".OnDestroy"); }
};

struct WorldTest : ::testing::Test {
    std::vector<std::string> log;  // outlives the world, whose teardown still logs
    // Members are destroyed in reverse order of declaration, so this one has to stay below the
    // log.
    World world;
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
};

TEST_F(WorldTest, LifecycleRunsInOrderAcrossFrames) {
    GameObject& o = world.CreateObject("A");
    o.AddComponent<Recorder>(log, "a");
    // Awake and OnEnable run inside AddComponent; Start waits for the first Step and runs once,
    // just before the first Update.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                             "a.Update", "a.LateUpdate"}));
    log.clear();
    // Destroy only marks the object: the next Step still updates it before its last two hooks run.
    o.Destroy();
    EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(world.Find("A"), nullptr);
}

TEST_F(WorldTest, LoadingWakesEveryoneBeforeAnyoneIsEnabled) {
    // Hooks are held back until EndLoad, which runs Awake on both components before the first
    // OnEnable, so an OnEnable can count on the other component being awake.
    world.BeginLoad();
    world.CreateObject("A").AddComponent<Recorder>(log, "a");
    world.CreateObject("B").AddComponent<Recorder>(log, "b");
    EXPECT_TRUE(log.empty());
    world.EndLoad();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
}

TEST_F(WorldTest, ActivationInHierarchyDrivesEnableAndDisable) {
    GameObject& parent = world.CreateObject("P");
    GameObject& child = parent.AddChild("C");
    auto& rec = child.AddComponent<Recorder>(log, "c");
    Step();
    log.clear();

    // The child keeps its own active flag while the parent switches it off in the hierarchy. The
    // hooks follow the combined state, so they run only when that state changes.
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    child.SetActive(false);  // already inactive in hierarchy: no second OnDisable
    parent.SetActive(true);  // child still inactive itself
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
    child.SetActive(true);
    rec.SetEnabled(false);
    rec.SetEnabled(false);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.OnDisable"}))
        << "a disabled component gets no Update";
}

TEST_F(WorldTest, ComponentOnInactiveObjectWakesOnFirstActivation) {
    GameObject& o = world.CreateObject("Hidden");
    o.SetActive(false);
    // On an inactive object even Awake waits; SetActive(true) then runs both hooks at once,
    // without a Step.
    o.AddComponent<Recorder>(log, "h");
    Step();
    EXPECT_TRUE(log.empty());
    o.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
}

TEST_F(WorldTest, FindByNameAndPathSkipsDestroyedObjects) {
    GameObject& ui = world.CreateObject("UI");
    GameObject& main = ui.AddChild("Main");
    GameObject& header = main.AddChild("Header");
    EXPECT_EQ(world.Find("UI/Main/Header"), &header);
    EXPECT_EQ(ui.FindPath("Main/Header"), &header);
    EXPECT_EQ(world.Find("UI/Nope/Header"), nullptr);
    EXPECT_EQ(header.Path(), "UI/Main/Header");
    EXPECT_EQ(main.Find("Header"), &header);
    header.Destroy();
    // The removal happens in this Step, which also takes the header out of its parent's child
    // list.
    Step();
    EXPECT_EQ(world.Find("UI/Main/Header"), nullptr);
    EXPECT_EQ(main.ChildCount(), 0u);
}

TEST_F(WorldTest, DestroyingParentAndChildInOneFrameIsSafe) {
    GameObject& p = world.CreateObject("P");
    GameObject& c = p.AddChild("C");
    c.AddComponent<Recorder>(log, "c");
    // The child is due for removal by itself and as part of its parent in the same Step.
    c.Destroy();
    p.Destroy();
    Step();
    EXPECT_EQ(world.Find("P"), nullptr);
    EXPECT_EQ(log.back(), "c.OnDestroy");
}

TEST_F(WorldTest, TransformsComposeRollScaleAndTranslation) {
    GameObject& p = world.CreateObject("P");
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalRoll(90);
    p.SetLocalScale({2, 2, 1});
    GameObject& c = p.AddChild("C");
    // Scale comes first, then roll, then translation: (1,0) is scaled to (2,0), turned by 90
    // degrees to (0,2) and moved to (10,2). InverseTransformPoint goes back through the same steps
    // to (1,0).
    c.SetLocalPosition({1, 0, 0});
    Vector3 w = c.Position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    Vector3 back = p.InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    // SetPosition takes a world position, so the child's local one has to make up for the parent:
    // it becomes (0,5), which scales to (0,10), turns to (-10,0) and moves to the origin.
    c.SetPosition({0, 0, 0});
    EXPECT_NEAR(c.Position().x, 0, 1e-5);
    EXPECT_NEAR(c.Position().y, 0, 1e-5);
    EXPECT_FLOAT_EQ(c.Roll(), 90);
}

// ---- Routines ----

struct Host : Component {};

// Never ends by itself, so it runs until something stops it. It keeps references to n and frames,
// which must live for as long as it can be resumed.
Routine Counter(int& n, std::vector<uint64_t>& frames, World& w) {
    for (;;) {
        ++n;
        frames.push_back(w.Time().FrameCount());
        co_await Wait::NextFrame();
    }
}

TEST_F(WorldTest, RoutineRunsAtOnceThenOncePerFrame) {
    auto& host = world.CreateObject("H").AddComponent<Host>();
    int n = 0;
    std::vector<uint64_t> frames;
    RoutineHandle h = host.StartCoroutine(Counter(n, frames, world));
    EXPECT_EQ(n, 1) << "runs to its first suspension at once";
    Step(3);
    // Frame 0 is the run inside StartCoroutine; the three steps add 1, 2 and 3.
    EXPECT_EQ(frames, (std::vector<uint64_t>{0, 1, 2, 3}));
    host.StopCoroutine(h);
    EXPECT_FALSE(h.IsRunning());
    Step();
    EXPECT_EQ(n, 4);
}

Routine WaitThenMark(double seconds, bool& done) {
    co_await Wait::Seconds(seconds);
    done = true;
}

TEST_F(WorldTest, WaitSecondsFollowsGameClockAndTimeScale) {
    auto& host = world.CreateObject("H").AddComponent<Host>();
    bool done = false;
    host.StartCoroutine(WaitThenMark(1.0, done));
    // 59/60 s falls short of one second; the sixtieth step reaches it.
    Step(59);
    EXPECT_FALSE(done);
    Step();
    EXPECT_TRUE(done) << "due exactly at one second of 1/60 steps";

    bool scaled = false;
    world.Time().SetTimeScale(0.5f);
    // At half speed a step adds 1/120 s of game time, so 0.5 s takes 60 steps again.
    host.StartCoroutine(WaitThenMark(0.5, scaled));
    Step(59);
    EXPECT_FALSE(scaled);
    Step();
    EXPECT_TRUE(scaled);
}

Routine WaitReal(double seconds, bool& done) {
    co_await Wait::RealSeconds(seconds);
    done = true;
}

TEST_F(WorldTest, RealSecondsIgnoreTimeScale) {
    auto& host = world.CreateObject("H").AddComponent<Host>();
    bool done = false;
    // Scale 0 stops the game clock, so only real time can end the wait: 30 steps of 1/60 s make
    // 0.5 s.
    world.Time().SetTimeScale(0);
    host.StartCoroutine(WaitReal(0.5, done));
    Step(30);
    EXPECT_TRUE(done);
}

Routine WaitUntilFlag(const bool& flag, int& resumedAt, World& w) {
    co_await Wait::Until([&flag] { return flag; });
    resumedAt = static_cast<int>(w.Time().FrameCount());
}

TEST_F(WorldTest, UntilChecksEachFrameAfterUpdates) {
    auto& host = world.CreateObject("H").AddComponent<Host>();
    bool flag = false;
    int at = -1;
    host.StartCoroutine(WaitUntilFlag(flag, at, world));
    Step(3);
    EXPECT_EQ(at, -1);
    // Set after frame 3, so the check in frame 4 is the first to see it.
    flag = true;
    Step();
    EXPECT_EQ(at, 4);
}

Routine DeactivateSelfThenCount(GameObject& o, int& n) {
    o.SetActive(false);
    ++n;  // still runs to the next suspension
    co_await Wait::NextFrame();
    ++n;
}

TEST_F(WorldTest, DeactivationStopsRoutinesButNotBeforeTheirNextSuspension) {
    GameObject& o = world.CreateObject("H");
    auto& host = o.AddComponent<Host>();
    int n = 0;
    // The routine switches off its own host while StartCoroutine is still running it, so the
    // handle is already stopped on return and the second increment is never reached.
    RoutineHandle h = host.StartCoroutine(DeactivateSelfThenCount(o, n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(h.IsRunning());
    o.SetActive(true);
    Step(2);
    EXPECT_EQ(n, 1) << "reactivation does not revive it";

    int m = 0;
    std::vector<uint64_t> frames;
    RoutineHandle c = host.StartCoroutine(Counter(m, frames, world));
    GameObject& outer = world.CreateObject("Outer");
    // The host now hangs below outer, whose own switch reaches the routine through the hierarchy.
    // m stays 1, from the run inside StartCoroutine.
    o.SetParent(outer);
    outer.SetActive(false);  // an ancestor going inactive stops it too
    EXPECT_FALSE(c.IsRunning());
    outer.SetActive(true);
    Step();
    EXPECT_EQ(m, 1);
}

TEST_F(WorldTest, RoutineOnInactiveObjectDoesNotStart) {
    GameObject& o = world.CreateObject("H");
    auto& host = o.AddComponent<Host>();
    o.SetActive(false);
    int n = 0;
    std::vector<uint64_t> frames;
    // Calling Counter only creates the routine; its body would run inside StartCoroutine, which
    // refuses an inactive host, so n stays 0.
    EXPECT_FALSE(host.StartCoroutine(Counter(n, frames, world)).IsRunning());
    EXPECT_EQ(n, 0);
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child begins");
    co_await Wait::Seconds(0.05);
    log.push_back("child ends");
}

Routine Parent(std::vector<std::string>& log, World& w) {
    log.push_back("parent begins");
    // Awaiting another Routine runs it to its first suspension at once and holds this one until it
    // has ended.
    co_await Child(log);
    log.push_back("parent resumes at frame " + std::to_string(w.Time().FrameCount()));
}

TEST_F(WorldTest, AwaitingAChildResumesTheParentInTheFrameTheChildEnds) {
    auto& host = world.CreateObject("H").AddComponent<Host>();
    host.StartCoroutine(Parent(log, world));
    Step(3);  // 0.05 s is due on frame 3
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent resumes at frame 3"}));
}

Routine Throws() {
    // Suspends first, so the exception comes out during a Step and not inside StartCoroutine.
    co_await Wait::NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(WorldTest, ThrowingRoutineEndsWithoutTakingTheFrameDown) {
    auto& host = world.CreateObject("H").AddComponent<Host>();
    RoutineHandle h = host.StartCoroutine(Throws());
    // The first step resumes the routine into the throw; the second shows that the world still
    // runs.
    Step(2);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(WorldTest, DestroyStopsRoutines) {
    GameObject& o = world.CreateObject("H");
    auto& host = o.AddComponent<Host>();
    int n = 0;
    std::vector<uint64_t> frames;
    RoutineHandle h = host.StartCoroutine(Counter(n, frames, world));
    o.Destroy();
    Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

// ---- One instance per class, per world ----

struct Singleton : Component {
    // Registers in Awake and withdraws in OnDestroy, so the world's entry lasts as long as the
    // component and GetInstance gives null afterwards.
    void Awake() override { GetWorld().SetInstance(this); }
    void OnDestroy() override { GetWorld().ClearInstance(this); }
    int value = 0;
};

TEST(WorldsTest, TwoWorldsKeepTheirOwnInstancesClocksAndRandomness) {
    World a, b;
    auto& sa = a.CreateObject("S").AddComponent<Singleton>();
    auto& sb = b.CreateObject("S").AddComponent<Singleton>();
    sa.value = 1;
    sb.value = 2;
    EXPECT_EQ(a.GetInstance<Singleton>(), &sa);
    EXPECT_EQ(b.GetInstance<Singleton>(), &sb);
    {
        // InstanceOf takes no world and looks in the current one, which is b for as long as the
        // scope lives. After the block there is no current world.
        World::Scope scope(b);
        EXPECT_EQ(InstanceOf<Singleton>()->value, 2);
    }
    EXPECT_EQ(World::Current(), nullptr);
    a.Step(0.5f);
    EXPECT_DOUBLE_EQ(a.Time().Time(), 0.5);
    EXPECT_DOUBLE_EQ(b.Time().Time(), 0.0);
    // Equal seeds give equal sequences, and drawing from one world's generator must not advance
    // the other's.
    a.Rng().Seed(7);
    b.Rng().Seed(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Rng().Range(0, 100), b.Rng().Range(0, 100));
    sa.Object().Destroy();
    // Destroy takes effect in this step, where OnDestroy clears the entry in a and leaves the one
    // in b alone.
    a.Step(0.1f);
    EXPECT_EQ(a.GetInstance<Singleton>(), nullptr);
    EXPECT_EQ(b.GetInstance<Singleton>(), &sb);
}

TEST(RandomTest, IntRangeExcludesUpperEndFloatRangeIncludesBoth) {
    // The fixed seed makes the test draw the same numbers on every run.
    Random r(1);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        float f = r.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow);
    // With equal ends no integer lies below the upper one, and the lower end is returned.
    EXPECT_EQ(r.Range(5, 5), 5);
}

// ---- Input ----

TEST(InputTest, ButtonsTouchesAndAxesPerFrame) {
    Input in;
    // Press and release before one BeginFrame: both edges are reported although the button is no
    // longer held.
    in.QueueMouseButton(0, true, {10, 20});
    in.QueueMouseButton(0, false, {10, 20});
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    // From (10,20) to (30,10) the pointer moves by (20,-10), and the axes give a tenth of that, 2
    // and -1. The wheel's 2 likewise becomes 0.2.
    in.QueueMouseMove({30, 10});
    in.QueueWheel(2);
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.2f);
    in.BeginFrame();
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0.0f);

    // A tap queued in one go spans two frames: Began, then Ended, then gone.
    in.QueueTouch(3, {5, 5});
    in.QueueTouchEnd(3, {5, 5});
    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);

    in.QueueTouch(1, {0, 0});
    in.BeginFrame();
    in.QueueTouch(1, {4, 3});
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vector2{4, 3}));
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
}

}  // namespace
