#pragma once

namespace game {

// The player's choices of the settings screen, as the game reads them: at each game start (the
// camera view and the piece style) or at the moment they matter (speeds, automatic move).
struct GameSettings {
    static constexpr const char* CAMERA_VIEW = "settings_camera_view";
    static constexpr const char* PIECE_TYPE = "settings_piece_type";
    static constexpr const char* FAST_ANIMATIONS = "settings_fast_animations";
    static constexpr const char* FAST_AI_ANIMATIONS = "settings_fast_ai_animations";
    static constexpr const char* AUTO_THROW = "settings_auto_throw";
    static constexpr const char* AUTO_MOVE = "settings_auto_move";
    // How much faster the fast options make an animation or the computer's pause.
    static constexpr float FAST_FACTOR = 2.0f;
    // The pause before a person's only possible move plays itself.
    static constexpr float AUTO_MOVE_DELAY = 0.6f;

    static bool FastAnimations();
    // Fast animations imply fast computer animations.
    static bool FastAiAnimations();
    static bool AutoMove();
    // 1 flat, 2 tilted; anything else stored reads as flat.
    static int CameraView();
    // 1 piece, 2 pawn, 3 knob; anything else stored reads as piece.
    static int PieceType();
    // The factor on the duration of an animation of a move by a computer seat or by a person.
    static float DurationScale(bool computerSeat);
};

}  // namespace game
