#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/GameSettings.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

namespace ui {

// The settings screen: six options as toggles, restored from the preference store once at start
// and stored at every change.
class SettingsUI : public engine::Component {
public:
    static constexpr const char* CAMERA_VIEW = game::GameSettings::CAMERA_VIEW;
    static constexpr const char* PIECE_TYPE = game::GameSettings::PIECE_TYPE;
    static constexpr const char* FAST_ANIMATIONS = game::GameSettings::FAST_ANIMATIONS;
    static constexpr const char* FAST_AI_ANIMATIONS = game::GameSettings::FAST_AI_ANIMATIONS;
    static constexpr const char* AUTO_THROW = game::GameSettings::AUTO_THROW;
    static constexpr const char* AUTO_MOVE = game::GameSettings::AUTO_MOVE;
    static constexpr engine::Color FORCED_CHECK_COLOR{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color CHECK_COLOR{0, 0, 0, 1};

    static SettingsUI* Instance();

    engine::GameObject* panel = nullptr;
    engine::GameObject* options = nullptr;

    void Show();
    void CameraViewChange(int type);
    void PieceTypeChange(int type);
    void FastAnimationsChange();
    void FastAIAnimationsChange();
    void AutoThrowChange();
    void AutoMoveChange();

    engine::Toggle* ToggleAt(const char* path) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RestoreToggles();
    // Fast animations on: the computer toggle shows on, greyed and locked; off: as stored, usable.
    void CoupleFastAIToggle(bool fastAnimationsOn);
    void SetScrollViewOffset();
};

}  // namespace ui
