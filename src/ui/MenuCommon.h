#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/io/SceneLoader.h"

namespace ui::menu {

// The height of the visible banner in canvas units, 0 while none shows.
float BannerInset();

template <class T>
T* At(engine::GameObject* from, const char* path) {
    engine::GameObject* o = from ? from->FindPath(path) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}

// Attaches `handler` to the click of the button at `path` under `from`; false if there is none.
bool OnClick(engine::GameObject* from, const char* path, std::function<void()> handler);

// Runs an operation of a screen that may not be part of this build; false if it is not.
bool Call(engine::GameObject& self, const std::string& operation, engine::OperationArgs args = {});

// Sets the bottom-left offset of a stretched rectangle to (0, bottom), leaving its top.
void SetBottomOffset(engine::GameObject* object, float bottom);

}  // namespace ui::menu
