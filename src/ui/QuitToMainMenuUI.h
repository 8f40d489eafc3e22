#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

// Asks whether to leave the running game for the main menu; board input pauses while it shows.
class QuitToMainMenuUI : public engine::Component {
public:
    static constexpr int TYPE_BYE_MESSAGE = 2;

    static QuitToMainMenuUI* Instance();
    engine::GameObject* panel = nullptr;

    void Show();
    void Hide();
    void QuitToMainMenu();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ui
