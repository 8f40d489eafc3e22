// The main menu, the settings screen, help and the dialogs, through the game's own scene.
#include <algorithm>
#include <functional>
#include <optional>

#include "MenuFixture.h"
#include "app/QuickGame.h"
#include "ads/Ads.h"
#include "engine/ui/ClickTrigger.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Image.h"
#include "engine/io/SceneLoader.h"
#include "game/GameController.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer_ui/Chat.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"
#include "services/EventHandler.h"
#include "services/GameManager.h"
#include "ui/MainMenuUI.h"
#include "ui/NoInternetConnectionUI.h"
#include "ui/QuitToMainMenuUI.h"
#include "ui/SettingsUI.h"
#include "ui/Toast.h"

namespace {

using engine::NavKey;

// The struct adds nothing of its own. It gives these cases a suite name, while starting the scene,
// clicking by path and recording opened addresses, shares and quit requests come from MenuFixture.
struct MainMenuTest : MenuFixture {};

TEST_F(MainMenuTest, SoundOffAtStartShowsTheOffIconAndTwoTapsComeBack) {
    // The callback gets the preference store as part of Boot, so the value is there when the menu
    // picks its icon. Setting it after Boot would leave the checks below looking at a menu already
    // built with sound on.
    Boot([](engine::PreferenceStore& p) { p.SetInt("pref_sound", 0); });
    auto scope = Scope();
    ui::MainMenuUI* menu = ui::MainMenuUI::Instance();
    game::GameController* gc = game::GameController::Instance();
    EXPECT_EQ(MainPanel(), "MainMenuPanel");
    // The icon index runs opposite to the stored value: index 1 is the off icon while the
    // preference is 0, and index 0 is the on icon while it is 1.
    EXPECT_EQ(menu->SoundIconIndex(), 1);
    EXPECT_FALSE(gc->Sound());
    Click("MainMenuPanel/Top/SoundButton");
    EXPECT_EQ(menu->SoundIconIndex(), 0);
    EXPECT_TRUE(gc->Sound());
    // The fallback of -1 is neither of the two stored values, so a key that was never written
    // fails here instead of passing as on or off.
    EXPECT_EQ(prefs->GetInt("pref_sound", -1), 1);
    Click("MainMenuPanel/Top/SoundButton");
    EXPECT_EQ(menu->SoundIconIndex(), 1);
    EXPECT_FALSE(gc->Sound());
}

TEST_F(MainMenuTest, HiddenAndDisabledButtonsAreAsThePlayerShouldSeeThem) {
    Boot();
    for (const char* hidden : {"Top/AchievementsButton", "Top/LeaderboardButton", "Top/SignInButton", "Bottom/Left",
                               "Menu/Multiplayer2"})
        EXPECT_FALSE(Shown(std::string("MainMenuPanel/") + hidden)) << hidden;
    // Bluetooth has no transport on a computer: greyed out, with a note, and a click changes nothing.
    auto* bluetooth = At("MainMenuPanel/Menu/Multiplayer/BluetoothButton")->GetComponent<engine::Button>();
    EXPECT_FALSE(bluetooth->IsInteractable());
    EXPECT_TRUE(Shown("MainMenuPanel/Menu/Multiplayer/BluetoothButton/Note"));
    Click("MainMenuPanel/Menu/Multiplayer/BluetoothButton");
    EXPECT_EQ(MainPanel(), "MainMenuPanel");
    for (const char* net : {"OnlineGameButton", "WifiButton"})
        EXPECT_TRUE(At(std::string("MainMenuPanel/Menu/Multiplayer/") + net)->GetComponent<engine::Button>()->IsInteractable()) << net;
}

TEST_F(MainMenuTest, ShareCopiesTheStoreLinkRateAndMoreGamesOpenTheirPages) {
    Boot();
    Click("MainMenuPanel/Bottom/Right/AndroidShare");
    // This has to be an ASSERT, because the next two lines index the first entry and an empty
    // vector must end the test before that.
    ASSERT_EQ(share->shared.size(), 1u);
    EXPECT_EQ(share->shared[0].subject, world->Application().productName);
    EXPECT_EQ(share->shared[0].text, world->Setting("store_url"));
    {
        // Instance() lookups in these tests are made while a Scope() is held. The block ends it
        // again before the next clicks run.
        auto scope = Scope();
        EXPECT_EQ(ui::Toast::Instance()->CurrentText(), "Link copied to clipboard");
    }
    Click("MainMenuPanel/Bottom/Right/Rate");
    Click("MainMenuPanel/Bottom/Right/MoreGames");
    // Comparing the whole vector checks order and count as well as content: Rate comes first,
    // MoreGames second, and the share above must not have opened an address.
    EXPECT_EQ(urls->opened, (std::vector<std::string>{world->Setting("store_url"), world->Setting("developer_url")}));
}

TEST_F(MainMenuTest, OnlyWebAddressesAreOpenedOrShared) {
    // The second argument of Boot overrides settings as key=value strings. The clicks go through
    // the same two buttons as in the case above, so the difference in outcome comes from the
    // settings alone.
    Boot({}, {"store_url=file:///etc/passwd", "developer_url="});
    Click("MainMenuPanel/Bottom/Right/Rate");
    Click("MainMenuPanel/Bottom/Right/MoreGames");
    EXPECT_TRUE(urls->opened.empty());
    Seconds(0.1);
    auto scope = Scope();
    EXPECT_EQ(ui::Toast::Instance()->CurrentText(), "Sorry, error occurred");
}

TEST_F(MainMenuTest, GroupsFollowOrientationAndBanner) {
    Boot({}, {}, {1920, 1080, 160});
    auto scope = Scope();
    // The canvas scaler is the number of pixels to one canvas unit. The banner is reported in
    // pixels, hence 90 * scale, while the anchored positions checked below are in canvas units.
    float scale = ui::UIController::Instance()->canvasScaler();
    ads::Ads::Instance()->SetBannerState(true, false, 90 * scale);
    // The event carries just the visibility, so the height has to be set in Ads before it is
    // raised. In the other order a listener would lay out with the old height.
    services::EventHandler::OnAdBannerVisibilityChanged(true);
    // The lambda finds the object again on every call and returns its position by value, so the
    // same expression reads the landscape position first and the portrait one after the turn.
    auto pos = [&](const char* path) { return At(path)->GetComponent<engine::RectTransform>()->anchoredPosition; };
    EXPECT_NEAR(pos("MainMenuPanel/Menu").y, 95, 0.01);
    EXPECT_NEAR(pos("MainMenuPanel/Bottom").y, 340, 0.01);
    world->SetScreen({1080, 1920, 160});
    // The position is read after 0.3 seconds of running time, because SetScreen by itself is not
    // relied on to have moved the groups. The 90 unit banner is still up, and Menu goes from 95 to
    // 145.
    Seconds(0.3);
    EXPECT_NEAR(pos("MainMenuPanel/Menu").y, 145, 0.01);
}

TEST_F(MainMenuTest, FeedbackWithoutAConnectionOpensTheRetryDialog) {
    Boot();
    auto scope = Scope();
    // This is the precondition of the whole case. With a connection the feedback click need not
    // open the dialog, and the checks below would fail for an unrelated reason.
    ASSERT_FALSE(services::GameManager::Instance()->isInternetConnection());
    Click("MainMenuPanel/Top/FeedbackButton");
    ui::NoInternetConnectionUI* dialog = ui::NoInternetConnectionUI::Instance();
    ASSERT_TRUE(Shown("NoInternetConnectionPanel"));
    EXPECT_FALSE(dialog->Busy());
    EXPECT_TRUE(dialog->RetryUsable());

    // Retry puts the dialog into its busy state, in which the button cannot be used again. It
    // stays there until a connection status event arrives.
    Click("NoInternetConnectionPanel/Dialog/Buttons/PositiveButton");
    EXPECT_TRUE(dialog->Busy());
    EXPECT_FALSE(dialog->RetryUsable());
    // The test raises the status event itself, so the result does not depend on the network of the
    // machine. A negative result ends the busy state but leaves the dialog open for another try.
    services::EventHandler::InternetConnectionStatusChanged(false);
    EXPECT_FALSE(dialog->Busy());
    EXPECT_TRUE(dialog->RetryUsable());
    EXPECT_TRUE(Shown("NoInternetConnectionPanel"));

    Click("NoInternetConnectionPanel/Dialog/Buttons/PositiveButton");
    // The same button and event with a positive result close the dialog and also disable its
    // component, which the Enabled check below covers separately from the panel being hidden.
    services::EventHandler::InternetConnectionStatusChanged(true);
    EXPECT_FALSE(Shown("NoInternetConnectionPanel"));
    EXPECT_FALSE(dialog->Enabled());

    // Back closes the dialog and goes no further.
    Click("MainMenuPanel/Top/FeedbackButton");
    Back();
    EXPECT_FALSE(Shown("NoInternetConnectionPanel"));
    EXPECT_FALSE(Shown("QuitGamePanel"));
}

TEST_F(MainMenuTest, BackOnTheMenuAsksToQuitAndQuittingWritesTheStoreFirst) {
    // The process id in the file name keeps test processes running side by side from sharing one
    // store.
    std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / ("menu_quit_prefs-" + std::to_string(::getpid()) + ".json");
    // Ids can come round again, so a file left by an earlier run is deleted first. Its stored
    // sound value would otherwise change what one tap on the button does.
    std::filesystem::remove(file);
    Boot({}, {}, {1080, 1920, 420}, file);
    Back();
    ASSERT_TRUE(Shown("QuitGamePanel"));
    // A second Back belongs to the open dialog and closes it. It neither confirms the quit nor
    // opens another dialog.
    Back();
    EXPECT_FALSE(Shown("QuitGamePanel"));
    Back();
    Click("QuitGamePanel/Dialog/Buttons/NegativeButton");
    EXPECT_FALSE(Shown("QuitGamePanel"));
    EXPECT_FALSE(quit->QuitRequested());
    // One tap from the default turns the sound off, which gives the store a change that has not
    // been checked on disk yet. Quitting must then write it.
    Click("MainMenuPanel/Top/SoundButton");
    Back();
    Click("QuitGamePanel/Dialog/Buttons/PositiveButton");
    EXPECT_TRUE(quit->QuitRequested());
    // A second store object reads the file from disk, so the check cannot be satisfied by the
    // value the running game holds in memory. A missing file or key would give -1.
    engine::PreferenceStore reread(file);
    EXPECT_EQ(reread.GetInt("pref_sound", -1), 0);
}

struct SettingsTest : MenuFixture {};

TEST_F(SettingsTest, NothingStoredShowsTheDefaults) {
    Boot();
    Click("MainMenuPanel/Menu/Settings");
    EXPECT_EQ(MainPanel(), "SettingsPanel");
    EXPECT_TRUE(Toggle("CameraView/2DToggle")->IsOn());
    EXPECT_FALSE(Toggle("CameraView/3DToggle")->IsOn());
    EXPECT_TRUE(Toggle("PieceType/PieceToggle")->IsOn());
    for (const char* t : {"FastAnimationsToggle", "FastAIAnimationsToggle", "AutoThrowToggle", "AutoMoveToggle"})
        EXPECT_FALSE(Toggle(t)->IsOn()) << t;
    // Throwing has no meaning here: the switch is shown, but not usable.
    EXPECT_FALSE(Toggle("AutoThrowToggle")->IsInteractable());
}

TEST_F(SettingsTest, StoredValuesComeBackAndAnUnknownPieceTypeReadsAsPiece) {
    // One round: the two stored numbers, then the toggle each should switch on. In the first round
    // camera 2 selects 3D and piece 7, which has no toggle, falls back to Piece. In the second,
    // camera 5 falls back to 2D and piece 2 selects Pawn.
    struct Case {
        int camera, piece;
        const char* cameraOn;
        const char* pieceOn;
    };
    for (Case c : {Case{2, 7, "CameraView/3DToggle", "PieceType/PieceToggle"},
                   Case{5, 2, "CameraView/2DToggle", "PieceType/PawnToggle"},
                   Case{2, 3, "CameraView/3DToggle", "PieceType/KnobToggle"}}) {
        // Each round boots again with its own stored values. The settings screen is not opened
        // before the toggles are read, so the values must have been restored during the start-up.
        Boot([&](engine::PreferenceStore& p) {
            p.SetInt("settings_camera_view", c.camera);
            p.SetInt("settings_piece_type", c.piece);
            p.SetInt("settings_auto_move", 1);
        });
        EXPECT_TRUE(Toggle(c.cameraOn)->IsOn()) << c.camera;
        EXPECT_TRUE(Toggle(c.pieceOn)->IsOn()) << c.piece;
        EXPECT_TRUE(Toggle("AutoMoveToggle")->IsOn());
        // Restoring stores nothing: the unknown value stays as it was.
        EXPECT_EQ(prefs->GetInt("settings_piece_type", 0), c.piece);
    }
}

TEST_F(SettingsTest, FastAnimationsForceTheComputerToggleAndGiveItBack) {
    Boot();
    Click("MainMenuPanel/Menu/Settings");
    engine::Toggle* fast = Toggle("FastAnimationsToggle");
    engine::Toggle* ai = Toggle("FastAIAnimationsToggle");
    // The tick image sits two levels below the toggle object. The lambda returns its colour by
    // value on each call, so the later check sees the colour after the change and not a copy from
    // before.
    auto check = [&] { return At("SettingsPanel/ScrollView/Viewport/Content/FastAIAnimationsToggle")->Child(0)->Child(0)->GetComponent<engine::Image>()->color; };
    Click("SettingsPanel/ScrollView/Viewport/Content/FastAnimationsToggle");
    EXPECT_TRUE(fast->IsOn());
    EXPECT_TRUE(ai->IsOn());
    // Input is blocked in two places, the toggle and the click trigger on the same object. Both
    // have to be switched off here and both switched on again when the fast animations are turned
    // off.
    EXPECT_FALSE(ai->IsInteractable());
    EXPECT_FALSE(ai->Object().GetComponent<engine::ClickTrigger>()->Enabled());
    // Exact comparison is fine for these floats, since 0.5 and 0 have exact binary forms. Grey at
    // 0.5 marks the forced state and 0 the usable one.
    EXPECT_EQ(check().r, 0.5f);
    EXPECT_EQ(prefs->GetInt("settings_fast_animations", 0), 1);
    EXPECT_EQ(prefs->GetInt("settings_fast_ai_animations", -1), -1);  // forced on, not stored

    Click("SettingsPanel/ScrollView/Viewport/Content/FastAnimationsToggle");
    // Nothing is stored for the computer toggle at this point, so giving it back means off. The
    // last part of the test repeats the round trip with a stored 1.
    EXPECT_FALSE(ai->IsOn());
    EXPECT_TRUE(ai->IsInteractable());
    EXPECT_TRUE(ai->Object().GetComponent<engine::ClickTrigger>()->Enabled());
    EXPECT_EQ(check().r, 0.0f);

    Click("SettingsPanel/ScrollView/Viewport/Content/FastAIAnimationsToggle");
    EXPECT_EQ(prefs->GetInt("settings_fast_ai_animations", 0), 1);
    // Two clicks force the computer toggle on and release it again. It must end on this time,
    // where the first round trip ended off, so the value comes from the store and is not simply
    // reset or left as forced.
    Click("SettingsPanel/ScrollView/Viewport/Content/FastAnimationsToggle");
    Click("SettingsPanel/ScrollView/Viewport/Content/FastAnimationsToggle");
    EXPECT_TRUE(ai->IsOn());  // its own stored value again
}

TEST_F(SettingsTest, BackWritesTheStoreBeforeTheMenuShows) {
    std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / ("settings_back_prefs-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    Boot({}, {}, {1080, 1920, 420}, file);
    Click("MainMenuPanel/Menu/Settings");
    Click("SettingsPanel/ScrollView/Viewport/Content/CameraView/3DToggle");
    // Changing the toggle has not created the file, which shows that the write found later is made
    // by the back action and not by the click on 3DToggle.
    EXPECT_FALSE(std::filesystem::exists(file));
    // The back action shows the menu through its bound operation: a stand-in looks at the file then.
    const engine::Operation original = *engine::OperationRegistry::Find("MainMenuUI.Show");
    int storedWhenShown = -1;
    engine::OperationRegistry::Register("MainMenuUI.Show", [&](engine::GameObject& self, const engine::OperationArgs& a) {
        // Opening a new store on the file at this moment records what is on disk just as the menu
        // is about to show. A file not yet written reads as 0, a written one as 2, the value for
        // 3D.
        storedWhenShown = engine::PreferenceStore(file).GetInt("settings_camera_view", 0);
        // The call is passed on so that the menu really appears. Without it the MainPanel check at
        // the end would fail.
        original(self, a);
    });
    Click("SettingsPanel/BackButton");
    engine::OperationRegistry::Register("MainMenuUI.Show", original);
    EXPECT_EQ(storedWhenShown, 2);
    EXPECT_EQ(MainPanel(), "MainMenuPanel");
}

// Runs with the interstitial operation replaced by a counter, so a test can tell how often leaving
// a game asks for an ad without showing one. The replacement lasts from SetUp to TearDown.
struct QuitToMenuTest : MenuFixture {
    int interstitials = 0;
    // Holds a copy of the operation that was registered before. It stays empty when there was
    // none, and TearDown then removes the name instead of restoring it.
    std::optional<engine::Operation> saved;
    void SetUp() override {
        // After the start-up, which registers the ad manager's own operation.
        Boot();
        if (const engine::Operation* op = engine::OperationRegistry::Find("Ads.ShowInterstitial")) saved = *op;
        // The lambda keeps `this`, so it must not stay registered beyond the fixture's life.
        // TearDown takes it out in both of its branches.
        engine::OperationRegistry::Register("Ads.ShowInterstitial",
                                            [this](engine::GameObject&, const engine::OperationArgs&) { ++interstitials; });
    }
    void TearDown() override {
        if (saved) engine::OperationRegistry::Register("Ads.ShowInterstitial", *saved);
        else engine::OperationRegistry::Unregister("Ads.ShowInterstitial");
    }
    game::GameController* Game() {
        // The scope covers the lookup and ends on return. Reading fields through the returned
        // pointer needs no more, but a caller that triggers game logic takes a scope of its own,
        // as the one for PlayerWon does.
        auto scope = Scope();
        return game::GameController::Instance();
    }
    void StartGame() {
        app::GameSetup setup;
        setup.variant = 1;
        setup.aiSeats = {1};
        std::string error;
        // A failed ASSERT in a helper returns from the helper and not from the test. That is why
        // the first case below asserts the Running state again before it goes on.
        ASSERT_TRUE(app::StartSetupGame(*world, setup, error)) << error;
        Step();
    }
};

TEST_F(QuitToMenuTest, DuringAGameBackAsksAndLeavingClearsAndAsksForAnAd) {
    StartGame();
    ASSERT_EQ(Game()->gameState, game::GameState::Running);
    Back();
    ASSERT_TRUE(Shown("QuitToMainMenuPanel"));
    // The dialog blocks input to the board while it is open. Both ways out, leaving and staying,
    // have to clear the flag again.
    EXPECT_TRUE(Game()->IgnoreInput);
    Click("QuitToMainMenuPanel/Dialog/Buttons/PositiveButton");
    EXPECT_EQ(MainPanel(), "MainMenuPanel");
    EXPECT_EQ(Game()->gameState, game::GameState::Menu);
    EXPECT_FALSE(Game()->IgnoreInput);
    // Leaving must not keep a piece selected from the abandoned game, as the controller itself
    // lives on in the menu.
    EXPECT_EQ(Game()->currentPiece, nullptr);
    EXPECT_EQ(interstitials, 1);
}

TEST_F(QuitToMenuTest, StayingReturnsToTheGameWithInputAndAfterTheEndBackLeavesAtOnce) {
    StartGame();
    Back();
    // The first Back opened the dialog and this one closes it, which is the same as choosing to
    // stay. The case then repeats it with the negative button.
    Back();
    EXPECT_FALSE(Shown("QuitToMainMenuPanel"));
    Back();
    Click("QuitToMainMenuPanel/Dialog/Buttons/NegativeButton");
    EXPECT_FALSE(Shown("QuitToMainMenuPanel"));
    EXPECT_FALSE(Game()->IgnoreInput);
    EXPECT_EQ(MainPanel(), "GamePanel");
    {
        auto scope = Scope();
        // Once a player has won there is nothing to lose, so the single Back that follows goes
        // straight to the menu with no question in between.
        Game()->PlayerWon(0);
    }
    Step();
    Back();
    EXPECT_FALSE(Shown("QuitToMainMenuPanel"));
    EXPECT_EQ(MainPanel(), "MainMenuPanel");
    // The count covers the whole test: staying twice asked for no ad, and leaving after the end
    // asked for one.
    EXPECT_EQ(interstitials, 1);
}

struct FocusTest : MenuFixture {};

TEST_F(FocusTest, TabWalksTheMenuInReadingOrderAndReturnPresses) {
    Boot();
    std::vector<std::string> order;
    // The menu has ten stops. The eleventh press shows that the walk wraps, so FeedbackButton
    // stands both first and last in the expected list.
    for (int i = 0; i < 11; ++i) {
        Key(NavKey::Tab);
        order.push_back(Focused());
    }
    // The greyed-out Bluetooth button is passed over.
    EXPECT_EQ(order, (std::vector<std::string>{"FeedbackButton", "InfoButton", "SoundButton", "Singleplayer",
                                               "OnlineGameButton", "WifiButton", "Settings", "AndroidShare", "Rate",
                                               "MoreGames", "FeedbackButton"}));
    // Shift-tabbing from the first stop wraps the other way, to the last one.
    Key(NavKey::BackTab);
    EXPECT_EQ(Focused(), "MoreGames");
    // The arrow keys move by position on the screen and not by tab order: from MoreGames, Up goes
    // to Settings, although Rate comes directly before it in the list above.
    Key(NavKey::Up);
    EXPECT_EQ(Focused(), "Settings");
    Key(NavKey::Up);
    EXPECT_EQ(Focused(), "OnlineGameButton");
    Key(NavKey::Up);
    EXPECT_EQ(Focused(), "Singleplayer");
    Key(NavKey::Down);
    Key(NavKey::Down);
    EXPECT_EQ(Focused(), "Settings");
    Key(NavKey::Return);
    EXPECT_EQ(MainPanel(), "SettingsPanel");
    // The focus keys reach every switch that can change; Space flips the focused one.
    Key(NavKey::Tab);
    Key(NavKey::Down);
    Key(NavKey::Right);
    EXPECT_EQ(Focused(), "3DToggle");
    Key(NavKey::Space);
    EXPECT_TRUE(Toggle("CameraView/3DToggle")->IsOn());
    EXPECT_EQ(prefs->GetInt("settings_camera_view", 0), 2);
}

TEST_F(FocusTest, AnOpenDialogKeepsTheFocusAndAPointerPressHidesTheRing) {
    Boot();
    Back();
    auto* es = world->GetInstance<engine::EventSystem>();
    auto scope = Scope();
    std::vector<engine::Selectable*> reachable = es->NavigableSelectables();
    // With the quit dialog open, its two buttons are all the focus can reach. A larger number
    // would mean that the menu behind it can still be operated by keys.
    ASSERT_EQ(reachable.size(), 2u);
    Key(NavKey::Tab);
    EXPECT_EQ(Focused(), "NegativeButton");
    Key(NavKey::Right);
    EXPECT_EQ(Focused(), "PositiveButton");
    EXPECT_TRUE(es->FocusVisible());
    // Focus goes back to the negative button before Return, so the key press closes the dialog and
    // does not quit.
    Key(NavKey::Left);
    Key(NavKey::Return);
    EXPECT_FALSE(Shown("QuitGamePanel"));
    // Tab brings the focus ring back first. Without it the check after the click could pass
    // because no ring was showing anyway.
    Key(NavKey::Tab);
    Click("MainMenuPanel/Top/InfoButton");
    EXPECT_FALSE(es->FocusVisible());
    EXPECT_EQ(MainPanel(), "HelpPanel");
}

}  // namespace

namespace {

struct HelpTest : MenuFixture {};

TEST_F(HelpTest, TheHelpScrollsByWheelAndDragAndBackReturnsToTheMenu) {
    Boot();
    Click("MainMenuPanel/Top/InfoButton");
    ASSERT_EQ(MainPanel(), "HelpPanel");
    auto* content = At("HelpPanel/ScrollView/Viewport/Content")->GetComponent<engine::RectTransform>();
    engine::Vector2 middle = At("HelpPanel/ScrollView")->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    float top = content->anchoredPosition.y;
    world->GetInput().QueueMouseMove(middle);
    // A negative wheel amount moves further down the text, which raises the content's anchored y.
    // The margin of 1 in the check below keeps rounding from counting as a scroll.
    world->GetInput().QueueWheel(-3);
    Step(2);
    float wheeled = content->anchoredPosition.y;
    EXPECT_GT(wheeled, top + 1);
    world->GetInput().QueueTouch(0, middle);
    Step();
    // The finger moves up 40 pixels per frame, 400 in total. One step for each position gives the
    // scroll view a real drag over several frames instead of a single jump.
    for (int i = 1; i <= 10; ++i) {
        world->GetInput().QueueTouch(0, middle + engine::Vector2{0, 40.0f * static_cast<float>(i)});
        Step();
    }
    world->GetInput().QueueTouchEnd(0, middle + engine::Vector2{0, 400});
    Step(10);
    // The bound is well below the 400 pixels dragged, since the anchored position is in canvas
    // units and the text may also reach its end.
    EXPECT_GT(content->anchoredPosition.y, wheeled + 100);
    Click("HelpPanel/BackButton");
    EXPECT_EQ(MainPanel(), "MainMenuPanel");
}

}  // namespace

namespace {

// Checks screen rectangles for the layout tests: ShowBanner sets the scene, Controls gathers what
// can be pressed, and ExpectClear compares every pair of them and the borders of the free area.
struct MenuLayoutTest : MenuFixture {
    // Every part on the screen above the banner, and none over another but those of `mayOverlap`.
    static void ExpectClear(const std::vector<engine::GameObject*>& parts, engine::ScreenInfo screen, float banner,
                            const std::function<bool(size_t, size_t)>& mayOverlap = {}) {
        // Screen rectangles have their origin at the bottom left, so the banner takes the lowest
        // strip. A 540 x 960 screen with a 90 pixel banner leaves y from 90 up, 870 pixels high.
        // The half pixel in the checks absorbs rounding.
        engine::Rect area{0, banner, static_cast<float>(screen.width), static_cast<float>(screen.height) - banner};
        for (size_t i = 0; i < parts.size(); ++i) {
            engine::Rect r = parts[i]->GetComponent<engine::RectTransform>()->ScreenRect();
            SCOPED_TRACE(parts[i]->Name());
            EXPECT_GE(r.x, area.x - 0.5f);
            EXPECT_GE(r.y, area.y - 0.5f) << "under the banner";
            EXPECT_LE(r.x + r.width, area.x + area.width + 0.5f);
            EXPECT_LE(r.y + r.height, area.y + area.height + 0.5f);
            // Starting at i + 1 tests each pair once and never a part against itself. It also
            // means that mayOverlap is called with the smaller index first, which the chat test
            // relies on.
            for (size_t j = i + 1; j < parts.size(); ++j) {
                if (mayOverlap && mayOverlap(i, j)) continue;
                engine::Rect o = parts[j]->GetComponent<engine::RectTransform>()->ScreenRect();
                // The comparisons are strict, so parts that merely touch are clear of each other:
                // one from x 0 with width 100 and one starting at x 100 do not overlap.
                bool overlap = r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height &&
                               o.y < r.y + r.height;
                EXPECT_FALSE(overlap) << "with " << parts[j]->Name();
            }
        }
    }
    // The banner shown at this height in canvas units; its height in pixels.
    float ShowBanner(float bannerUnits) {
        // No scope is taken here, so the caller has to hold one for the Instance() lookups. Zero
        // units hide the banner, and the result is in pixels because ExpectClear works on screen
        // rectangles.
        float scale = ui::UIController::Instance()->canvasScaler();
        ads::Ads::Instance()->SetBannerState(bannerUnits > 0, false, bannerUnits * scale);
        services::EventHandler::OnAdBannerVisibilityChanged(bannerUnits > 0);
        return bannerUnits * scale;
    }
    // What takes a press under `root` now: buttons, toggles, text fields and click triggers.
    static std::vector<engine::GameObject*> Controls(engine::GameObject* root) {
        std::vector<engine::GameObject*> out;
        std::vector<engine::Selectable*> selectables;
        root->GetComponentsInChildren(selectables);
        for (engine::Selectable* s : selectables) out.push_back(&s->Object());
        std::vector<engine::ClickTrigger*> triggers;
        root->GetComponentsInChildren(triggers);
        // An object can carry both a selectable and a click trigger, as the settings toggles do.
        // Listed twice, it would be compared with itself and reported as an overlap.
        for (engine::ClickTrigger* t : triggers)
            if (std::find(out.begin(), out.end(), &t->Object()) == out.end()) out.push_back(&t->Object());
        return out;
    }
};

const engine::ScreenInfo LAYOUT_SCREENS[] = {{540, 960, 160},  {960, 540, 160},  {1080, 1920, 420},
                                             {1920, 1080, 160}, {1280, 720, 160}, {2560, 1600, 300}};

// Every button of the menu, and the title, on screen and clear of each other, without a banner and
// under banners up to the house banner's height, in both orientations, on small and large screens.
TEST_F(MenuLayoutTest, NothingOverlapsInEitherOrientationWithOrWithoutABanner) {
    for (engine::ScreenInfo screen : LAYOUT_SCREENS)
        for (float bannerUnits : {0.0f, 90.0f, 160.0f, 250.0f}) {
            // A banner a quarter of the height is a portrait phone's; landscape ones are lower.
            if (screen.width > screen.height && bannerUnits > 200) continue;
            // A new start for each combination keeps the banner and layout of the previous one out
            // of it. Six screens with four heights, less the four landscape screens at 250, make
            // 20 layouts.
            Boot({}, {}, screen);
            auto scope = Scope();
            SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " banner " +
                         std::to_string(bannerUnits));
            float banner = ShowBanner(bannerUnits);
            std::vector<engine::GameObject*> parts;
            std::vector<engine::Button*> buttons;
            At("MainMenuPanel")->GetComponentsInChildren(buttons);
            for (engine::Button* b : buttons) parts.push_back(&b->Object());
            parts.push_back(At("MainMenuPanel/Title"));
            ExpectClear(parts, screen, banner);
        }
}

// A match's seat setup with two and with four seats, a seat taken here and another by a peer: every
// control and the chat button clear of each other and above the banner; with the chat open its
// button still covers none of the screen's controls; and so in the match's game.
TEST_F(MenuLayoutTest, TheMatchSetupAndItsChatButtonCoverNothingAndClearTheBanner) {
    // Six screens, two boards and three banner heights give 36 rounds, each started afresh. The
    // trace names the combination, as a failing rectangle alone would not tell which round it came
    // from.
    for (engine::ScreenInfo screen : LAYOUT_SCREENS)
        for (int variant : {1, 12})
            for (float bannerUnits : {0.0f, 90.0f, 168.0f}) {
                Boot({}, {"ads=off"}, screen);
                SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " board " +
                             std::to_string(variant) + " banner " + std::to_string(bannerUnits));
                {
                    auto scope = Scope();
                    auto* gc = game::GameController::Instance();
                    auto* m = multiplayer::Multiplayer::Instance();
                    // The match is built by direct calls, with no connection made. The game type,
                    // technology and role are set before StartMatchSetup, and both participants
                    // are present before StartMatch.
                    gc->gameType = game::GameType::Multiplayer;
                    m->technology = multiplayer::Multiplayer::Technology::Wifi;
                    m->communicationRole = multiplayer::Multiplayer::CommunicationRole::Server;
                    ASSERT_TRUE(m->StartMatchSetup());
                    m->CreateMyParticipant("srv", "Sam");
                    m->OnParticipantConnected("ann", "Ann");
                    m->MyIdChecked = true;
                    m->OnChangeGameVariant(variant);
                    m->StartMatch();
                }
                Step(2);
                auto scope = Scope();
                auto* setup = multiplayer_ui::MultiplayerGameSetupUI::Instance();
                auto* chat = multiplayer_ui::Chat::Instance();
                ASSERT_TRUE(setup && chat && Shown("MultiplayerGameSetupPanel") && Shown("ChatPanel"));
                // Variant 12 is the four-seat board. One seat is taken here and another given to
                // the peer, so the rows appear in their taken as well as their free form.
                if (variant == 12) {
                    setup->TakeSeat(3);
                    setup->SetPlayer(1, "Ann");
                }
                float banner = ShowBanner(bannerUnits);
                std::vector<engine::GameObject*> parts = Controls(At("MultiplayerGameSetupPanel"));
                // An empty or short list would pass every overlap check without proving anything.
                // The minimum makes sure that the seat controls were really found.
                ASSERT_GE(parts.size(), variant == 12 ? 10u : 5u);
                engine::GameObject* chatButton = At("ChatPanel/ChatButton");
                parts.push_back(chatButton);
                {
                    SCOPED_TRACE("chat closed");
                    ExpectClear(parts, screen, banner);
                }
                chat->ShowChat();
                Step();
                // The open chat lies over the screen; its own controls and its button keep apart,
                // and the button stays off the screen's controls.
                std::vector<engine::GameObject*> open = Controls(At("ChatPanel/Panel"));
                ASSERT_GE(open.size(), 2u);
                // This is also the index of the chat button, which was added last. With ten screen
                // controls the button is 10 and the panel's controls start at 11, so pairs of i <
                // 10 and j > 10 are skipped while those with the button are still compared.
                size_t screenControls = parts.size() - 1;
                parts.insert(parts.end(), open.begin(), open.end());
                {
                    SCOPED_TRACE("chat open");
                    ExpectClear(parts, screen, banner, [&](size_t i, size_t j) {
                        return i < screenControls && j > screenControls;  // the open panel over the screen
                    });
                }
                // The game of the match: its buttons and the chat button.
                chat->HideChat();
                // The chat is hidden first, so the game screen is checked with the chat button
                // alone. The button is the same object as before, since the world has not been
                // restarted in this round.
                game::GameController::Instance()->StartGame();
                Step(2);
                ASSERT_TRUE(Shown("GamePanel") && Shown("ChatPanel/ChatButton"));
                std::vector<engine::GameObject*> game = Controls(At("GamePanel"));
                ASSERT_FALSE(game.empty());
                game.push_back(chatButton);
                SCOPED_TRACE("the game");
                ExpectClear(game, screen, banner);
            }
}
}  // namespace

namespace {

struct ListFocusTest : MenuFixture {};

// Under a banner the settings list of a landscape screen scrolls: the focus keys still reach its
// last switch, and the list scrolls it into view.
TEST_F(ListFocusTest, AControlScrolledOutOfViewIsReachedAndScrolledTo) {
    Boot({}, {"ads=off"}, {960, 540, 160});
    {
        auto scope = Scope();
        float scale = ui::UIController::Instance()->canvasScaler();
        // The 200 unit banner takes so much of the 540 pixel height that the settings list no
        // longer fits, which the test depends on and checks below.
        ads::Ads::Instance()->SetBannerState(true, false, 200 * scale);
        services::EventHandler::OnAdBannerVisibilityChanged(true);
    }
    Click("MainMenuPanel/Menu/Settings");
    Step();
    const std::string last = "SettingsPanel/ScrollView/Viewport/Content/AutoMoveToggle";
    // The viewport is measured once because it stays put while its content scrolls. The control's
    // rectangle is measured on every call of inView.
    engine::Rect view = At("SettingsPanel/ScrollView/Viewport")->GetComponent<engine::RectTransform>()->ScreenRect();
    auto inView = [&](const std::string& path) {
        engine::Rect r = At(path)->GetComponent<engine::RectTransform>()->ScreenRect();
        return r.y >= view.y - 0.5f && r.y + r.height <= view.y + view.height + 0.5f;
    };
    // If the last switch were visible from the start, the rest would prove nothing about
    // scrolling, so the test stops here in that case.
    ASSERT_FALSE(inView(last));
    // With nothing focused yet, stepping backwards goes to the last control of the screen.
    Key(NavKey::BackTab);
    EXPECT_EQ(Focused(), "AutoMoveToggle");
    Step();
    EXPECT_TRUE(inView(last));
    Key(NavKey::Space);
    EXPECT_EQ(prefs->GetInt("settings_auto_move", 0), 1);
    // And back up to the top of the list.
    Key(NavKey::Tab);
    // Tab wraps from the last switch to the back button, which lies outside the list. Down then
    // enters the list at its first switch, and that has to scroll the content back up.
    EXPECT_EQ(Focused(), "BackButton");
    Key(NavKey::Down);
    Step();
    EXPECT_EQ(Focused(), "2DToggle");
    EXPECT_TRUE(inView("SettingsPanel/ScrollView/Viewport/Content/CameraView/2DToggle"));
}

}  // namespace
