/*
 * Lets the player pan and zoom the board with touch or mouse. Update turns input into targets
 * only, mMove for the position and mZoom for the zoom, and LateUpdate then eases the camera
 * towards them. Start values come from the GameManager and bound the panning: the further the view
 * is zoomed in, the further it may move, and at the start zoom or wider it returns to the start
 * position. Drags are turned to match the board's rotation.
 */
#include "presentation/CameraController.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "services/GameManager.h"
#include "ui/ScreenUtil.h"

namespace presentation {

namespace {

using Rotation = game::GameController::Rotation;

// Closer than this to the asked zoom (world units or degrees) counts as there.
constexpr float ZOOM_ARRIVAL = 1e-4f;

// Below the lower bound gives the lower bound, else above the upper gives the upper. Unlike
// std::clamp this is defined when the bounds cross, which the pan range does once the view is
// wider than its start.
float Limit(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// Without a GameController the board counts as unturned.
Rotation BoardRotation() {
    game::GameController* gc = game::GameController::Instance();
    return gc ? gc->BoardRotation : Rotation::None;
}

bool Landscape() {
    return ui::ScreenUtil::screenOrientation() == ui::ScreenUtil::Orientation::Landscape;
}

}  // namespace

void CameraController::Awake() {
    mCamera = Object().GetComponent<engine::Camera>();
}

void CameraController::Start() {
    Reset();
}

// Makes the present zoom and position the targets, which drops any easing under way. At the start
// zoom or wider, the next LateUpdate still heads for the start position.
void CameraController::Reset() {
    if (!mCamera) return;
    mZoom = CurrentZoom();
    engine::Vector3 p = Object().Position();
    mMove = {p.x, p.y};
}

// Size and field of view share one meaning here: larger shows more. The zoom helpers use mCamera
// unchecked, so callers test it first.
float CameraController::CurrentZoom() const {
    return mCamera->orthographic ? mCamera->orthographicSize : mCamera->fieldOfView;
}

void CameraController::SetCurrentZoom(float zoom) {
    if (mCamera->orthographic)
        mCamera->orthographicSize = zoom;
    else
        mCamera->fieldOfView = zoom;
}

// Without a GameManager the current zoom counts as the start, which makes the pan scale 1 and the
// pan range 0.
float CameraController::StartZoom() const {
    services::GameManager* gm = services::GameManager::Instance();
    if (!gm) return CurrentZoom();
    return mCamera->orthographic ? gm->cameraStartOrthographicSize : gm->cameraStartFieldOfView;
}

engine::Vector2 CameraController::StartPosition() const {
    services::GameManager* gm = services::GameManager::Instance();
    if (!gm) return {};
    return {gm->cameraOffset.x, gm->cameraOffset.y};
}

void CameraController::Update() {
    game::GameController* gc = game::GameController::Instance();
    if (gc && gc->gameState == game::GameState::Menu) {
        // The turn engine switches it on again when the next game starts.
        SetEnabled(false);
        return;
    }
    if (!mCamera) return;
    // Touch wins over the mouse, so one gesture cannot pan through both paths in a frame.
    if (GetWorld().GetInput().TouchCount() > 0)
        TouchRules();
    else
        MouseRules();
}

void CameraController::TouchRules() {
    const engine::Input& in = GetWorld().GetInput();
    if (in.TouchCount() == 1) {
        const engine::Touch& t = in.GetTouch(0);
        if (t.phase == engine::TouchPhase::Began) {
            mTouchZeroLastPos = t.position;
        } else if (t.phase == engine::TouchPhase::Moved) {
            float z0 = StartZoom();
            // Scales the drag with the zoom: at size 5 with a start size of 10, the same drag
            // moves the target half as far. The test on z0 avoids dividing by zero.
            float f = (z0 > 0 ? CurrentZoom() / z0 : 1) * mTouchMoveSensitivity;
            // Last minus current, so the camera moves against the finger and the board appears to
            // follow it.
            engine::Vector2 d = mTouchZeroLastPos - t.position;
            // The drag is in screen axes but mMove is in world axes. On a Clockwise board, d = (3,
            // 0) changes only y, by 3 * f.
            switch (BoardRotation()) {
                case Rotation::None:
                    mMove.x += d.x * f;
                    mMove.y += d.y * f;
                    break;
                case Rotation::UpsideDown:
                    mMove.x -= d.x * f;
                    mMove.y -= d.y * f;
                    break;
                case Rotation::Clockwise:
                    mMove.x -= d.y * f;
                    mMove.y += d.x * f;
                    break;
                case Rotation::Anticlockwise:
                    mMove.x += d.y * f;
                    mMove.y -= d.x * f;
                    break;
            }
            mTouchZeroLastPos = t.position;
            ApplyPanLimits();
        }
    } else if (in.TouchCount() == 2) {
        const engine::Touch& t0 = in.GetTouch(0);
        const engine::Touch& t1 = in.GetTouch(1);
        // A finger that has just landed starts from its own position, so an old one cannot make
        // the zoom jump.
        if (t0.phase == engine::TouchPhase::Began) mTouchZeroLastPos = t0.position;
        if (t1.phase == engine::TouchPhase::Began) mTouchOneLastPos = t1.position;
        float previous = engine::Vector2::Distance(mTouchZeroLastPos, mTouchOneLastPos);
        float current = engine::Vector2::Distance(t0.position, t1.position);
        mTouchZeroLastPos = t0.position;
        mTouchOneLastPos = t1.position;
        float sensitivity =
            mCamera->orthographic ? mOrthographicTouchZoomSensitivity : mPerspectiveTouchZoomSensitivity;
        // Closing fingers widen the view: a distance going from 200 to 150 adds 50 times the
        // sensitivity.
        mZoom += (previous - current) * sensitivity;
        LimitZoom();
    }
}

void CameraController::MouseRules() {
    const engine::Input& in = GetWorld().GetInput();
    engine::Vector2 pointer = in.MousePosition();
    if (in.GetMouseButtonDown(0)) {
        // The press position only tells a drag from a still click; how far to pan comes from the
        // mouse axes.
        mMouseStartPos = {pointer.x, pointer.y, 0};
    } else if (in.GetMouseButton(0) &&
               (engine::Vector2{pointer.x - mMouseStartPos.x, pointer.y - mMouseStartPos.y}).SqrMagnitude() >=
                   1e-10f) {
        float s = mMouseMoveSensitivity;
        float z0 = StartZoom();
        float f = (z0 > 0 ? CurrentZoom() / z0 : 1) * s;
        float mx = in.GetAxis("Mouse X"), my = in.GetAxis("Mouse Y");
        // As the game has always panned: the sideways part does not scale with the zoom.
        switch (BoardRotation()) {
            case Rotation::None:
                mMove.x -= mx * s;
                mMove.y -= my * f;
                break;
            case Rotation::UpsideDown:
                mMove.x += mx * s;
                mMove.y += my * f;
                break;
            // The factors belong to the world axes, not the mouse axes: x takes s and y takes f
            // even where mx and my swap.
            case Rotation::Clockwise:
                mMove.x += my * s;
                mMove.y -= mx * f;
                break;
            case Rotation::Anticlockwise:
                mMove.x -= my * s;
                mMove.y += mx * f;
                break;
        }
        ApplyPanLimits();
    }
    // Separate from the drag test, so scrolling also works while panning. A positive value zooms
    // in.
    if (float w = in.GetAxis("Mouse ScrollWheel"); w != 0) {
        mZoom -= w * (mCamera->orthographic ? mOrthographicMouseZoomSensitivity
                                            : mPerspectiveMouseZoomSensitivity);
        LimitZoom();
    }
}

// Limits the target, not the eased value, so the camera glides up to a bound. The upper bound
// depends on the screen's orientation.
void CameraController::LimitZoom() {
    bool landscape = Landscape();
    if (mCamera->orthographic)
        mZoom = Limit(mZoom, mMinOrthographicSize,
                      landscape ? mMaxOrthographicSizeLandscape : mMaxOrthographicSizePortrait);
    else
        mZoom = Limit(mZoom, mMinPerspectiveFieldOfView,
                      landscape ? mMaxPerspectiveFieldOfViewLandscape : mMaxPerspectiveFieldOfViewPortrait);
}

// With a start size of 10 and a current size of 7, the range is 6 either side of the start
// position. Wider than the start, the range is negative and Limit returns one of the crossed
// bounds; LateUpdate replaces that with the start position as long as the eased zoom is still at
// or beyond the start.
void CameraController::ApplyPanLimits() {
    float range = 2 * (StartZoom() - CurrentZoom());
    engine::Vector2 o = StartPosition();
    mMove.x = Limit(mMove.x, o.x - range, o.x + range);
    mMove.y = Limit(mMove.y, o.y - range, o.y + range);
}

void CameraController::LateUpdate() {
    if (!mCamera) return;
    float dt = GetWorld().Time().DeltaTime();
    float z0 = StartZoom();
    engine::Vector2 o = StartPosition();

    float speed = mCamera->orthographic ? mOrthographicZoomSpeed : mPerspectiveZoomSpeed;
    // The clamp keeps a long frame from overshooting: 0.1 s at speed 5 covers half the remaining
    // way, while 0.5 s would give 2.5 and lands on the target.
    float t = engine::Clamp01(dt * speed);
    float z = CurrentZoom();
    z += (mZoom - z) * t;
    // Easing alone would stop a rounding step short of the target, and a view zoomed back to
    // exactly its start size would then never return to its start position.
    if (std::abs(mZoom - z) < ZOOM_ARRIVAL) z = mZoom;
    SetCurrentZoom(z);
    // Forgets the pan once the view is back at its start size, so the next zoom in begins from the
    // start position.
    if (z >= z0) mMove = o;

    engine::Vector2 target = z < z0 ? mMove : o;
    t = engine::Clamp01(dt * mMoveSpeed);
    engine::Vector3 p = Object().Position();
    // Only x and y are eased; the camera keeps its depth.
    p.x += (target.x - p.x) * t;
    p.y += (target.y - p.y) * t;
    Object().SetPosition(p);
}

}  // namespace presentation
