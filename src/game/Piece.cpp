/*
 * Carries out a piece's moves, capture and forfeiture on screen, and its selection ring. Move,
 * OnCaptured and Forfeiture change the piece's rule state at once, then start a coroutine that
 * only catches up visually. The move and forfeiture coroutines call the GameController when they
 * end, and the game goes on from there; the capture coroutine reports to nobody. Init stops
 * whatever is running and returns the piece to its start.
 */
#include "game/Piece.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "game/Player.h"
#include "ui/GameUI.h"

namespace game {

namespace {
constexpr engine::Vector3 CAPTURED_TARGET_UP{0, 100, 0};
constexpr engine::Vector3 CAPTURED_TARGET_DOWN{0, -100, 0};
constexpr float CAPTURE_DURATION = 0.2f;
constexpr float FORFEITURE_PAUSE = 0.6f;
constexpr engine::Color FORFEITURE_COLOR{1, 0, 0, 1};

// Squared, so ARRIVAL_EPSILON is a squared length too.
float SquaredDistance(engine::Vector3 a, engine::Vector3 b) {
    engine::Vector3 d = a - b;
    return engine::Vector3::Dot(d, d);
}

// The rise towards the viewer over a segment's progress: 0 at both ends, MAX_RISE half way.
float Rise(float progress) {
    float p = std::clamp(progress, 0.0f, 1.0f);
    // Half way, p(1 - p) is 0.25, which gives -MAX_RISE: towards the viewer is negative z.
    return -4.0f * Piece::MAX_RISE * p * (1.0f - p);
}

GameController* Controller() { return GameController::Instance(); }

// The settings' speed for a move of the seat now playing: a capture and a forfeiture belong to it.
float MoverDurationScale() {
    // Without a controller or a current player, the speed for a person's move applies.
    GameController* gc = Controller();
    Player* p = gc ? gc->CurrentPlayer() : nullptr;
    return GameSettings::DurationScale(p && p->isAI);
}
}  // namespace

void Piece::Awake() {
    mSprite = Object().GetComponent<engine::SpriteRenderer>();
    mCollider = Object().GetComponent<engine::BoxCollider>();
    // Kept because CapturedAnimation overwrites the collider; Init puts these values back.
    if (mCollider) mSceneCollider = {mCollider->size, mCollider->offset, mCollider->depth, mCollider->isTrigger};
}

engine::SpriteRenderer* Piece::Sprite() const { return mSprite; }

void Piece::SetColor(engine::Color c) const {
    if (mSprite) mSprite->color = c;
}

void Piece::ShowSelection(bool shown) {
    // Hiding a ring that was never shown builds nothing, so Init can call this on every piece.
    if (!shown && !mSelection) return;
    if (!mSelection) {
        mSelection = &Object().AddChild("Selection");
        for (const char* part : {"Edge", "Band"}) {
            auto& s = mSelection->AddChild(part).AddComponent<engine::SpriteRenderer>();
            s.shape = engine::SpriteRenderer::Shape::Ring;
            s.color = part[0] == 'E' ? SELECTION_EDGE : SELECTION_BAND;
        }
    }
    if (shown && mSprite) {
        // Sized afresh each time: the piece's style may have changed since. Both bands start under
        // the piece's edge, so that no gap shows between the piece and its ring; above the shadows
        // (two below the body) and below every piece's body, so a close neighbour covers the ring
        // rather than the ring the neighbour.
        float d = std::abs(mSprite->size.x), inner = 0.46f * d, outer = SELECTION_REACH * d, edge = 0.08f * d;
        // Both rings begin at the same inner radius, only their outer ones differ. For a piece 2
        // wide that is 0.92, and "Band" ends 0.16 inside "Edge", which leaves that rim to "Edge"
        // alone.
        auto size = [&](const char* part, float radius) {
            auto* s = mSelection->Find(part)->GetComponent<engine::SpriteRenderer>();
            s->size = {2 * radius, 2 * radius};
            s->ringWidth = radius - inner;
            s->sortingOrder = mSprite->sortingOrder - 2;
        };
        size("Edge", outer);
        size("Band", outer - edge);
    }
    mSelection->SetActive(shown);
}

bool Piece::SelectionShown() const { return mSelection && mSelection->ActiveSelf(); }

void Piece::Init() {
    ShowSelection(false);
    // A fly-off or slide of the last game (a rematch within its 0.2 s) would otherwise carry the
    // piece away from the point the rules now count it on.
    StopAllCoroutines();
    if (mCollider) {
        mCollider->size = mSceneCollider.size;
        mCollider->offset = mSceneCollider.offset;
        mCollider->depth = mSceneCollider.depth;
        mCollider->isTrigger = mSceneCollider.isTrigger;
    }
    // The object itself is not switched on here; ResumeAt and Undo do that for the pieces in play.
    active = true;
    position = oldPosition = initPosition;
    worldPosition = initWorldPosition;
    Object().SetPosition(worldPosition);
    Object().SetTag("Piece");
}

// position and worldPosition hold the end of the path from the start of the animation. With an
// empty path only position and oldPosition change; no animation runs, so no call to the controller
// follows.
void Piece::Move(const std::vector<engine::Vector3>& worldPositions, int newPosition, int capturePosition, bool sound) {
    oldPosition = position;
    position = newPosition;
    if (worldPositions.empty()) return;
    worldPosition = worldPositions.back();
    StartCoroutine(MoveAnimation(worldPositions, GameController::PIECE_MOVE_DURATION * MoverDurationScale(),
                                 capturePosition, sound));
}

engine::Routine Piece::MoveAnimation(std::vector<engine::Vector3> positions, float duration, int capturePosition,
                                      bool sound) {
    engine::World& world = GetWorld();
    engine::Vector3 start = Object().Position();
    size_t index = 0;
    engine::Vector3 target = positions[0];
    float progress = 0;
    if (sound)
        if (GameController* gc = Controller())
            gc->PlaySound(world.Rng().Range(0, 2) == 0 ? GameController::AUDIO_PIECE_MOVE_1
                                                        : GameController::AUDIO_PIECE_MOVE_2,
                          1);
    // The duration covers the whole path: 0.2 s over two points gives 0.1 s for each.
    const float segment = duration / static_cast<float>(positions.size());
    for (;;) {
        progress += world.Time().DeltaTime() / segment;
        float t = std::clamp(progress, 0.0f, 1.0f);
        engine::Vector3 at = start + (target - start) * t;
        // Height comes from the target and the rise alone. The rise is 0 again at t = 1, so the
        // arrival test below can succeed.
        at.z = target.z + Rise(t);
        Object().SetPosition(at);
        if (SquaredDistance(Object().Position(), target) < ARRIVAL_EPSILON) {
            ++index;
            if (index < positions.size()) {
                // The next segment starts from the exact point, not from the piece's slightly
                // different place, so small errors don't add up.
                start = target;
                target = positions[index];
                progress = 0;
            } else {
                if (GameController* gc = Controller()) {
                    // -1 marks a plain step, which ends the turn; after a capture the controller
                    // gets the captured point and decides how to go on.
                    if (capturePosition == -1) gc->NextPlayer();
                    else gc->HandlePieceMoveDone(*this, position, capturePosition);
                }
                co_return;
            }
        }
        co_await engine::Wait::NextFrame();
    }
}

// The piece is off the board for the rules, and loses its tag, before it starts to fly off.
void Piece::OnCaptured(bool sound) {
    active = false;
    position = -1;
    Object().SetTag("Untagged");
    StartCoroutine(CapturedAnimation(sound));
}

engine::Routine Piece::CapturedAnimation(bool sound) {
    engine::World& world = GetWorld();
    if (sound)
        if (GameController* gc = Controller()) gc->PlaySound(GameController::AUDIO_PIECE_CAPTURE, 1);
    engine::Vector3 start = Object().Position();
    engine::Vector3 target = playerId == 1 ? CAPTURED_TARGET_UP : CAPTURED_TARGET_DOWN;
    // Read once, so a change of turn during the flight doesn't alter its speed.
    const float duration = CAPTURE_DURATION * MoverDurationScale();
    float progress = 0;
    for (;;) {
        progress += world.Time().DeltaTime() / duration;
        Object().SetPosition(start + (target - start) * std::clamp(progress, 0.0f, 1.0f));
        if (SquaredDistance(Object().Position(), target) < ARRIVAL_EPSILON) break;
        co_await engine::Wait::NextFrame();
    }
    if (mCollider) {
        mCollider->isTrigger = false;
        mCollider->offset = {0, 0};
        mCollider->size = {1.978196f, 1.978197f};
        mCollider->depth = 0.6570452f;
    }
    co_await engine::Wait::NextFrame();
    Object().SetActive(false);
}

// Takes the piece out of play at once, but leaves position as it is, unlike OnCaptured. The text
// shows an empty name if the owner isn't found.
void Piece::Forfeiture(engine::Vector3 capturePosition) {
    active = false;
    if (ui::GameUI* g = ui::GameUI::Instance()) {
        GameController* gc = GameController::Instance();
        Player* owner = gc ? gc->GetPlayer(playerId) : nullptr;
        g->NameForfeitingSeat(owner ? owner->playerName : "");
        g->ShowForfeitureText();
    }
    StartCoroutine(ForfeitureAnimation(capturePosition));
}

engine::Routine Piece::ForfeitureAnimation(engine::Vector3 endPosition) {
    engine::World& world = GetWorld();
    co_await engine::Wait::NextFrame();
    SetColor(FORFEITURE_COLOR);
    engine::Vector3 start = Object().Position();
    // One scale for slide and pause: normally 0.5 s and 0.6 s, with fast animations 0.25 s and 0.3
    // s.
    const float scale = MoverDurationScale();
    float progress = 0;
    for (;;) {
        progress += world.Time().DeltaTime() / (GameController::PIECE_FORFEITURE_DURATION * scale);
        Object().SetPosition(start + (endPosition - start) * std::clamp(progress, 0.0f, 1.0f));
        if (SquaredDistance(Object().Position(), endPosition) < ARRIVAL_EPSILON) break;
        co_await engine::Wait::NextFrame();
    }
    co_await engine::Wait::Seconds(FORFEITURE_PAUSE * scale);
    if (ui::GameUI* g = ui::GameUI::Instance()) g->HideForfeitureText();
    Object().SetActive(false);
    // Called once the text and the piece are hidden, so the controller goes on with a board that
    // no longer shows them.
    if (GameController* gc = Controller()) gc->HandlePieceForfeitureDone(*this);
    co_await engine::Wait::NextFrame();
}

}  // namespace game
