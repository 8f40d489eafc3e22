// A headless world with an event system and one canvas, and helpers to build widgets and to drive
// the pointer frame by frame, for the UI tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Ui.h"
#include "engine/core/World.h"

namespace uitest {

using namespace engine;

inline void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

struct UiFixture : ::testing::Test {
    World world;
    EventSystem* events = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    UiFixture() {
        // 160 dpi keeps the drag threshold at its 10 px floor; no scaler: one canvas unit per pixel.
        world.SetScreen({1080, 1920, 160});
        events = &world.CreateObject("EventSystem").AddComponent<EventSystem>();
        canvasObject = &MakeCanvas("Canvas", 0);
        canvas = canvasObject->GetComponent<Canvas>();
    }

    GameObject& MakeCanvas(const std::string& name, int sortingOrder) {
        GameObject& o = world.CreateObject(name);
        o.AddComponent<RectTransform>();
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }

    // Places an object by its bottom-left corner and size in its parent (anchors and pivot at
    // the parent's bottom left).
    static RectTransform& Place(GameObject& o, Rect r) {
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        return rt;
    }

    GameObject& Panel(GameObject& parent, const std::string& name, Rect r, bool raycastTarget = true) {
        GameObject& o = parent.AddChild(name);
        Place(o, r);
        o.AddComponent<Image>().raycastTarget = raycastTarget;
        return o;
    }

    Button& MakeButton(GameObject& parent, const std::string& name, Rect r, int& clicks) {
        GameObject& o = Panel(parent, name, r);
        auto& b = o.AddComponent<Button>();
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }

    Input& In() { return world.GetInput(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }

    void MouseDown(Vector2 p) {
        In().QueueMouseButton(0, true, p);
        Step();
    }
    void MouseMove(Vector2 p) {
        In().QueueMouseMove(p);
        Step();
    }
    void MouseUp(Vector2 p) {
        In().QueueMouseButton(0, false, p);
        Step();
    }
    void Click(Vector2 p) {
        MouseDown(p);
        MouseUp(p);
    }
    void TouchDown(Vector2 p, int finger = 0) {
        In().QueueTouch(finger, p);
        Step();
    }
    void TouchMove(Vector2 p, int finger = 0) { TouchDown(p, finger); }
    void TouchUp(Vector2 p, int finger = 0) {
        In().QueueTouchEnd(finger, p);
        Step();
    }
    void Tap(Vector2 p, int finger = 0) {
        TouchDown(p, finger);
        TouchUp(p, finger);
    }
    void Type(const std::string& text) {
        In().QueueText(text);
        Step();
    }
    void Backspace(int times = 1) {
        for (int i = 0; i < times; ++i) In().QueueBackspace();
        Step();
    }
    void Return() {
        In().QueueReturn();
        Step();
    }
    FakeTouchKeyboard& Keyboard() { return static_cast<FakeTouchKeyboard&>(world.TouchKeyboard()); }
};

}  // namespace uitest
