#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class SpriteRenderer;
class BoxCollider;
}  // namespace engine

namespace game {

// One playing piece: its seat, id and points, and the three animations of what can happen to it.
class Piece : public engine::Component {
public:
    // A piece is never raised by more than this towards the viewer while it moves.
    static constexpr float MAX_RISE = 0.75f;
    static constexpr float ARRIVAL_EPSILON = 9.99999944e-11f;  // squared distance that counts as arrived

    int playerId = 0;
    int id = 0;
    int initPosition = -1;
    int position = -1;
    int oldPosition = -1;
    engine::Vector3 initWorldPosition;
    engine::Vector3 worldPosition;
    bool active = false;

    void Init();
    void Move(const std::vector<engine::Vector3>& worldPositions, int newPosition, int capturePosition, bool sound);
    void OnCaptured(bool sound);
    void Forfeiture(engine::Vector3 capturePosition);

    engine::Routine MoveAnimation(std::vector<engine::Vector3> positions, float duration, int capturePosition, bool sound);
    engine::Routine CapturedAnimation(bool sound);
    engine::Routine ForfeitureAnimation(engine::Vector3 endPosition);

    engine::SpriteRenderer* Sprite() const;
    void SetColor(engine::Color c) const;

    // The ring round the selected piece: a violet band edged dark, so that it reads on the darkest
    // and the lightest board and matches no seat's colour, close round the piece and under it.
    // Init takes it away with every other trace of the last game.
    void ShowSelection(bool shown);
    bool SelectionShown() const;
    // How far the ring reaches from the piece's centre, as a share of the piece's diameter.
    static constexpr float SELECTION_REACH = 0.74f;
    static constexpr engine::Color SELECTION_BAND{0.68f, 0.42f, 1, 1};
    static constexpr engine::Color SELECTION_EDGE{0.06f, 0.04f, 0.12f, 0.95f};

    void Awake() override;

private:
    engine::SpriteRenderer* mSprite = nullptr;
    engine::BoxCollider* mCollider = nullptr;
    engine::GameObject* mSelection = nullptr;
    // The collider as the scene made it; a capture shrinks it, and every game start gives it back.
    struct ColliderShape {
        engine::Vector2 size{1, 1};
        engine::Vector2 offset;
        float depth = 1;
        bool isTrigger = false;
    } mSceneCollider;
};

}  // namespace game
