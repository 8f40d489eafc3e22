/*
 * Turns the state of the menus into JSON: the preference store, the two colour pickers, the
 * settings, the keyboard focus and the network-play screens. The two Register functions hand one
 * callback per section name to RegisterDumpSection. Each callback reads the world it is given or
 * the screens' Instance() objects and builds its value afresh, so a section shows the state at the
 * moment it is called. A missing screen gives null, an empty or default value, or an absent key
 * instead of an error. The JSON type keeps insertion order, so reordering the initialisers
 * reorders the output.
 */
#include "app/MenuDump.h"

#include <cmath>
#include <variant>

#include "app/Dump.h"
#include "engine/io/PreferenceStore.h"
#include "engine/core/World.h"
#include "ui/ColorPicker.h"
#include "ui/MultiplayerColorPicker.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Toggle.h"
#include "multiplayer_ui/NetJoinUI.h"
#include "multiplayer_ui/NetLobbyUI.h"
#include "multiplayer_ui/NetPlayUI.h"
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
    // Index 1 reads "off" and every other index "on"; null means there is no main menu to ask. An
    // offline screen without a panel still gives an object, with "shown" false.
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
    // Climbs from the focused object and puts each parent's name in front, stopping before the
    // canvas. A toggle "Music" in "Panel" directly under the canvas gives "Panel/Music".
    for (engine::GameObject* o = focused; o && o != canvas; o = o->Parent())
        path = path.empty() ? o->Name() : o->Name() + "/" + path;
    // Focus on an inactive object, or with no canvas found, is reported as null even though a path
    // was built above.
    bool shown = focused && canvas && focused->ActiveInHierarchy();
    return {{"object", shown ? nlohmann::ordered_json(path) : nlohmann::ordered_json(nullptr)},
            {"visible", events && events->FocusVisible()},
            {"reachable", events ? events->NavigableSelectables().size() : 0}};
}
// The connection screens: which one shows, the kept name, and what each screen says.
nlohmann::ordered_json DumpNetPlay() {
    using Json = nlohmann::ordered_json;
    using multiplayer_ui::NetJoinUI;
    using multiplayer_ui::NetLobbyUI;
    using multiplayer_ui::NetPlayUI;
    NetPlayUI* net = NetPlayUI::Instance();
    if (!net) return nullptr;
    NetLobbyUI* lobby = NetLobbyUI::Instance();
    NetJoinUI* join = NetJoinUI::Instance();
    engine::GameObject* shown = net->ShownPanel();
    // The null test comes first because a null `shown` would compare equal to a panel pointer that
    // is also null. A panel matching none of the four also gives null.
    const char* screen = !shown                                 ? nullptr
                         : shown == net->namePanel               ? "name"
                         : shown == net->choicePanel             ? "choice"
                         : lobby && shown == lobby->panel        ? "host"
                         : join && shown == join->panel          ? "join"
                                                                 : nullptr;
    auto medium = [](NetPlayUI::Medium m) { return m == NetPlayUI::Medium::Lan ? "lan" : "online"; };
    // Empty text becomes null, so a reader of the dump sees "nothing is said" as one value.
    auto text = [](const std::string& v) { return v.empty() ? Json(nullptr) : Json(v); };
    std::string name = NetPlayUI::KeptName();
    // `screen` needs the test because a JSON string cannot be built from a null character pointer.
    Json out = {{"screen", screen ? Json(screen) : Json(nullptr)},
                {"medium", medium(net->medium())},
                {"name", text(name)},
                {"nameNote", text(net->NameNote())}};
    // Without a lobby the "host" key is absent, not null; "join" below follows the same rule.
    if (lobby)
        out["host"] = {{"medium", medium(lobby->medium())},
                       {"joinWith", lobby->JoinLines()},
                       {"players", lobby->PlayerRows()},
                       {"status", text(lobby->StatusText())},
                       {"startUsable", lobby->StartUsable()},
                       {"choosingBoard", lobby->ChoosingBoard()}};
    if (join)
        out["join"] = {{"medium", medium(join->medium())},
                       {"found", join->FoundGames()},
                       {"discovering", join->Discovering()},
                       {"field", join->FieldText()},
                       {"status", text(join->StatusText())},
                       {"joinUsable", join->JoinUsable()}};
    return out;
}
}  // namespace

void RegisterMenuDumpSections() {
    RegisterDumpSection("prefs", [](engine::World& w) {
        // Starts as an object so that an empty store dumps as {} and not as null.
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        // The values are variants, so the visitor is compiled once per stored type. The key is
        // copied into `k` because a structured binding cannot be captured by reference before
        // C++20.
        for (const auto& [key, value] : w.Prefs().Entries())
            std::visit(
                [&, k = key](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // Rounding to four decimals hides the noise of widening: 0.1f becomes
                    // 0.10000000149 as a double, 1000.0000149 after scaling, then 1000 and finally
                    // 0.1. JSON has no NaN or infinity, so those become null.
                    if constexpr (std::is_same_v<V, float>)
                        out[k] = std::isfinite(v) ? nlohmann::ordered_json(std::round(static_cast<double>(v) * 1e4) / 1e4)
                                                  : nlohmann::ordered_json(nullptr);
                    else
                        out[k] = v;
                },
                value);
        return out;
    });
    RegisterDumpSection("colorPicker", [](engine::World&) {
        ui::MultiplayerColorPicker* seat = ui::MultiplayerColorPicker::Instance();
        ui::ColorPicker* free = ui::ColorPicker::Instance();
        if (!seat && !free) return nlohmann::ordered_json(nullptr);
        // If both pickers are open, the seat picker is the one reported.
        const char* open = seat && seat->IsOpen() ? "seat" : free && free->IsOpen() ? "free" : nullptr;
        auto round = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
        nlohmann::ordered_json color = nullptr;
        if (free) {
            engine::Color c = free->CurrentColor();
            // Four plain numbers in braces make a JSON array, in the order red, green, blue,
            // alpha. Without a free picker the colour stays null.
            color = {round(c.r), round(c.g), round(c.b), round(c.a)};
        }
        // Without a seat picker "selectedIndex" is null but "disabledRows" is an empty array, so
        // it can be iterated either way.
        return nlohmann::ordered_json{{"open", open ? nlohmann::ordered_json(open) : nlohmann::ordered_json(nullptr)},
                                      {"selectedIndex", seat ? nlohmann::ordered_json(seat->selectedIndex()) : nlohmann::ordered_json(nullptr)},
                                      {"disabledRows", seat ? nlohmann::ordered_json(seat->DisabledRows()) : nlohmann::ordered_json::array()},
                                      {"freeColor", color}};
    });
    RegisterDumpSection("settings", [](engine::World&) { return DumpSettings(); });
    RegisterDumpSection("focus", [](engine::World& w) { return DumpFocus(w); });
}

void RegisterNetPlayDumpSection() {
    RegisterDumpSection("netPlay", [](engine::World&) { return DumpNetPlay(); });
}

}  // namespace app
