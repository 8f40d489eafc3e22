// The desktop's house ads in the real scene, and the screens on main making room for the banner:
// the toast line, the overlay's name label and the board camera, with the banner coming from the
// SDK rather than set by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/Ads.h"
#include "ads/HouseAdSdk.h"
#include "app/AppWorld.h"
#include "app/QuickGame.h"
#include "engine/render/Camera.h"
#include "engine/services/FakeAdSdk.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"
#include "ui/UIController.h"

namespace {

// Builds a headless world around the ad SDK a test hands in, steps it in fixed frames, and reads
// back rectangles, labels and the camera. The world and the fixture share one fake URL opener, so
// a test can see which pages were opened. The HouseAds tests draw real ads through HouseAdSdk,
// while the BannerRoom tests use a FakeAdSdk whose banner loads at a known pixel height. In both,
// input is queued or a call is made, and frames are then stepped before the result is read.
struct SceneWithAds {
    std::unique_ptr<engine::World> world;
    std::shared_ptr<engine::FakeUrlOpener> opener = std::make_shared<engine::FakeUrlOpener>();

    // The dpi decides the house banner's pixel height, and adsSetting becomes the `ads=` override,
    // so "off" gives the same scene and SDK with ads switched off.
    SceneWithAds(std::shared_ptr<engine::IAdSdk> sdk, int w, int h, float dpi,
                 const char* adsSetting = "house") {
        app::AppOptions options;
        options.headless = true;
        options.screenWidth = w;
        options.screenHeight = h;
        options.dpi = dpi;
        options.settingOverrides = {std::string("ads=") + adsSetting};
        engine::WorldServices s;
        s.ads = std::move(sdk);
        s.urlOpener = opener;
        std::string error;
        world = app::CreateAppWorld(options, s, error);
        EXPECT_TRUE(world) << error;
        // Tests read the banner right after construction, so the scene gets three frames to start
        // and show it first.
        Frames(3);
    }
    // A frame is always 1/60 s whatever the machine's speed, so Frames(20) is a third of a second
    // of game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0f / 60);
    }
    void Click(engine::GameObject* o) {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(o, nullptr);
        engine::Vector2 c = o->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        // Press and release go to the same point but in separate frames, so the UI sees the button
        // down in one step and up in the next.
        world->GetInput().QueueMouseButton(0, true, c);
        Frames(1);
        world->GetInput().QueueMouseButton(0, false, c);
        Frames(1);
    }
    ads::Ads* Ads() { return world->GetInstance<ads::Ads>(); }
    float Banner() {
        // The height is asked for with this world as the current one, which matters when a test
        // holds two worlds.
        engine::World::Scope scope(*world);
        return Ads()->BannerHeight();
    }
    void StartGame(int variant) {
        app::GameSetup s;
        s.variant = variant;
        std::string error;
        ASSERT_TRUE(app::StartSetupGame(*world, s, error)) << error;
        Frames(2);
    }
};

TEST(HouseAds, TheBannerSitsAtTheBottomAndOpensTheStorePage) {
    SceneWithAds s(std::make_shared<ads::HouseAdSdk>(), 1080, 1920, 420);
    engine::GameObject* banner = s.world->Find("HouseAdBanner/Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->ActiveInHierarchy());
    ASSERT_TRUE(s.Ads()->IsBannerVisible());
    engine::Rect r = banner->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 1080);
    // 50 units at 420 dpi are 50 * 420 / 160 = 131.25 pixels.
    EXPECT_NEAR(r.height, 50 * 420 / 160.0f, 0.01) << "the estimate of a phone in portrait";
    EXPECT_NEAR(s.Banner(), r.height, 0.01) << "the height the screens make room for is the drawn one";
    s.Click(banner);
    // Exactly one page: a press and release together must count as a single click.
    ASSERT_EQ(s.opener->opened.size(), 1u);
    EXPECT_EQ(s.opener->opened[0], s.world->Setting("store_url"));
}

TEST(HouseAds, ATurnReplacesTheBannerWithOneSizedForTheNewOrientation) {
    SceneWithAds s(std::make_shared<ads::HouseAdSdk>(), 1080, 1920, 441);
    ASSERT_NEAR(s.Banner(), 50 * 441 / 160.0f, 0.01);
    // The same density with the sides swapped: the expected height falls from 50 * 441 / 160 =
    // 137.8 pixels to 32 * 441 / 160 = 88.2.
    s.world->SetScreen({1920, 1080, 441});
    s.Frames(20);
    // Counts the live banners at the root, since Find would return one object and hide a second
    // left from before the turn. Objects already marked destroyed don't count.
    int banners = 0;
    for (const auto& o : s.world->Root().Children())
        banners += o->Name() == "HouseAdBanner" && !o->IsDestroyed();
    EXPECT_EQ(banners, 1);
    EXPECT_TRUE(s.Ads()->IsBannerVisible());
    EXPECT_NEAR(s.Banner(), 32 * 441 / 160.0f, 0.01) << "a 5-inch phone in landscape";
    engine::Rect r =
        s.world->Find("HouseAdBanner/Banner")->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.height, s.Banner(), 0.01);
    EXPECT_FLOAT_EQ(r.width, 1920);
}

TEST(HouseAds, TheInterstitialCoversTheScreenUntilItsCloseButton) {
    SceneWithAds s(std::make_shared<ads::HouseAdSdk>(), 1080, 1920, 420);
    s.StartGame(1);  // a game start asks for one
    EXPECT_TRUE(s.Ads()->IsInterstitialLoaded());
    {
        engine::World::Scope scope(*s.world);
        s.Ads()->ShowInterstitial();
    }
    s.Frames(1);
    engine::GameObject* card = s.world->Find("HouseAdInterstitial/Card");
    ASSERT_NE(card, nullptr);
    // The ad has to be used up by showing it, which is why the second half of the test starts
    // another game to get a new one.
    EXPECT_FALSE(s.Ads()->IsInterstitialLoaded()) << "shown means consumed";
    engine::Rect shade =
        s.world->Find("HouseAdInterstitial/Shade")->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(shade.width, 1080);
    EXPECT_FLOAT_EQ(shade.height, 1920);
    engine::GameObject* close = s.world->Find("HouseAdInterstitial/Card/CloseButton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Find("Text")->GetComponent<engine::Text>()->text, "\u2715 Close");
    s.Click(close);
    EXPECT_EQ(s.world->Find("HouseAdInterstitial"), nullptr);
    // A click on the close button must not also count as a click on the ad, which would open the
    // store page.
    EXPECT_TRUE(s.opener->opened.empty());

    // The back key closes the next one and reaches nothing under it.
    s.StartGame(1);
    {
        engine::World::Scope scope(*s.world);
        s.Ads()->ShowInterstitial();
    }
    s.Frames(1);
    ASSERT_NE(s.world->Find("HouseAdInterstitial"), nullptr);
    s.world->GetInput().QueueEscape();
    s.Frames(2);
    EXPECT_EQ(s.world->Find("HouseAdInterstitial"), nullptr);
    // The escape key would otherwise be free to open the quit panel; that panel staying inactive
    // and GamePanel staying on top show the ad took the key.
    EXPECT_FALSE(s.world->Find("UI/Canvas/QuitToMainMenuPanel")->ActiveSelf());
    EXPECT_EQ(s.world->GetInstance<ui::UIController>()->ActivePanel()->Name(), "GamePanel");
}

TEST(HouseAds, AdsOffLeavesTheSceneWithoutAds) {
    SceneWithAds s(std::make_shared<ads::HouseAdSdk>(), 1080, 1920, 420, "off");
    // The game start that loads an interstitial in the test above must load none here.
    s.StartGame(1);
    EXPECT_EQ(s.world->Find("HouseAdBanner"), nullptr);
    EXPECT_FALSE(s.Ads()->IsInterstitialLoaded());
    EXPECT_FLOAT_EQ(s.Banner(), 0);
}

// The banner loads at exactly this many pixels, independent of dpi, so a test can compute its
// offsets from the number.
std::shared_ptr<engine::FakeAdSdk> LoadingSdk(float heightPixels) {
    auto sdk = std::make_shared<engine::FakeAdSdk>();
    sdk->bannerOutcome = engine::FakeAdSdk::Outcome::Load;
    sdk->bannerHeightPixels = heightPixels;
    return sdk;
}

TEST(BannerRoom, TheToastLineEndsAboveTheBannerInBothOrientations) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        SceneWithAds s(LoadingSdk(150), w, h, 420);
        engine::World::Scope scope(*s.world);
        // The banner is measured in pixels but offsets in canvas units, so the expected offset is
        // 150 divided by the canvas scale; at a scale of 2 it would be 75.
        float scale = ui::UIController::Instance()->canvasScaler();
        auto* toast = s.world->Find("UI/Canvas/ToastPanel")->GetComponent<engine::RectTransform>();
        EXPECT_NEAR(toast->OffsetMin().y, 150 / scale, 1e-3) << w << "x" << h;
    }
}

TEST(BannerRoom, TheLowerNameLabelIsLiftedByTheBannerInPortrait) {
    SceneWithAds s(LoadingSdk(126), 1080, 1920, 420);
    s.StartGame(1);
    auto* lower = s.world->Find("UI/Canvas/GamePanel/Player2Name")->GetComponent<engine::RectTransform>();
    // The label's own offset of 75 plus the 126 of the banner gives 201; the second world below
    // shows the 75 alone.
    EXPECT_EQ(lower->OffsetMin(), (engine::Vector2{0, 126 + 75}));
    SceneWithAds off(LoadingSdk(126), 1080, 1920, 420, "off");
    off.StartGame(1);
    auto* plain = off.world->Find("UI/Canvas/GamePanel/Player2Name")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(plain->OffsetMin(), (engine::Vector2{0, 75}));
}

TEST(BannerRoom, TheLandscapeCameraWidensAndMovesByTheBanner) {
    // Variant 1 in landscape: a banner of 150 of the 1080 pixels moves the view down (widening it
    // only if the board needs it) so the board sits above the banner.
    SceneWithAds off(LoadingSdk(150), 1920, 1080, 420, "off");
    off.StartGame(1);
    SceneWithAds on(LoadingSdk(150), 1920, 1080, 420);
    on.StartGame(1);
    // Both worlds have the same size, variant and SDK, so the ads setting is the only cause of a
    // difference between the cameras.
    engine::Camera* plain = off.world->MainCamera();
    engine::Camera* room = on.world->MainCamera();
    // The size may stay equal, but the position must be strictly lower: a lower camera shows the
    // board higher on the screen.
    EXPECT_GE(room->orthographicSize, plain->orthographicSize);
    EXPECT_LT(room->Object().Position().y, plain->Object().Position().y);
}

}  // namespace
