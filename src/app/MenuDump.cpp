#include "app/MenuDump.h"

#include "app/Dump.h"
#include "engine/EventSystem.h"
#include "engine/Toggle.h"
#include "services/Prefs.h"
#include "ui/MainMenuUI.h"
#include "ui/NoInternetConnectionUI.h"
#include "ui/SettingsUI.h"

namespace app {

namespace {
nlohmann::ordered_json DumpSettings() {
    using services::Prefs;
    using ui::SettingsUI;
    nlohmann::ordered_json stored = {{"cameraView", Prefs::Load(SettingsUI::CAMERA_VIEW, 1)},
                                     {"pieceType", Prefs::Load(SettingsUI::PIECE_TYPE, 1)},
                                     {"fastAnimations", Prefs::Load(SettingsUI::FAST_ANIMATIONS, false)},
                                     {"fastAIAnimations", Prefs::Load(SettingsUI::FAST_AI_ANIMATIONS, false)},
                                     {"autoThrow", Prefs::Load(SettingsUI::AUTO_THROW, false)},
                                     {"autoMove", Prefs::Load(SettingsUI::AUTO_MOVE, false)}};
    ui::MainMenuUI* menu = ui::MainMenuUI::Instance();
    ui::NoInternetConnectionUI* offline = ui::NoInternetConnectionUI::Instance();
    return {{"stored", stored},
            {"soundIcon", menu ? nlohmann::ordered_json(menu->SoundIconIndex() == 1 ? "off" : "on")
                               : nlohmann::ordered_json(nullptr)},
            {"noConnection",
             offline ? nlohmann::ordered_json{{"shown", offline->panel && offline->panel->ActiveInHierarchy()},
                                              {"busy", offline->Busy()},
                                              {"retryUsable", offline->RetryUsable()}}
                     : nlohmann::ordered_json(nullptr)}};
}

nlohmann::ordered_json DumpFocus(engine::World& world) {
    auto* events = world.GetInstance<engine::EventSystem>();
    engine::GameObject* canvas = FindCanvasObject(world);
    engine::GameObject* focused = events ? events->CurrentSelected() : nullptr;
    std::string path;
    for (engine::GameObject* o = focused; o && o != canvas; o = o->Parent())
        path = path.empty() ? o->Name() : o->Name() + "/" + path;
    bool shown = focused && canvas && focused->ActiveInHierarchy();
    return {{"object", shown ? nlohmann::ordered_json(path) : nlohmann::ordered_json(nullptr)},
            {"visible", events && events->FocusVisible()},
            {"reachable", events ? events->NavigableSelectables().size() : 0}};
}
}  // namespace

void RegisterMenuDumpSections() {
    RegisterDumpSection("settings", [](engine::World&) { return DumpSettings(); });
    RegisterDumpSection("focus", [](engine::World& w) { return DumpFocus(w); });
}

}  // namespace app
