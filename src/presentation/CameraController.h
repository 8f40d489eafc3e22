#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace presentation {

// Zoom (pinch, mouse wheel) and pan (one-finger drag, mouse drag) of the board camera, inside
// limits drawn from the start view that the camera set-up records; each frame the camera eases
// towards the zoom and position asked for. Orthographic cameras zoom by their size, perspective
// ones by their field of view.
class CameraController : public engine::Component {
public:
    // Settings; the scene may give each camera its own.
    float mPerspectiveZoomSpeed = 15;
    float mPerspectiveTouchZoomSensitivity = 0.1f;
    float mPerspectiveMouseZoomSensitivity = 15;
    float mMinPerspectiveFieldOfView = 20;
    float mMaxPerspectiveFieldOfViewPortrait = 150;
    float mMaxPerspectiveFieldOfViewLandscape = 150;
    float mOrthographicZoomSpeed = 15;
    float mOrthographicTouchZoomSensitivity = 0.1f;
    float mOrthographicMouseZoomSensitivity = 30;
    float mMinOrthographicSize = 20;
    float mMaxOrthographicSizePortrait = 110;
    float mMaxOrthographicSizeLandscape = 70;
    float mMoveSpeed = 15;
    float mTouchMoveSensitivity = 0.15f;
    float mMouseMoveSensitivity = 2;

    // Takes the camera's current zoom and position as the ones asked for.
    void Reset();

    // What is asked for now, for tests and automation.
    float Zoom() const { return mZoom; }
    engine::Vector2 Move() const { return mMove; }
    engine::Camera* GetCamera() const { return mCamera; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void TouchRules();
    void MouseRules();
    // The pan limits around the start position, wider the closer the view.
    void ApplyPanLimits();
    void LimitZoom();
    // The camera's zoom value in its current mode, and the start values recorded by the set-up.
    float CurrentZoom() const;
    void SetCurrentZoom(float zoom);
    float StartZoom() const;
    engine::Vector2 StartPosition() const;

    engine::Camera* mCamera = nullptr;
    float mZoom = 0;
    engine::Vector2 mMove;
    engine::Vector3 mMouseStartPos;
    engine::Vector2 mTouchZeroLastPos;
    engine::Vector2 mTouchOneLastPos;
};

}  // namespace presentation
