#pragma once

#include "ads/Ads.h"
#include "game/GameFixture.h"
#include "presentation/CameraController.h"
#include "services/GameManager.h"

// The game's scene with helpers that touch, pinch, drag the mouse and turn the wheel as a player
// would, so the camera controller is driven through the engine's input of each frame.
struct CameraFixture : GameFixture {
    engine::Camera* Cam() { return world->MainCamera(); }
    presentation::CameraController* Controller() {
        return Cam()->Object().GetComponent<presentation::CameraController>();
    }
    services::GameManager* Manager() { return world->GetInstance<services::GameManager>(); }

    // A new screen shape, with time for the screen watch to see it while nothing runs.
    void Screen(int w, int h) {
        world->SetScreen({w, h, 420});
        Seconds(0.5);
    }
    void Banner(bool visible, float pixels) {
        world->GetInstance<ads::Ads>()->SetBannerState(visible, false, pixels);
    }

    // Two fingers on a level line through `centre`, their span changing by `distance` pixels over
    // `frames` frames, then lifted.
    void Pinch(engine::Vector2 centre, float distance, int frames) {
        float from = distance >= 0 ? 100 : 100 - distance;
        auto put = [&](float span, bool end) {
            engine::Vector2 half{span / 2, 0};
            engine::Input& in = world->GetInput();
            if (end) {
                in.QueueTouchEnd(0, centre - half);
                in.QueueTouchEnd(1, centre + half);
            } else {
                in.QueueTouch(0, centre - half);
                in.QueueTouch(1, centre + half);
            }
            Frames(1);
        };
        put(from, false);
        for (int i = 1; i <= frames; ++i)
            put(from + distance * static_cast<float>(i) / static_cast<float>(frames), false);
        put(from + distance, true);
    }
    // One finger from `a` to `b` over `frames` frames, then lifted.
    void Drag(engine::Vector2 a, engine::Vector2 b, int frames) {
        world->GetInput().QueueTouch(0, a);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            world->GetInput().QueueTouch(0,
                                         a + (b - a) * (static_cast<float>(i) / static_cast<float>(frames)));
            Frames(1);
        }
        world->GetInput().QueueTouchEnd(0, b);
        Frames(1);
    }
    // The left button pressed at `a`, moved to `b` in one frame, released there.
    void MouseDrag(engine::Vector2 a, engine::Vector2 b) {
        engine::Input& in = world->GetInput();
        in.QueueMouseMove(a);
        Frames(1);
        in.QueueMouseButton(0, true, a);
        Frames(1);
        in.QueueMouseMove(b);
        Frames(1);
        in.QueueMouseButton(0, false, b);
        Frames(1);
    }
    void Wheel(float notches) {
        world->GetInput().QueueWheel(notches);
        Frames(1);
    }
};
