// The menu, settings, help and dialog panels of the game's scene have every child their screens
// look up, with the kind of widget each expects.
#include <gtest/gtest.h>

#include "app/AppWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClickTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

// Loads the game's scene headless and walks its widget tree below UI/Canvas, without running a
// frame or clicking anything. It goes panel by panel: main menu, settings and help, then the
// dialogs, each time finding an object by path or by child position and asking it for the expected
// component. A renamed path, a reordered first child or a swapped widget kind in the scene
// therefore shows up here.
TEST(MenuScene, EveryControlTheMenuScreensLookUpIsThere) {
    app::AppOptions options;
    options.headless = true;
    std::string error;
    auto world = app::CreateAppWorld(options, {}, error);
    ASSERT_TRUE(world) << error;
    engine::GameObject* canvas = world->Find("UI/Canvas");
    ASSERT_NE(canvas, nullptr);
    // Reports a missing path and still returns the null, so callers wrap the component check in an
    // if and the loop goes on to the next name. It uses EXPECT because ASSERT needs a function
    // that returns void.
    auto has = [&](const std::string& path) {
        engine::GameObject* o = canvas->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    };
    for (const char* b :
         {"Menu/Singleplayer", "Menu/Multiplayer/OnlineGameButton", "Menu/Multiplayer/BluetoothButton",
          "Menu/Multiplayer/WifiButton", "Menu/Multiplayer2", "Menu/Settings", "Top/AchievementsButton",
          "Top/LeaderboardButton", "Top/SignInButton", "Top/FeedbackButton", "Top/InfoButton", "Top/SoundButton",
          "Bottom/Left/FBLogout", "Bottom/Left/FBShare", "Bottom/Left/FBInvite", "Bottom/Right/AndroidShare",
          "Bottom/Right/Rate", "Bottom/Right/MoreGames"})
        if (auto* o = has(std::string("MainMenuPanel/") + b)) {
            EXPECT_NE(o->GetComponent<engine::Button>(), nullptr) << b;
        }
    // The icon is found by position, so a child put in front of it in the scene breaks this check
    // even if the icon itself is unchanged.
    if (auto* sound = has("MainMenuPanel/Top/SoundButton")) {
        EXPECT_NE(sound->Child(0)->GetComponent<engine::Image>(), nullptr) << "the sound icon is the first child";
    }

    for (const char* panel : {"SettingsPanel", "HelpPanel"}) {
        has(std::string(panel) + "/BackButton");
        if (auto* scroll = has(std::string(panel) + "/ScrollView")) {
            EXPECT_NE(scroll->GetComponent<engine::ScrollRect>(), nullptr) << panel;
        }
    }
    // The settings rows sit two first-child steps below the scroll view, and all the paths below
    // are relative to that object.
    engine::GameObject* content = canvas->FindPath("SettingsPanel/ScrollView")->Child(0)->Child(0);
    ASSERT_NE(content, nullptr);
    for (const char* group : {"CameraView", "PieceType"})
        EXPECT_NE(content->Find(group)->GetComponent<engine::ToggleGroup>(), nullptr) << group;
    for (const char* t : {"CameraView/2DToggle", "CameraView/3DToggle", "PieceType/PieceToggle", "PieceType/PawnToggle",
                          "PieceType/KnobToggle", "FastAnimationsToggle", "FastAIAnimationsToggle", "AutoThrowToggle",
                          "AutoMoveToggle"}) {
        engine::GameObject* o = content->FindPath(t);
        // ASSERT, because the next line dereferences the pointer; the first missing toggle ends
        // the test.
        ASSERT_NE(o, nullptr) << t;
        EXPECT_NE(o->GetComponent<engine::Toggle>(), nullptr) << t;
    }
    engine::GameObject* fastAi = content->Find("FastAIAnimationsToggle");
    EXPECT_NE(fastAi->GetComponent<engine::ClickTrigger>(), nullptr);
    EXPECT_NE(fastAi->Child(0)->Child(0)->GetComponent<engine::Image>(), nullptr);

    // Buttons are looked up below each dialog panel's first child, whatever its name. The last
    // check does rely on the name "Dialog" for the connection panel.
    for (const char* dialog : {"QuitGamePanel", "QuitToMainMenuPanel", "NoInternetConnectionPanel"}) {
        engine::GameObject* first = canvas->Find(dialog)->Child(0);
        ASSERT_NE(first, nullptr) << dialog;
        for (const char* b : {"Buttons/NegativeButton", "Buttons/PositiveButton"})
            EXPECT_NE(first->FindPath(b)->GetComponent<engine::Button>(), nullptr) << dialog << " " << b;
    }
    EXPECT_NE(has("NoInternetConnectionPanel/Dialog/Buttons/PositiveButton/Image")->GetComponent<engine::Image>(), nullptr);
}

}  // namespace
