// Preferences, countdowns, time formatting, application events and the screen watch.
#include <gtest/gtest.h>

#include "ads/Ads.h"
#include "engine/io/PreferenceStore.h"
#include "engine/core/World.h"
#include "services/Countdown.h"
#include "services/EventHandler.h"
#include "services/GameManager.h"
#include "services/Prefs.h"
#include "services/TimeUtil.h"

using namespace services;
using ui::ScreenUtil;

namespace {

// Checks the small services one at a time, then the screen watch inside a stepped world.
// Preferences and event lists belong to the world whose scope is current, so those tests open a
// scope before they call the static functions. The watch tests share a fixture that turns the
// events into log lines, change the screen, step frames and compare the log.
TEST(PrefsTest, BooleansAreOneAndZeroAndAnythingElseReadsFalse) {
    engine::World world;
    engine::World::Scope scope(world);
    EXPECT_TRUE(Prefs::Load("k", true));
    EXPECT_FALSE(Prefs::Load("k", false));
    Prefs::Save("k", false);
    EXPECT_FALSE(Prefs::Load("k", true));
    Prefs::Save("k", true);
    EXPECT_TRUE(Prefs::Load("k", false));
    // A bool is stored as the integer 1 or 0, and reads back as true only for exactly 1. The 2
    // saved below therefore loads as false, even though the default passed is true.
    EXPECT_EQ(Prefs::Load("k", 0), 1);
    Prefs::Save("k", 2);
    EXPECT_FALSE(Prefs::Load("k", true));
    // Never written: the call's default, for every type.
    EXPECT_EQ(Prefs::Load("none", 7), 7);
    EXPECT_FLOAT_EQ(Prefs::Load("none", 1.5f), 1.5f);
    EXPECT_EQ(Prefs::Load("none", "x"), "x");
    Prefs::Save("s", "text");
    EXPECT_EQ(Prefs::Load("s", ""), "text");
    EXPECT_EQ(world.Prefs().GetString("s"), "text") << "the world's own store";
}

TEST(CountdownTest, MovesBetweenStoppedRunningAndFinished) {
    // Built stopped, a countdown has no time left until Start gives it the initial time, so ten
    // updates neither use up time nor finish it.
    Countdown never(false, 5);
    for (int i = 0; i < 10; ++i) never.Update(1);
    EXPECT_FALSE(never.Active());
    EXPECT_FALSE(never.Finished());
    EXPECT_FLOAT_EQ(never.TimeLeft(), 0);

    Countdown early(true, 5);  // running but never started: no time left yet
    early.Update(0.01f);
    EXPECT_TRUE(early.Finished());
    EXPECT_FALSE(early.Active());

    Countdown c(false, 5);
    c.Start();
    c.Update(2);
    c.Pause();
    c.Update(2);
    // Of the 5 seconds the first update takes 2, and the one made while paused takes none, which
    // leaves 3.
    EXPECT_FLOAT_EQ(c.TimeLeft(), 3);
    c.Resume();
    c.Update(2);
    c.Update(2);
    // The two updates after Resume ask for 4 seconds but only 3 are left. The time stops at 0
    // instead of going to -1, and the elapsed time is 5, not 6.
    EXPECT_FLOAT_EQ(c.TimeLeft(), 0);
    EXPECT_TRUE(c.Finished());
    EXPECT_FALSE(c.Active());
    EXPECT_FLOAT_EQ(c.Elapsed(), 5);
    c.Resume();  // finished and resumed: the next update finishes it again
    c.Update(0.1f);
    EXPECT_TRUE(c.Finished());
    c.Reset();
    EXPECT_FALSE(c.Active());
    EXPECT_FALSE(c.Finished());
    // Reset restores the full time without starting, unlike a newly built countdown, which shows
    // 0.
    EXPECT_FLOAT_EQ(c.TimeLeft(), 5);
    EXPECT_EQ(c.ToString(), "[Countdown: active=False, initTime=5, timeLeft=5]");
}

TEST(TimeUtilTest, ProcessTime) {
    // Fractions are cut off, not rounded, so 75.9 gives 1:15. Minutes never carry into hours: 3725
    // is 62 * 60 + 5, hence 62:05. Negative times show as zero.
    const std::pair<float, const char*> cases[] = {{0, "0:00"},    {75.9f, "1:15"}, {600, "10:00"},
                                                   {3725, "62:05"}, {9.99f, "0:09"}, {-3, "0:00"}};
    for (auto [t, s] : cases) EXPECT_EQ(TimeUtil::ProcessTime(t), s) << t;
}

TEST(EventHandlerTest, ListenerSemantics) {
    engine::World world;
    engine::World::Scope scope(world);
    std::vector<std::string> calls;
    int a = 0, b = 0;  // two listener objects
    // A registration is identified by two addresses, the listener object and this operation
    // marker. Both must stay alive and unchanged for Remove to find it again.
    const int op = 0;
    auto& ev = EventHandler::onAdBannerVisibilityChanged();
    EventHandler::OnAdBannerVisibilityChanged(true);  // nobody listens: nothing happens

    ev.Add(&a, &op, [&](bool) { calls.push_back("a1"); });
    ev.Add(&b, &op, [&](bool) { calls.push_back("b"); });
    ev.Add(&a, &op, [&](bool) { calls.push_back("a2"); });
    EventHandler::OnAdBannerVisibilityChanged(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b", "a2"}));

    calls.clear();
    // The object a is registered twice under the same key. One Remove takes away a2 and leaves a1
    // in its first place.
    ev.Remove(&a, &op);  // the most recent registration goes
    ev.Remove(&calls, &op);  // never registered: nothing
    EventHandler::OnAdBannerVisibilityChanged(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b"}));

    // Changes during a raise take part from the next raise on.
    calls.clear();
    ev.Add(&calls, &op, [&](bool) {
        calls.push_back("adder");
        ev.Add(&b, &op, [&](bool) { calls.push_back("late"); });
        ev.Remove(&a, &op);
    });
    EventHandler::OnAdBannerVisibilityChanged(false);
    // The raise that runs the adder neither calls the listener added meanwhile nor drops a1, which
    // is removed too late to matter here.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b", "adder"}));

    // Another world has lists of its own.
    engine::World other;
    // The inner scope makes the second world current, so the same static call now reaches an empty
    // list.
    engine::World::Scope inner(other);
    EXPECT_EQ(EventHandler::onAdBannerVisibilityChanged().Count(), 0u);
}

struct ScreenWatch : ::testing::Test {
    engine::World world;
    std::vector<std::string> log;
    const int op = 0;
    GameManager* manager = nullptr;
    ads::Ads* ads = nullptr;

    void SetUp() override {
        // The portrait size has to be in place before the first step below, because the watch
        // takes its starting point there.
        world.SetScreen({1080, 1920, 420});
        engine::World::Scope scope(world);
        engine::GameObject& o = world.CreateObject("Managers");
        ads = &o.AddComponent<ads::Ads>();
        manager = &o.AddComponent<GameManager>();
        EventHandler::onScreenOrientationChanged().Add(this, &op, [this](ScreenUtil::Orientation o) {
            // The reload count is read at the moment of the event, so the log line also proves
            // that the banner was reloaded first.
            log.push_back(std::string(o == ScreenUtil::Orientation::Landscape ? "landscape" : "portrait") +
                          " after reload " + std::to_string(ads->ReloadCount()));
        });
        EventHandler::onScreenResolutionChanged().Add(this, &op, [this](float w, float h) {
            log.push_back("resolution " + std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h)));
        });
        world.Step(1.0f / 60);  // Start: the watch begins
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame, so 0.2 seconds is 12 frames and 0.05 is 3.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) world.Step(1.0f / 60);
    }
};

TEST_F(ScreenWatch, OrientationChangeIsReportedOnceWithinAFifthOfASecondAfterTheBannerReload) {
    EXPECT_TRUE(world.SleepTimeout().NeverSleep());
    ads->SetBannerState(true, false, 150);
    world.SetScreen({1920, 1080, 420});
    Run(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"landscape after reload 1"}));
    // A further second without a change must add no second entry.
    Run(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ScreenWatch, TurningBackAndForthBetweenPassesRaisesNothing) {
    Run(0.05f);
    world.SetScreen({1920, 1080, 420});
    // The screen is portrait again after six frames, a tenth of a second, so the watch never meets
    // the landscape size.
    Run(0.05f);
    world.SetScreen({1080, 1920, 420});
    Run(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(ScreenWatch, ResolutionWatchIgnoresSwapsAndEverythingStopsAtQuit) {
    manager->SetResolutionWatch(true);
    // Width and height trade places, which counts as a turn and not as a new resolution.
    world.SetScreen({1920, 1080, 420});  // only swapped
    Run(0.25f);
    // The first banner load is still under way (the test's SDK holds it), so it is reloaded too.
    EXPECT_EQ(log, (std::vector<std::string>{"landscape after reload 1"}));
    // Still landscape but with other side lengths, so this time the resolution event comes.
    world.SetScreen({1280, 720, 420});
    Run(0.25f);
    EXPECT_EQ(log.back(), "resolution 1280x720");
    world.Quit();
    EXPECT_FALSE(manager->Watching());
    log.clear();
    // This turn from landscape to portrait would be reported if the watch were still running.
    world.SetScreen({720, 1280, 420});
    Run(1);
    EXPECT_TRUE(log.empty());
}

}  // namespace
