// The game's scene loads, and every name the components look up is there.
#include <gtest/gtest.h>

#include "app/AppWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/Toast.h"
#include "ui/UIController.h"

namespace {

// Builds the game's world headless, runs one frame and then inspects the result from the outside
// in: the interface root, its canvas, the panels on it, and last the controller, toast and camera.
// The Scope stays open from before the frame to the end, so the Instance() lookups run inside it.
// ASSERT guards pointers that later checks build on, while EXPECT in the panel loop lets one run
// name every missing panel.
TEST(GameScene, LoadsWithEveryPanelTheScreensLookUp) {
    app::AppOptions options;
    options.headless = true;
    std::string error;
    auto world = app::CreateAppWorld(options, {}, error);
    ASSERT_TRUE(world) << error;
    engine::World::Scope scope(*world);
    world->Step(1.0f / 60);

    engine::GameObject* root = world->Find("UI");
    ASSERT_NE(root, nullptr);
    engine::GameObject* canvas = root->Child(0);
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->GetComponent<engine::Canvas>(), nullptr) << "the interface root's first child is the canvas";
    for (const char* panel : {"MainMenuPanel", "GameVariantsPanel", "GameSetupPanel", "GameRulesPanel", "GamePanel",
                              "SettingsPanel", "HelpPanel", "ColorPickerPanel", "ToastPanel", "QuitGamePanel",
                              "QuitToMainMenuPanel", "NoInternetConnectionPanel", "FeedbackPanel",
                              "MultiplayerGameSetupPanel", "ChatPanel"})
        EXPECT_NE(canvas->Find(panel), nullptr) << panel;
    EXPECT_NE(canvas->FindPath("ToastPanel/Toast/Text")->GetComponent<engine::Text>(), nullptr);

    ASSERT_NE(ui::UIController::Instance(), nullptr);
    // Pointers are compared, so the controller must hold this very canvas component. The next
    // check expects the main menu to be active after a single frame.
    EXPECT_EQ(ui::UIController::Instance()->canvas, canvas->GetComponent<engine::Canvas>());
    EXPECT_EQ(ui::UIController::Instance()->ActivePanel(), canvas->Find("MainMenuPanel"));
    ASSERT_NE(ui::Toast::Instance(), nullptr);
    EXPECT_EQ(ui::Toast::Instance()->panel, canvas->Find("ToastPanel"));
    ASSERT_NE(world->MainCamera(), nullptr);
    EXPECT_TRUE(world->MainCamera()->orthographic);
}

}  // namespace
