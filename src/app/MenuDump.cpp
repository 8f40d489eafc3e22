#include "app/MenuDump.h"

#include <cmath>
#include <variant>

#include "app/Dump.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "ui/ColorPicker.h"
#include "ui/MultiplayerColorPicker.h"

namespace app {

void RegisterMenuDumpSections() {
    RegisterDumpSection("prefs", [](engine::World& w) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& [key, value] : w.Prefs().Entries())
            std::visit(
                [&, k = key](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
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
        const char* open = seat && seat->IsOpen() ? "seat" : free && free->IsOpen() ? "free" : nullptr;
        auto round = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
        nlohmann::ordered_json color = nullptr;
        if (free) {
            engine::Color c = free->CurrentColor();
            color = {round(c.r), round(c.g), round(c.b), round(c.a)};
        }
        return nlohmann::ordered_json{{"open", open ? nlohmann::ordered_json(open) : nlohmann::ordered_json(nullptr)},
                                      {"selectedIndex", seat ? nlohmann::ordered_json(seat->selectedIndex()) : nlohmann::ordered_json(nullptr)},
                                      {"disabledRows", seat ? nlohmann::ordered_json(seat->DisabledRows()) : nlohmann::ordered_json::array()},
                                      {"freeColor", color}};
    });
}

}  // namespace app
