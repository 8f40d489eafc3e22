#pragma once

#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

// The main menu: the way into a game on this device.
class MainMenuUI : public engine::Component {
public:
    static MainMenuUI* Instance();

    engine::GameObject* panel = nullptr;

    void Show();
    // A game on this device: the variant screen comes next.
    void Singleplayer();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ui
