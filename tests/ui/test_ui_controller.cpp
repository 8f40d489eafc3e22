// Canvas set-up, panel switching and the back chain.
#include <gtest/gtest.h>

#include "ads/Ads.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/SceneLoader.h"
#include "services/EventHandler.h"
#include "ui/ScreenUtil.h"
#include "ui/UIController.h"
#include "ui/UiFixture.h"

using ui::ScreenUtil;
using ui::UIController;

namespace {

// The diagonal is the pixel diagonal over the dpi: 1080x2340 is about 2577 pixels, and 2577 / 400
// gives 6.44. Two rows hold edge cases: a dpi of 0 must give a size of 0 instead of a division by
// zero, and a square screen counts as landscape.
TEST(ScreenUtilTest, MetricsAndConversions) {
    struct Case {
        engine::ScreenInfo screen;
        float diagonal;
        ScreenUtil::Orientation orientation;
        int dimension100;
    };
    const Case cases[] = {
        {{1080, 2340, 400}, 6.44f, ScreenUtil::Orientation::Portrait, 80},
        {{1600, 2560, 300}, 10.06f, ScreenUtil::Orientation::Portrait, 106},
        {{1000, 1000, 160}, 8.84f, ScreenUtil::Orientation::Landscape, 74},
        {{720, 1280, 0}, 0, ScreenUtil::Orientation::Portrait, 72},
        {{2560, 1440, 200}, 14.69f, ScreenUtil::Orientation::Landscape, 106},
    };
    for (const auto& c : cases) {
        // ScreenUtil's functions take no world argument, so each case puts its own world in scope
        // to make its screen the one measured.
        engine::World w;
        w.SetScreen(c.screen);
        engine::World::Scope scope(w);
        EXPECT_NEAR(ScreenUtil::displaySize(), c.diagonal, 0.01f) << c.screen.width;
        EXPECT_EQ(ScreenUtil::screenOrientation(), c.orientation) << c.screen.width;
        EXPECT_EQ(ScreenUtil::CalcDimension(100), c.dimension100) << c.screen.width;
    }
    engine::World w;
    w.SetScreen({1080, 1920, 480});
    engine::World::Scope scope(w);
    EXPECT_FLOAT_EQ(ScreenUtil::CalcDimension(100.0f), 80.0f);
    // CalcPixels scales by dpi / 160, so 480 dpi gives a factor of 3: 10 becomes 30 and the
    // integer overload turns 7 into 21.
    EXPECT_FLOAT_EQ(ScreenUtil::CalcPixels(10.0f), 30.0f);
    EXPECT_EQ(ScreenUtil::CalcPixels(7), 21);
    // Width over height, 1080 / 1920, so a portrait screen gives a value below 1.
    EXPECT_FLOAT_EQ(ScreenUtil::aspectRatio(), 0.5625f);
}

// The expected scale is the plain average of the width ratio and the height ratio. For 1080x2340
// against 1080x1920 that is (1 + 1.21875) / 2 = 1.109375. In the landscape row the reported
// reference stays 1556x2048 and only the divisors change places, so the long side is still divided
// by 2048.
TEST(UIControllerCanvasTest, ReferenceResolutionAndScaleByScreenClass) {
    struct Case {
        engine::ScreenInfo screen;
        engine::Vector2 reference;
        float scale;
    };
    const Case cases[] = {
        {{1080, 2340, 400}, {1080, 1920}, (1080 / 1080.0f + 2340 / 1920.0f) * 0.5f},  // phone: scene's own
        {{1600, 2560, 300}, {1556, 2048}, (1600 / 1556.0f + 2560 / 2048.0f) * 0.5f},  // tablet
        {{720, 960, 320}, {1012, 1792}, (720 / 1012.0f + 960 / 1792.0f) * 0.5f},      // small phone
        {{1000, 1600, 160}, {1080, 1920}, (1000 / 1080.0f + 1600 / 1920.0f) * 0.5f},  // side of exactly 1000
        {{2560, 1600, 300}, {1556, 2048}, (2560 / 2048.0f + 1600 / 1556.0f) * 0.5f},  // landscape tablet: axes swap
    };
    for (const auto& c : cases) {
        UiFixture ui(c.screen);
        auto& controller = ui.AddScreen<UIController>();
        EXPECT_EQ(controller.canvasReferenceResolution(), c.reference) << c.screen.width << "x" << c.screen.height;
        EXPECT_NEAR(controller.canvasScaler(), c.scale, 1e-5f);
        // The controller's own value is checked before any frame is stepped here; the canvas is
        // compared after one frame has run.
        ui.Step();
        EXPECT_NEAR(controller.canvas->ScaleFactor(), c.scale, 1e-5f) << "the canvas draws at the same scale";
    }
}

// Runs the back key against a real controller while the operations it may choose are replaced by
// recorders. The recorders do not touch any panel, so panels stay as a test set them unless the
// controller itself changes them. Tests steer the chain by assigning state, type and blocking,
// which the queries read at the moment they are called.
struct BackChain : ::testing::Test {
    UiFixture ui;
    UIController* controller = nullptr;
    std::vector<std::string> calls;
    game::GameState state = game::GameState::Menu;
    game::GameType type = game::GameType::Singleplayer;
    bool blocking = false;

    void SetUp() override {
        // Stand-ins for the screens, recording which operation the chain chose.
        for (const char* op : {"QuitToMainMenuUI.Hide", "GameRulesUI.Hide", "GameVariantUI.Show", "MainMenuUI.Show",
                               "Multiplayer.LeaveMatch", "QuitToMainMenuUI.Show", "QuitToMainMenuUI.QuitToMainMenu",
                               "FeedbackUI.Hide", "QuitGameUI.Hide", "QuitGameUI.Show"}) {
            std::string name = op;
            // The name is captured by value because the loop variable is gone when the operation
            // runs. The captured fixture pointer is why TearDown has to unregister every name
            // listed here.
            engine::OperationRegistry::Register(name, [this, name](engine::GameObject&, const engine::OperationArgs&) {
                calls.push_back(name);
            });
        }
        controller = &ui.AddScreen<UIController>();
        controller->queries.gameState = [this] { return state; };
        controller->queries.gameType = [this] { return type; };
        controller->queries.multiplayerBlockingPanelActive = [this] { return blocking; };
        // The first frame lets the controller start. Whatever it invoked while doing so is
        // dropped, so a test sees only calls caused by its own key press.
        ui.Step();
        calls.clear();
    }
    void TearDown() override {
        // Later tests in this program must not see the stand-ins.
        for (const char* op : {"QuitToMainMenuUI.Hide", "GameRulesUI.Hide", "GameVariantUI.Show", "MainMenuUI.Show",
                               "Multiplayer.LeaveMatch", "QuitToMainMenuUI.Show", "QuitToMainMenuUI.QuitToMainMenu",
                               "FeedbackUI.Hide", "QuitGameUI.Hide", "QuitGameUI.Show"})
            engine::OperationRegistry::Unregister(op);
    }
    void Show(const char* panel, bool on = true) { ui.Panel(panel)->SetActive(on); }
    // Presses back once, runs one frame and returns the last operation recorded, or an empty
    // string when none was. Clearing first keeps an earlier press from passing as the answer to
    // this one.
    std::string Back() {
        calls.clear();
        ui.world.GetInput().QueueEscape();
        ui.Step();
        return calls.empty() ? "" : calls.back();
    }
};

// Pairs of rows show the precedence: GameSetupPanel alone leads to GameVariantUI.Show, but with
// GameRulesPanel also open the rules are hidden first. Game state matters too: GamePanel asks
// through QuitToMainMenuUI.Show while running and quits directly once ended.
TEST_F(BackChain, FirstMatchingRowWins) {
    struct Case {
        std::vector<const char*> panels;
        game::GameState state;
        game::GameType type;
        std::string expected;
    };
    using game::GameState;
    using game::GameType;
    const Case cases[] = {
        {{"MainMenuPanel"}, GameState::Menu, GameType::Singleplayer, "QuitGameUI.Show"},
        {{"MainMenuPanel", "QuitGamePanel"}, GameState::Menu, GameType::Singleplayer, "QuitGameUI.Hide"},
        {{"GameSetupPanel", "GameRulesPanel"}, GameState::Menu, GameType::Singleplayer, "GameRulesUI.Hide"},
        {{"GameSetupPanel"}, GameState::Menu, GameType::Singleplayer, "GameVariantUI.Show"},
        {{"GameVariantsPanel"}, GameState::Menu, GameType::Singleplayer, "MainMenuUI.Show"},
        {{"GamePanel"}, GameState::Running, GameType::Singleplayer, "QuitToMainMenuUI.Show"},
        {{"GamePanel", "QuitToMainMenuPanel"}, GameState::Running, GameType::Singleplayer, "QuitToMainMenuUI.Hide"},
        {{"GamePanel"}, GameState::Ended, GameType::Singleplayer, "QuitToMainMenuUI.QuitToMainMenu"},
        {{"MultiplayerGameSetupPanel"}, GameState::Menu, GameType::Multiplayer, "QuitToMainMenuUI.Show"},
        {{"HelpPanel"}, GameState::Menu, GameType::Singleplayer, "MainMenuUI.Show"},
        {{"MainMenuPanel", "FeedbackPanel"}, GameState::Menu, GameType::Singleplayer, "FeedbackUI.Hide"},
    };
    for (const auto& c : cases) {
        // All cases share one controller, so panels left on by the previous row must go off first.
        // A panel newly used in a case has to be added to this list as well, or it would leak into
        // the rows after it.
        for (auto* p : {"MainMenuPanel", "GameVariantsPanel", "GameSetupPanel", "GameRulesPanel", "GamePanel",
                        "HelpPanel", "QuitGamePanel", "QuitToMainMenuPanel", "FeedbackPanel",
                        "MultiplayerGameSetupPanel"})
            Show(p, false);
        for (auto* p : c.panels) Show(p);
        state = c.state;
        type = c.type;
        EXPECT_EQ(Back(), c.expected) << c.panels.front() << (c.panels.size() > 1 ? std::string("+") + c.panels[1] : "");
    }
}

// In single player the same variants panel leads to MainMenuUI.Show; in multiplayer the controller
// deactivates the panel itself and calls none of the recorded operations.
TEST_F(BackChain, MultiplayerVariantOverlayClosesItselfAndBlockingPanelsDoNothing) {
    Show("MainMenuPanel", false);
    Show("GameVariantsPanel");
    type = game::GameType::Multiplayer;
    EXPECT_EQ(Back(), "");
    EXPECT_FALSE(ui.Panel("GameVariantsPanel")->ActiveSelf());

    Show("MainMenuPanel");
    // The main menu is active again, yet the blocking query alone is enough to swallow the key
    // press.
    blocking = true;
    EXPECT_EQ(Back(), "");
}

TEST_F(BackChain, SettingsWritesThePreferencesBeforeTheMainMenuShows) {
    // The process id keeps test processes running at the same time off each other's file. A
    // leftover is removed because the file's existence is the evidence this test relies on.
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("dotjump-back-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    auto store = std::make_shared<engine::PreferenceStore>(file);
    // Settings row on a world whose store writes a file.
    engine::WorldServices services;
    services.prefs = store;
    engine::World world(services);
    engine::World::Scope scope(world);
    world.BeginLoad();
    engine::GameObject& root = world.CreateObject("UI");
    engine::GameObject& canvas = root.AddChild("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    canvas.AddChild("MainMenuPanel").SetActive(false);
    engine::GameObject& settings = canvas.AddChild("SettingsPanel");
    bool savedBeforeMenu = false;
    // Takes over the name from the fixture's recorder and checks for the file at the moment the
    // menu is asked for, which proves the order and not just that both happened. It captures
    // locals by reference, so it must be unregistered before the test returns.
    engine::OperationRegistry::Register("MainMenuUI.Show", [&](engine::GameObject&, const engine::OperationArgs&) {
        savedBeforeMenu = std::filesystem::exists(file);
    });
    root.AddComponent<UIController>();
    world.EndLoad();
    world.Step(1.0f / 60);
    // Activated only after the first frame, so the controller's start-up cannot affect which panel
    // is open when back is pressed.
    settings.SetActive(true);
    store->SetInt("settings_camera_view", 1);
    // Start-up may already have invoked the menu operation, so the flag is reset to reflect the
    // key press alone.
    savedBeforeMenu = false;
    world.GetInput().QueueEscape();
    world.Step(1.0f / 60);
    EXPECT_TRUE(savedBeforeMenu);
    // A second store opened on the same path reads the value back from disk, independent of what
    // the first one holds in memory.
    EXPECT_EQ(engine::PreferenceStore(file).GetInt("settings_camera_view"), 1);
    engine::OperationRegistry::Unregister("MainMenuUI.Show");
    std::filesystem::remove(file);
}

TEST(UIControllerTest, StartShowsTheMainMenuAndShowPanelReplacesTheMainPanel) {
    UiFixture ui;
    auto& c = ui.AddScreen<UIController>();
    ui.Step();
    EXPECT_EQ(c.ActivePanel(), ui.Panel("MainMenuPanel"));
    EXPECT_TRUE(ui.Panel("MainMenuPanel")->ActiveSelf());
    c.ShowPanel(ui.Panel("SettingsPanel"));
    EXPECT_FALSE(ui.Panel("MainMenuPanel")->ActiveSelf());
    EXPECT_TRUE(ui.Panel("SettingsPanel")->ActiveSelf());
    // Showing the panel that is already active must leave it visible; hiding the old panel after
    // showing the new one would switch it off here.
    c.ShowPanel(ui.Panel("SettingsPanel"));
    EXPECT_TRUE(ui.Panel("SettingsPanel")->ActiveSelf());
}

TEST(UIControllerTest, BannerListenerLiftsToastAndChatAboveTheBanner) {
    UiFixture ui;
    engine::World::Scope scope(ui.world);
    auto& ads = ui.root->AddComponent<ads::Ads>();
    auto& c = ui.AddScreen<UIController>();
    ads.SetBannerState(true, false, 168);
    services::EventHandler::OnAdBannerVisibilityChanged(true);
    // The banner height is in screen pixels while the offset is in canvas units, hence the
    // division. At a scale of 1.109375, for example, 168 pixels would be about 151.4 units.
    float expected = 168 / c.canvasScaler();
    EXPECT_NEAR(ui.Panel("ToastPanel")->GetComponent<engine::RectTransform>()->OffsetMin().y, expected, 1e-4);
    EXPECT_NEAR(ui.Panel("ChatPanel")->GetComponent<engine::RectTransform>()->OffsetMin().y, expected, 1e-4);
    services::EventHandler::OnAdBannerVisibilityChanged(false);  // the argument rules, not the banner state
    EXPECT_FLOAT_EQ(ui.Panel("ToastPanel")->GetComponent<engine::RectTransform>()->OffsetMin().y, 0);
    // The offset is back at 0 from the previous event, so a listener that was still attached would
    // show up as a lifted panel after the next one.
    ui.root->GetComponent<UIController>()->SetEnabled(false);
    services::EventHandler::OnAdBannerVisibilityChanged(true);
    EXPECT_FLOAT_EQ(ui.Panel("ToastPanel")->GetComponent<engine::RectTransform>()->OffsetMin().y, 0)
        << "a disabled controller no longer listens";
}

}  // namespace
