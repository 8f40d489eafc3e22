#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

// The help screen: how to play, in a scroll view; back returns to the main menu.
class InfoUI : public engine::Component {
public:
    static InfoUI* Instance();
    engine::GameObject* panel = nullptr;

    void Show();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetScrollViewOffset();
};

}  // namespace ui
