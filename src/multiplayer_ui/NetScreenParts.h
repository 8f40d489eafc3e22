#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
}

// The small pieces every connection screen is made of: texts, buttons and groups found by path
// under a panel, placed for the orientation.
namespace multiplayer_ui::parts {

// Sets the text at `path` under `from`; nothing when there is none.
void SetText(engine::GameObject* from, const char* path, const std::string& text);
std::string GetText(const engine::GameObject* from, const char* path);
void SetColor(engine::GameObject* from, const char* path, engine::Color color);
// The button at `path` under `from` and its click; false when there is none.
bool OnClick(engine::GameObject* from, const char* path, std::function<void()> handler);
void SetUsable(engine::GameObject* from, const char* path, bool usable);
bool Usable(const engine::GameObject* from, const char* path);
// Places the rectangle at `path` (its anchored position and size).
void Place(engine::GameObject* from, const char* path, engine::Vector2 position, engine::Vector2 size);
bool Portrait();
// Shows `panel` as the main panel, the game in its menu state.
void ShowMain(engine::GameObject* panel);
bool MainPanelIs(const engine::GameObject* panel);

// Texts in the colours of the screens: ordinary, a warning.
inline constexpr engine::Color PLAIN{0.722f, 0.753f, 0.847f, 1};
inline constexpr engine::Color WARNING{1.0f, 0.702f, 0.278f, 1};

}  // namespace multiplayer_ui::parts
