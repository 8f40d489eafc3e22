#pragma once

#include <string>

#include "engine/core/World.h"

namespace app {

struct ScriptCommand;
class HeadlessRunner;

// Network play from scripts: the `net` sub-commands host, join, online, start, leave, autoplay
// and name (beside the HTTP ones), the `until` command and the dump's "transport" section.
bool IsNetPlayCommand(const ScriptCommand& c);
std::string CheckNetPlayCommand(const ScriptCommand& c);
bool RunNetPlayCommand(HeadlessRunner& runner, engine::World& world, const ScriptCommand& c, std::string& reason);
void RegisterNetPlayCommands();

}  // namespace app
