/*
 * Reads the stored choices from services::Prefs on each call, so a change counts from the next
 * call on, and turns unknown stored numbers into 1.
 */
#include "game/GameSettings.h"

#include "services/Prefs.h"

namespace game {

bool GameSettings::FastAnimations() { return services::Prefs::Load(FAST_ANIMATIONS, false); }
bool GameSettings::FastAiAnimations() { return FastAnimations() || services::Prefs::Load(FAST_AI_ANIMATIONS, false); }
bool GameSettings::AutoMove() { return services::Prefs::Load(AUTO_MOVE, false); }

int GameSettings::CameraView() { return services::Prefs::Load(CAMERA_VIEW, 1) == 2 ? 2 : 1; }

int GameSettings::PieceType() {
    int t = services::Prefs::Load(PIECE_TYPE, 1);
    return t == 2 || t == 3 ? t : 1;
}

// With FAST_FACTOR 2 the fast scale is 0.5: a 0.2 s move takes 0.1 s.
float GameSettings::DurationScale(bool computerSeat) {
    bool fast = computerSeat ? FastAiAnimations() : FastAnimations();
    return fast ? 1.0f / FAST_FACTOR : 1.0f;
}

}  // namespace game
