#pragma once

#include <string>

namespace app {

// The "mp" script command and the "errors" and "multiplayer" dump sections.
void RegisterMpCommands();

// "\n", "\r", "\t" and "\\" in a script line stand for line feed, carriage return, tab and a backslash.
std::string UnescapeScriptText(const std::string& text);

}  // namespace app

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace app {

// The "setup" and "chat" parts of the "multiplayer" dump section; null while there is nothing.
nlohmann::ordered_json DumpMultiplayerSetup();
nlohmann::ordered_json DumpChat();
// Opens the chat, opens its keyboard and types `text` and Return into the next frame's input.
void RunChat(engine::World& world, const std::string& text);

}  // namespace app
