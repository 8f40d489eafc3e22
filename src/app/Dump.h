#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "engine/core/World.h"

namespace app {

// The object whose children the interface paths of scripts start from: the first canvas.
engine::GameObject* FindCanvasObject(engine::World& world);

// The state of a world as one JSON object: frame, time, screen, the active interface tree from the
// canvas (or from `path` under it), and every registered section.
nlohmann::ordered_json DumpWorld(engine::World& world, const std::string& path = "");

// The dump as one line of text. The last guard for texts: a byte that is not UTF-8 and slipped past
// the repair where texts enter is written as U+FFFD instead of ending the run with an exception.
std::string DumpWorldLine(engine::World& world, const std::string& path = "");

// One top-level key of the dump ("frame", "time", "screen" or a registered section); null if none.
nlohmann::ordered_json DumpSection(engine::World& world, const std::string& key);

// Adds a top-level section to every dump (for example "game" or "toast"); registered at start-up.
void RegisterDumpSection(const std::string& key, std::function<nlohmann::ordered_json(engine::World&)> section);

}  // namespace app
