/*
 * Builds a bare interface tree by hand, without the application's scene, so that one screen
 * component can be tested by itself. The constructor makes the tree between BeginLoad and EndLoad;
 * a test then adds its component with AddScreen and steps frames. The struct is no test fixture
 * class, so a test simply creates one, with its own screen size or panel list if needed.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"

// The interface root as the game's scene has it: the root carries the screen components, its first
// child is the canvas, and the panels are the canvas's children.
struct UiFixture {
    engine::World world;
    engine::GameObject* root = nullptr;
    engine::GameObject* canvas = nullptr;

    explicit UiFixture(engine::ScreenInfo screen = {1080, 1920, 420},
                       const std::vector<std::string>& panels = {"MainMenuPanel", "GameVariantsPanel", "GameSetupPanel",
                                                                 "GameRulesPanel", "GamePanel", "SettingsPanel",
                                                                 "HelpPanel", "ToastPanel", "QuitGamePanel",
                                                                 "QuitToMainMenuPanel", "FeedbackPanel", "ChatPanel",
                                                                 "MultiplayerGameSetupPanel"}) {
        world.SetScreen(screen);
        engine::World::Scope scope(world);
        world.BeginLoad();
        root = &world.CreateObject("UI");
        canvas = &root->AddChild("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto& scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // Equal to the default screen size, so by default one canvas unit is one pixel.
        scaler.referenceResolution = {1080, 1920};
        for (const auto& name : panels) {
            engine::GameObject& p = canvas->AddChild(name);
            p.AddComponent<engine::RectTransform>();
            // Panels start hidden, so one that is active later was opened by the code under test.
            p.SetActive(false);
        }
        // Only a panel list that names ToastPanel gets the nested strip and text objects.
        if (engine::GameObject* toast = canvas->Find("ToastPanel")) {
            engine::GameObject& strip = toast->AddChild("Toast");
            strip.AddComponent<engine::RectTransform>();
            engine::GameObject& text = strip.AddChild("Text");
            text.AddComponent<engine::RectTransform>();
            text.AddComponent<engine::Text>();
        }
        world.EndLoad();
    }

    // Opens its own scope because the constructor's has ended by now. The panels already exist
    // when the component is added.
    template <class T>
    T& AddScreen() {
        engine::World::Scope scope(world);
        return root->AddComponent<T>();
    }
    engine::GameObject* Panel(const std::string& name) { return canvas->Find(name); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }
    void RunSeconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) world.Step(1.0f / 60);
    }
};
