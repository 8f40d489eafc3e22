#pragma once

#include <string_view>

#include "engine/core/GameObject.h"

namespace ui {

// The screens sit on the interface root; their panels are direct children of its first child, the canvas.
inline engine::GameObject* FindPanel(const engine::GameObject& screenObject, std::string_view name) {
    engine::GameObject* canvas = screenObject.Child(0);
    return canvas ? canvas->Find(name) : nullptr;
}

}  // namespace ui
