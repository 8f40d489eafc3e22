/*
 * Starts the complete application world for menu tests and drives it frame by frame. Boot has to
 * run before the other helpers, since they all go through the world it creates. The input helpers
 * queue an event and step a frame, so its effect can be checked as soon as they return. The lookup
 * helpers take paths relative to the canvas.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/GameObject.h"
#include "engine/io/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/services/Services.h"
#include "engine/ui/Toggle.h"
#include "engine/core/World.h"
#include "ui/UIController.h"

// The game's own scene, headless, with recording share, URL and quit services, a preference store
// that can be given values before the start, and helpers that press what a player presses.
struct MenuFixture : ::testing::Test {
    std::unique_ptr<engine::World> world;
    std::shared_ptr<engine::PreferenceStore> prefs;
    // The three recorders are made with the fixture and not in Boot, so the test holds the same
    // objects that the world calls, and a second Boot keeps what they recorded.
    std::shared_ptr<engine::FakeTextShare> share = std::make_shared<engine::FakeTextShare>();
    std::shared_ptr<engine::FakeUrlOpener> urls = std::make_shared<engine::FakeUrlOpener>();
    std::shared_ptr<engine::FakeQuitService> quit = std::make_shared<engine::FakeQuitService>();
    static constexpr float DT = 1.0f / 60.0f;

    // Builds the world; `before` may fill the store first, as an earlier run would have.
    void Boot(const std::function<void(engine::PreferenceStore&)>& before = {}, std::vector<std::string> settings = {},
              engine::ScreenInfo screen = {1080, 1920, 420}, std::filesystem::path prefsFile = {}) {
        prefs = std::make_shared<engine::PreferenceStore>(prefsFile);
        // Runs before the world exists, so everything that reads preferences during start-up
        // already sees these values.
        if (before) before(*prefs);
        app::AppOptions options;
        options.headless = true;
        // A fixed seed makes random choices repeat from run to run.
        options.seeded = true;
        options.seed = 11;
        options.screenWidth = screen.width;
        options.screenHeight = screen.height;
        options.dpi = screen.dpi;
        options.settingOverrides = std::move(settings);
        engine::WorldServices services;
        services.prefs = prefs;
        services.textShare = share;
        services.urlOpener = urls;
        services.quit = quit;
        std::string error;
        world = app::CreateAppWorld(options, services, error);
        // A failure here leaves only Boot; the calling test goes on with a null world unless it
        // checks for fatal failures.
        ASSERT_TRUE(world) << error;
        Step();
    }

    // The world is current only while the returned object lives, so keep it in a named variable.
    engine::World::Scope Scope() { return engine::World::Scope(*world); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(DT);
    }
    // The half guards against a product just below a whole number, which the cast would cut to one
    // frame less.
    void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

    engine::GameObject* Canvas() { return world->Find("UI/Canvas"); }
    engine::GameObject* At(const std::string& path) { return Canvas()->FindPath(path); }
    // A missing object counts as hidden, so a mistyped path also gives false.
    bool Shown(const std::string& path) {
        engine::GameObject* o = At(path);
        return o && o->ActiveInHierarchy();
    }
    std::string MainPanel() {
        auto scope = Scope();
        ui::UIController* c = ui::UIController::Instance();
        return c && c->ActivePanel() ? c->ActivePanel()->Name() : "";
    }
    // A press and release with the mouse at the centre of the control, as a player clicks.
    void Click(const std::string& path) {
        engine::GameObject* o = At(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->ActiveInHierarchy()) << path;
        engine::Vector2 c = o->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        // Press and release go into separate frames, at a point worked out once before the press.
        world->GetInput().QueueMouseButton(0, true, c);
        Step();
        world->GetInput().QueueMouseButton(0, false, c);
        Step();
    }
    void Back() {
        world->GetInput().QueueEscape();
        Step();
    }
    void Key(engine::NavKey k) {
        // Return has a queue call of its own; the other keys share one.
        if (k == engine::NavKey::Return) world->GetInput().QueueReturn();
        else world->GetInput().QueueNavKey(k);
        Step();
    }
    engine::Toggle* Toggle(const std::string& name) {
        engine::GameObject* o = At("SettingsPanel/ScrollView/Viewport/Content/" + name);
        return o ? o->GetComponent<engine::Toggle>() : nullptr;
    }
    // Gives an empty string both when nothing is selected and when there is no event system.
    std::string Focused() {
        auto* es = world->GetInstance<engine::EventSystem>();
        engine::GameObject* f = es ? es->CurrentSelected() : nullptr;
        return f ? f->Name() : "";
    }
};
