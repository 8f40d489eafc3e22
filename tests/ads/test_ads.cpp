// The ad manager's rules against the scripted SDK: banner and interstitial states, retries, the
// one-interstitial-per-game rule, the resume rule and the banner height estimates.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "ads/FileTime.h"
#include "ads/GoogleAds.h"
#include "engine/services/FakeAdSdk.h"
#include "engine/io/PreferenceStore.h"
#include "engine/core/World.h"
#include "services/EventHandler.h"
#include "services/GameManager.h"
#include "services/Prefs.h"
#include "ui/Toast.h"

namespace {

using Outcome = engine::FakeAdSdk::Outcome;
using ads::Ads;
using ads::GoogleAds;
using services::EventHandler;

// One world with one Ads component on a scripted SDK. Tests set the SDK's outcomes and then step
// the world, as a load started in one frame is answered in a later one. `events` keeps banner and
// orientation events in the order they arrive, which some tests compare as a whole.
struct AdsFixture : ::testing::Test {
    static constexpr float DT = 0.1f;
    std::shared_ptr<engine::FakeAdSdk> sdk = std::make_shared<engine::FakeAdSdk>();
    std::unique_ptr<engine::World> world;
    Ads* ads = nullptr;
    std::vector<std::string> events;
    // Its address is the listener key; the value is not used.
    const int op = 0;

    // Replaces the world and hands it the current `sdk`, so a test that wants fresh counters has
    // to replace `sdk` first.
    void Make(const std::string& adsSetting = "house") {
        auto settings = std::make_shared<engine::DeploymentSettings>();
        settings->Set("ad_banner_unit", "unit-banner");
        settings->Set("ad_interstitial_unit", "unit-interstitial");
        settings->Set("ads", adsSetting);
        engine::WorldServices s;
        s.ads = sdk;
        s.settings = settings;
        world = std::make_unique<engine::World>(s);
        world->SetScreen({1080, 1920, 420});
        engine::World::Scope scope(*world);
        ads = &world->CreateObject("Managers").AddComponent<Ads>();
        EventHandler::onAdBannerVisibilityChanged().Add(
            this, &op, [this](bool v) { events.push_back(v ? "banner true" : "banner false"); });
        EventHandler::onScreenOrientationChanged().Add(
            this, &op, [this](ui::ScreenUtil::Orientation) { events.push_back("orientation"); });
    }
    void SetUp() override { Make(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(DT);
    }
    // Rounds to the nearest frame. 0.1f is slightly more than a tenth, so 29.5 seconds divide to
    // just under 295, and a bare cast would step 294 frames.
    void Seconds(double s) { Frames(static_cast<int>(s / DT + 0.5)); }
    GoogleAds& Google() { return world->Local<GoogleAds>(); }
    std::string Stamp() {
        engine::World::Scope scope(*world);
        return services::Prefs::Load(Ads::INTERSTITIAL_TIME_KEY, "");
    }
    // Calls an Ads method with the test's world current, as Step would not be on the stack here.
    // The parameter hides the field of the same name.
    void Call(void (Ads::*op)()) {
        engine::World::Scope scope(*world);
        (ads->*op)();
    }
};

TEST_F(AdsFixture, StartInitialisesTheSdkAndShowsTheBannerOnceLoaded) {
    sdk->bannerOutcome = Outcome::Load;
    Frames(1);  // Start: initialise and load
    EXPECT_EQ(sdk->initializeCalls, 1);
    EXPECT_EQ(sdk->bannerUnit, "unit-banner");
    // The first step only issues the load, so the banner is loading but not yet visible.
    EXPECT_TRUE(ads->IsBannerLoading());
    EXPECT_FALSE(ads->IsBannerVisible());
    Frames(1);  // the load ends
    EXPECT_TRUE(ads->IsBannerVisible());
    EXPECT_FALSE(ads->IsBannerLoading());
    EXPECT_TRUE(sdk->BannerOnScreen());
    EXPECT_EQ(events, (std::vector<std::string>{"banner true"}));
}

TEST_F(AdsFixture, WithoutNetworkTheBannerIsTriedAgainEveryThirtySecondsUntilItLoads) {
    sdk->bannerOutcome = Outcome::Fail;
    Frames(2);
    EXPECT_EQ(sdk->bannerLoads, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"banner false"}));
    // Stops half a second short of the retry; the next second passes it. That margin lets each
    // later wait of 30 seconds hold one retry.
    Seconds(29.5);
    EXPECT_EQ(sdk->bannerLoads, 1) << "no retry before 30 seconds";
    Seconds(1);
    EXPECT_EQ(sdk->bannerLoads, 2);
    Seconds(30);
    EXPECT_EQ(sdk->bannerLoads, 3);
    // A loaded notification carrying a failure record counts as a failure too.
    sdk->bannerOutcome = Outcome::FailAsLoaded;
    Seconds(30);
    EXPECT_EQ(sdk->bannerLoads, 4);
    EXPECT_FALSE(ads->IsBannerVisible());
    sdk->bannerOutcome = Outcome::Load;
    Seconds(30);
    EXPECT_EQ(sdk->bannerLoads, 5);
    EXPECT_TRUE(ads->IsBannerVisible());
    EXPECT_EQ(events.back(), "banner true");
    // Long enough for several retries, had the timer gone on running.
    Seconds(120);
    EXPECT_EQ(sdk->bannerLoads, 5) << "a loaded banner is not loaded again";
}

TEST_F(AdsFixture, HideAndShowFollowTheRequestAndALoadEndingWhileHiddenStaysHidden) {
    // Hold keeps the load open until the outcome is changed, which leaves time to hide the banner
    // in between.
    sdk->bannerOutcome = Outcome::Hold;
    Frames(1);
    Call(&Ads::HideBanner);  // before the load ends
    sdk->bannerOutcome = Outcome::Load;
    Frames(1);
    // The adapter has its banner, yet the manager keeps it off the screen because hiding was the
    // last request.
    EXPECT_TRUE(Google().IsBannerLoaded());
    EXPECT_FALSE(ads->IsBannerVisible());
    EXPECT_FALSE(sdk->BannerOnScreen());
    Call(&Ads::ShowBanner);
    EXPECT_TRUE(ads->IsBannerVisible());
    EXPECT_EQ(sdk->bannerLoads, 1) << "a loaded banner is shown without a new load";
    Call(&Ads::HideBanner);
    EXPECT_FALSE(ads->IsBannerVisible());
    // BannerHeight is called directly and not through Call(), so the test opens the scope itself.
    engine::World::Scope scope(*world);
    EXPECT_FLOAT_EQ(ads->BannerHeight(), 0) << "no height while hidden";
    sdk->bannerHeightPixels = 140;
    EXPECT_FLOAT_EQ(ads->BannerHeight(), 0) << "whatever the SDK reports";
}

TEST_F(AdsFixture, ATurnReloadsTheBannerBeforeTheOrientationEventAndShowsTheNewOneLater) {
    engine::World::Scope scope(*world);
    // Only this test adds a GameManager, and only this one expects an orientation event.
    world->Find("Managers")->AddComponent<services::GameManager>();
    sdk->bannerOutcome = Outcome::Load;
    Frames(2);
    ASSERT_TRUE(ads->IsBannerVisible());
    // Drops the event of the first banner, so that the list below holds just what the turn causes.
    events.clear();
    // Holding the new load separates the two halves of the turn: the old banner's end and the
    // orientation event first, the new banner only after the release below.
    sdk->bannerOutcome = Outcome::Hold;
    world->SetScreen({1920, 1080, 420});
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"banner false", "orientation"}));
    EXPECT_EQ(sdk->bannersDestroyed, 1);
    EXPECT_EQ(sdk->bannersCreated, 2) << "a banner sized for the new orientation";
    sdk->bannerOutcome = Outcome::Load;
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"banner false", "orientation", "banner true"}));
}

TEST_F(AdsFixture, ReloadOfTheAdapterOnlyActsOnALoadedOrLoadingBanner) {
    engine::World::Scope scope(*world);
    // No frame has run, so there is no banner to reload and none may be created.
    Google().ReloadBanner();  // nothing yet
    EXPECT_EQ(sdk->bannersCreated, 0);
    sdk->bannerOutcome = Outcome::Load;
    Frames(2);
    // The loaded banner is destroyed and a second load is issued at once, without a further frame.
    Google().ReloadBanner();
    EXPECT_EQ(sdk->bannersDestroyed, 1);
    EXPECT_EQ(sdk->bannerLoads, 2);
}

TEST_F(AdsFixture, AtMostOneInterstitialPerGameStart) {
    sdk->interstitialOutcome = Outcome::Load;
    Frames(1);
    // One game start, two quits to the menu: one ad.
    Call(&Ads::LoadInterstitial);
    EXPECT_TRUE(ads->InterstitialRequested());
    EXPECT_EQ(sdk->interstitialUnit, "unit-interstitial");
    Frames(1);
    EXPECT_TRUE(ads->IsInterstitialLoaded());
    Call(&Ads::ShowInterstitial);
    // The first call used up the request, so this one shows nothing, as when the player quits
    // twice.
    Call(&Ads::ShowInterstitial);
    EXPECT_EQ(sdk->interstitialShows, 1);
    EXPECT_FALSE(ads->InterstitialRequested());
    // Two more games, each quit: two more ads, on the same SDK object.
    for (int game = 0; game < 2; ++game) {
        Call(&Ads::LoadInterstitial);
        Frames(1);
        Call(&Ads::ShowInterstitial);
    }
    // One from the first game and one from each of the two in the loop.
    EXPECT_EQ(sdk->interstitialShows, 3);
    EXPECT_EQ(sdk->interstitialsCreated, 1);
    EXPECT_EQ(Google().InterstitialsShown(), 3);
}

TEST_F(AdsFixture, AnInterstitialStillLoadingAtTheQuitIsNeverShown) {
    sdk->interstitialOutcome = Outcome::Hold;
    Frames(1);
    Call(&Ads::LoadInterstitial);
    Call(&Ads::ShowInterstitial);  // still loading: nothing, and the flag is spent
    // The load now succeeds, but too late: the ad is ready while its request is spent, so the next
    // show must do nothing.
    sdk->interstitialOutcome = Outcome::Load;
    Frames(1);
    EXPECT_TRUE(ads->IsInterstitialLoaded());
    Call(&Ads::ShowInterstitial);
    EXPECT_EQ(sdk->interstitialShows, 0);
}

TEST_F(AdsFixture, AFailedInterstitialIsRequestedAgainEveryThirtySecondsAndRestamped) {
    sdk->interstitialOutcome = Outcome::Fail;
    Frames(1);
    Call(&Ads::LoadInterstitial);
    // Taken before the load is answered: the stamp is written with the request, not with its
    // success.
    std::string first = Stamp();
    EXPECT_FALSE(first.empty());
    Frames(1);
    EXPECT_EQ(sdk->interstitialLoads, 1);
    Seconds(29.5);
    EXPECT_EQ(sdk->interstitialLoads, 1);
    Seconds(1);
    EXPECT_EQ(sdk->interstitialLoads, 2);
    // Not strictly greater, since 30 simulated seconds pass in very little real time and the two
    // stamps may be equal.
    EXPECT_GE(std::stoll(Stamp()), std::stoll(first));
    sdk->interstitialOutcome = Outcome::Load;
    Seconds(30);
    EXPECT_EQ(sdk->interstitialLoads, 3);
    EXPECT_TRUE(ads->IsInterstitialLoaded());
    Seconds(60);
    EXPECT_EQ(sdk->interstitialLoads, 3);
}

// Both conditions are needed. The cases place the age limit between 20 and 40 minutes and the run
// time limit between 1000 and 1900 seconds; a stamp that is in the future or cannot be read
// prevents the reload.
TEST_F(AdsFixture, ResumingReloadsAnUnshownInterstitialOnlyWhenOldAndTheAppHasRunLong) {
    struct Case {
        const char* name;
        double minutesAgo;  // negative: a stamp in the future
        double runSeconds;
        const char* stamp;  // overrides the computed stamp when set
        bool reloads;
    };
    const Case cases[] = {
        {"40 minutes, long run", 40, 1900, nullptr, true},
        {"20 minutes", 20, 1900, nullptr, false},
        {"40 minutes, short run", 40, 1000, nullptr, false},
        {"in the future", -10, 1900, nullptr, false},
        {"empty stamp", 0, 1900, "", false},
        {"not a number", 0, 1900, "yesterday", false},
        {"negative count", 0, 1900, "-5", false},
    };
    for (const Case& c : cases) {
        // A new SDK for each case starts the load counter at zero, so the counts below do not add
        // up over the table.
        sdk = std::make_shared<engine::FakeAdSdk>();
        Make();
        sdk->interstitialOutcome = Outcome::Load;
        Frames(1);
        Call(&Ads::LoadInterstitial);
        Frames(1);
        ASSERT_TRUE(ads->IsInterstitialLoaded()) << c.name;
        // The run time goes in as the step's second argument; reaching 1900 seconds in steps of DT
        // would take 19000 frames.
        world->Step(DT, static_cast<float>(c.runSeconds));
        // A negative age is subtracted like any other, so -10 gives a stamp 600 seconds ahead of
        // now.
        std::string stamp =
            c.stamp ? c.stamp
                    : ads::FileTime::Format(std::chrono::system_clock::now() -
                                            std::chrono::seconds(static_cast<long>(c.minutesAgo * 60)));
        {
            engine::World::Scope scope(*world);
            // Overwrites the stamp that LoadInterstitial wrote a moment ago, which would be too
            // new in every case.
            services::Prefs::Save(Ads::INTERSTITIAL_TIME_KEY, stamp);
        }
        world->Pause(true);
        EXPECT_EQ(sdk->interstitialLoads, 1) << c.name << ": pausing does nothing";
        world->Pause(false);
        // One load comes from the request above; a second appears only if resuming reloaded.
        EXPECT_EQ(sdk->interstitialLoads, c.reloads ? 2 : 1) << c.name;
        if (c.reloads)
            EXPECT_NE(Stamp(), stamp) << c.name << ": restamped";
        else
            EXPECT_EQ(Stamp(), stamp) << c.name;
        engine::World::Scope scope(*world);
        ui::Toast* toast = ui::Toast::Instance();
        // The reload must go unannounced. The fixture creates no Toast, so a null instance passes
        // as well.
        EXPECT_TRUE(!toast || toast->CurrentText().empty()) << c.name;
    }
}

TEST_F(AdsFixture, AdsOffShowsNothingAndMakesNoRoom) {
    // SetUp has already built a world with ads on; a new SDK keeps this log free of anything from
    // that one.
    sdk = std::make_shared<engine::FakeAdSdk>();
    Make("off");
    // Both loads would succeed if asked for, so a request that slipped through would show up
    // below.
    sdk->bannerOutcome = sdk->interstitialOutcome = Outcome::Load;
    Frames(3);
    Call(&Ads::LoadInterstitial);
    Call(&Ads::ShowBanner);
    Frames(2);
    Call(&Ads::ShowInterstitial);
    // An empty log means the SDK was not even initialised.
    EXPECT_TRUE(sdk->log.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ads->IsBannerVisible());
    engine::World::Scope scope(*world);
    EXPECT_FLOAT_EQ(ads->BannerHeight(), 0);
    EXPECT_EQ(Stamp(), "");
}

TEST_F(AdsFixture, QuittingDestroysTheAdsReportsTheBannerGoneAndStopsTheRetries) {
    // The failed load leaves a retry pending, which is what quitting has to stop.
    sdk->bannerOutcome = Outcome::Fail;
    Frames(2);
    events.clear();
    world->Quit();
    // The report comes even though this banner never became visible.
    EXPECT_EQ(events, (std::vector<std::string>{"banner false"}));
    // Goes past the 30 seconds after which the retry would have run.
    Seconds(40);
    EXPECT_EQ(sdk->bannerLoads, 1);
}

// The table checks the estimate alone; the second part follows one shown banner through
// BannerHeight, which prefers the SDK's measure and otherwise scales the estimate by the density.
TEST(BannerHeight, EstimatesForScreensAndTheSdkMeasureWins) {
    struct Case {
        int w, h;
        float dpi;
        float points;
    };
    // Points are pixels × 160 / density: 1080 pixels at 441 are 392 points and give 32, while at
    // 400 they are 432 and give 50. The rows with exactly 720 and 400 sit on a limit and still get
    // the smaller height.
    const Case table[] = {
        {1600, 2560, 320, 90},  // portrait tablet, 9.4": 1280 points
        {2560, 1600, 320, 90},  // landscape tablet: 800 points is above 720
        {1080, 1920, 441, 50},  // 5" phone, portrait
        {1920, 1080, 441, 32},  // 5" phone, landscape: 392 points
        {2400, 1080, 400, 50},  // 6.6" phone, landscape: 432 points
        {1280, 720, 160, 50},   // 9.2" screen, 720 points high
        {1000, 1000, 0, 90},    // no density: a square is landscape, 1000 pixels high
        {600, 400, 0, 32},     {900, 700, 0, 50},
        {1080, 1920, 0, 90},  // portrait without metrics, over 1080 pixels high
        {720, 1080, 0, 50},   // portrait without metrics, up to 1080 pixels high
    };
    for (const Case& c : table) {
        engine::World w;
        w.SetScreen({c.w, c.h, c.dpi});
        engine::World::Scope scope(w);
        EXPECT_FLOAT_EQ(GoogleAds::BannerTypeHeight(), c.points) << c.w << "x" << c.h << " at " << c.dpi;
    }

    // The landscape tablet with a shown banner the SDK has not measured: 90 × 320 / 160 pixels.
    auto sdk = std::make_shared<engine::FakeAdSdk>();
    sdk->bannerOutcome = Outcome::Load;
    engine::WorldServices s;
    s.ads = sdk;
    engine::World w(s);
    w.SetScreen({2560, 1600, 320});
    engine::World::Scope scope(w);
    Ads& a = w.CreateObject("Managers").AddComponent<Ads>();
    // Two steps, one to start the load and one to have it answered.
    w.Step(0.1f);
    w.Step(0.1f);
    ASSERT_TRUE(a.IsBannerVisible());
    EXPECT_FLOAT_EQ(a.BannerHeight(), 180);
    sdk->bannerHeightPixels = 168;
    EXPECT_FLOAT_EQ(a.BannerHeight(), 168) << "the SDK's own measure, once it has one";
    // A phone in portrait with a 5" diagonal: 50 points at its density.
    sdk->bannerHeightPixels = 0;
    w.SetScreen({1080, 1920, 441});
    // 50 × 441 / 160 is 137.8125 pixels; the height back at 0 means the SDK has no measure, so the
    // estimate is used again.
    EXPECT_NEAR(a.BannerHeight(), 50 * 441 / 160.0f, 1e-3);
    // Without a density the estimate is taken as pixels.
    w.SetScreen({1080, 1920, 0});
    // This screen is more than 1080 pixels high, which gives 90 as in the table, and no density
    // factor is applied.
    EXPECT_FLOAT_EQ(a.BannerHeight(), 90);
}

TEST(FileTime, WrittenAsHundredNanosecondTicksSince1601) {
    using namespace std::chrono;
    // The Unix epoch lies 11644473600 seconds after the start of 1601, at ten million ticks a
    // second.
    EXPECT_EQ(ads::FileTime::Format(system_clock::time_point{}), "116444736000000000");
    auto t = system_clock::time_point{} + seconds(1767225600);  // 2026-01-01 UTC
    // 1767225600 seconds are 17672256000000000 ticks; added to the epoch's 116444736000000000 they
    // make this number.
    EXPECT_EQ(ads::FileTime::Format(t), "134116992000000000");
    auto back = ads::FileTime::Parse("134116992000000000");
    // Stops the test here if parsing failed, since the next line dereferences the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(duration_cast<seconds>(back->time_since_epoch()).count(), 1767225600);
    // Digits alone are accepted: no sign, space, point or trailing letter. The last entry is all
    // digits but too large for 64 bits.
    for (const char* bad : {"", "12a", " 1", "1.5", "-1", "99999999999999999999999"})
        EXPECT_FALSE(ads::FileTime::Parse(bad)) << bad;
}

}  // namespace
