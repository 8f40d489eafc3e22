#pragma once

#include <string>

namespace app {

// The "mp" script command and the "errors" and "multiplayer" dump sections.
void RegisterMpCommands();

// "\n", "\r", "\t" and "\\" in a script line stand for line feed, carriage return, tab and a backslash.
std::string UnescapeScriptText(const std::string& text);

}  // namespace app
