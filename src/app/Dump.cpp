/*
 * Turns the state of a world into one JSON object that scripts and tests can compare as text.
 * DumpWorld writes the clock, the screen and the visible interface tree, then runs the sections
 * that other code registered and stores each result under its key. The section list is shared by
 * the whole process, while the world is passed in, so one registration serves any number of
 * worlds. Register sections before the first dump that should show them.
 */
#include "app/Dump.h"

#include <cmath>
#include <map>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace app {

namespace {

// A vector rather than a map, because the dump keeps the order of registration. As a local static
// it is built on first use, whichever caller comes first.
std::vector<std::pair<std::string, std::function<nlohmann::ordered_json(engine::World&)>>>& Sections() {
    static std::vector<std::pair<std::string, std::function<nlohmann::ordered_json(engine::World&)>>> sections;
    return sections;
}

// Rounded so that dumps compare as text across machines.
double Round(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

// Searches depth first and parent before child, so with several canvases the first one in scene
// order wins.
engine::GameObject* FindCanvasIn(engine::GameObject& o) {
    if (o.GetComponent<engine::Canvas>()) return &o;
    for (const auto& c : o.Children())
        if (auto* found = FindCanvasIn(*c)) return found;
    return nullptr;
}

nlohmann::ordered_json DumpUi(const engine::GameObject& o) {
    nlohmann::ordered_json node = {{"name", o.Name()}};
    // An input field is asked first, so an object that has both components reports what the user
    // entered.
    if (auto* field = o.GetComponent<engine::InputField>()) node["text"] = field->Text();
    else if (auto* text = o.GetComponent<engine::Text>()) node["text"] = text->text;
    if (auto* toggle = o.GetComponent<engine::Toggle>()) node["isOn"] = toggle->IsOn();
    if (auto* s = o.GetComponent<engine::Selectable>()) node["interactable"] = s->IsInteractable();
    if (auto* g = o.GetComponent<engine::Graphic>())
        node["color"] = {Round(g->color.r), Round(g->color.g), Round(g->color.b), Round(g->color.a)};
    if (auto* r = o.GetComponent<engine::RectTransform>())
        node["anchoredPosition"] = {Round(r->anchoredPosition.x), Round(r->anchoredPosition.y)};
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    // Inactive and destroyed children are left out with everything below them. The object the walk
    // starts from is checked by DumpWorld instead.
    for (const auto& c : o.Children())
        if (c->ActiveSelf() && !c->IsDestroyed()) children.push_back(DumpUi(*c));
    node["children"] = std::move(children);
    return node;
}

}  // namespace

engine::GameObject* FindCanvasObject(engine::World& world) { return FindCanvasIn(world.Root()); }

nlohmann::ordered_json DumpWorld(engine::World& world, const std::string& path) {
    nlohmann::ordered_json out;
    out["frame"] = world.Time().FrameCount();
    // Six decimals hide the tiny errors that add up when frame times are summed:
    // 0.30000000000000004 is written as 0.3.
    out["time"] = std::round(world.Time().Time() * 1e6) / 1e6;
    out["screen"] = {world.Screen().width, world.Screen().height};
    engine::GameObject* canvas = FindCanvasObject(world);
    // An empty path means the canvas itself. A path that leads nowhere, or to an inactive object,
    // gives a null "ui" and not an error.
    engine::GameObject* from = canvas && !path.empty() ? canvas->FindPath(path) : canvas;
    out["ui"] = from && from->ActiveInHierarchy() ? DumpUi(*from) : nlohmann::ordered_json(nullptr);
    // Sections look up the game's objects without naming a world, so the scope has to be open
    // before the first one runs.
    engine::World::Scope scope(world);
    for (const auto& [key, section] : Sections()) out[key] = section(world);
    return out;
}

std::string DumpWorldLine(engine::World& world, const std::string& path) {
    // Indent -1 keeps the output on one line, so a reader can take one dump per line.
    return DumpWorld(world, path).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json DumpSection(engine::World& world, const std::string& key) {
    // The built-in keys are answered directly, which lets a script poll one value without building
    // the interface tree.
    if (key == "frame") return world.Time().FrameCount();
    if (key == "time") return std::round(world.Time().Time() * 1e6) / 1e6;
    if (key == "screen") return {world.Screen().width, world.Screen().height};
    engine::World::Scope scope(world);
    for (const auto& [k, section] : Sections())
        if (k == key) return section(world);
    return nullptr;
}

void RegisterDumpSection(const std::string& key, std::function<nlohmann::ordered_json(engine::World&)> section) {
    for (auto& [k, s] : Sections())
        if (k == key) {
            // A second registration under the same key replaces the function but keeps its place
            // in the output.
            s = std::move(section);
            return;
        }
    Sections().emplace_back(key, std::move(section));
}

}  // namespace app
