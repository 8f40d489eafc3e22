#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

namespace ui {

// The rule options and board colours, over the seat setup screen: how four seats take turns,
// whether a capturing piece captures again, whether passing up a capture forfeits the piece.
class GameRulesUI : public engine::Component {
public:
    static constexpr const char* PREF_ALTERNATION = "prefs_players_turn_alternation";
    static constexpr const char* PREF_MULTIPLE_CAPTURE = "prefs_multiple_piece_capture_allowed";
    static constexpr const char* PREF_FORFEITURE = "prefs_passing_pieces_capture_forfeiture";
    static constexpr int ALTERNATION_MODES = 3;

    static GameRulesUI* Instance();

    engine::GameObject* panel = nullptr;

    void Show();
    void Hide();
    void LoadPrefs();
    void SetRules();
    void SavePrefs();
    void LoadColors() {}
    void PlayersTurnAlternationChange(int type);
    void MultiplePieceCaptureChange();
    void PassingPieceCaptureForfeitureChange();
    void ChangeBackgroundColor();
    void ChangeLineColor();

    // The stored mode as it is played: 1 to 3, anything else stored reads as 1.
    static int StoredAlternation();
    // Puts the colours a player chose (and only those) on the camera, the lines and the turn text;
    // run after every camera set-up of a game.
    static void ApplyStoredColors();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetScrollInset();
    engine::Toggle* ToggleAt(const char* path) const;
    void PaintSwatch(const char* row, engine::Color c) const;

    engine::GameObject* mContent = nullptr;
};

}  // namespace ui
