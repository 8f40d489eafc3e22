#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

// Asks whether to quit the application; on only while its dialog shows.
class QuitGameUI : public engine::Component {
public:
    static QuitGameUI* Instance();
    engine::GameObject* panel = nullptr;

    void Show();
    void Hide();
    // Writes the preference store, then ends the application.
    void QuitGame();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ui
