// The event system: which widget a press goes to, when a release is a click, drags, touches,
// canvases and the pointer-over-UI query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/test_ui_fixture.h"

using namespace engine;

namespace {

// Counters that the buttons made by MakeButton raise. GoogleTest builds a new fixture for each
// test, so they start at 0.
struct ClickRoutingTest : uitest::UiFixture {
    int clicks = 0;
    int otherClicks = 0;
};

// The cover overlaps the button at (200, 150). As a raycast target it is the topmost hit and has
// no handler to pass the press to; otherwise the hit test looks through it to the button.
TEST_F(ClickRoutingTest, AnOverlappingImageBlocksTheButtonOnlyAsARaycastTarget) {
    struct Case {
        bool raycastTarget;
        int expectedClicks;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.raycastTarget ? "raycast target" : "not a raycast target");
        // Both rounds share one fixture, so the count has to start again.
        clicks = 0;
        GameObject& root = canvasObject->AddChild("Root");
        MakeButton(root, "Button", {100, 100, 200, 100}, clicks);
        Panel(root, "Cover", {150, 50, 300, 300}, c.raycastTarget);  // later sibling: on top
        Click({200, 150});
        EXPECT_EQ(clicks, c.expectedClicks);
        // True in both rounds: when the cover is looked through, the button's own graphic is still
        // hit.
        EXPECT_EQ(events->IsPointerOverUI({200, 150}), true);
        // The old widgets must be gone before the next round, or the first cover would still be
        // there beside the new one.
        root.Destroy();
        Step();
    }
}

// Being unusable does not take a button out of the hit test. It still receives the press and does
// nothing with it, so the identical button below stays silent.
TEST_F(ClickRoutingTest, ANonInteractableButtonOnTopSwallowsThePress) {
    MakeButton(*canvasObject, "Below", {100, 100, 200, 100}, otherClicks);
    Button& top = MakeButton(*canvasObject, "Top", {100, 100, 200, 100}, clicks);
    top.SetInteractable(false);
    Click({200, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(top.State(), Selectable::SelectionState::Disabled);
    // The same click on the same spot now counts, which shows that the interactable flag alone
    // made the difference.
    top.SetInteractable(true);
    Click({200, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 0);
}

TEST_F(ClickRoutingTest, ANonInteractableButtonKeepsThePressFromItsParent) {
    // The row spans the full width, so (150, 150) is on both the row and the button, and (600,
    // 150) on the row only.
    GameObject& row = Panel(*canvasObject, "Row", {0, 0, 1080, 300});
    int rowClicks = 0;
    row.AddComponent<ClickTrigger>().onPointerClick.AddListener([&] { ++rowClicks; });
    Button& b = MakeButton(row, "Color", {100, 100, 200, 100}, clicks);
    // The search for a press target goes up from the hit graphic and ends at the button even
    // though it is unusable. If it went on, a greyed-out control would trigger the row around it.
    b.SetInteractable(false);
    Click({150, 150});
    EXPECT_EQ(rowClicks, 0) << "the press stops at the unusable button";
    EXPECT_EQ(clicks, 0);
    Click({600, 150});
    EXPECT_EQ(rowClicks, 1);
}

// The hit test and the press target are two steps: the first finds the topmost graphic, the second
// climbs from it to an object that handles presses.
TEST_F(ClickRoutingTest, APressOnAPartOfAButtonGoesUpToTheButton) {
    Button& b = MakeButton(*canvasObject, "Button", {100, 100, 200, 100}, clicks);
    GameObject& frame = b.Object().AddChild("Frame");  // no handler, no graphic, no rectangle
    GameObject& label = frame.AddChild("Label");
    // The frame has no rectangle, so the label is placed against the button: x from 110 to 290, y
    // from 110 to 190, which contains (150, 150).
    uitest::UiFixture::Place(label, {10, 10, 180, 80});
    label.AddComponent<Text>().text = "Play";
    EXPECT_EQ(events->RaycastTop({150, 150}), &label);
    EXPECT_EQ(events->PressTargetAt({150, 150}), &b.Object());
    Click({150, 150});
    EXPECT_EQ(clicks, 1);
}

// A click needs the release to be over the widget that took the press. Neither button gets one
// here: A took the press but not the release, and B the release but not the press.
TEST_F(ClickRoutingTest, AReleaseOverAnotherWidgetIsNoClick) {
    MakeButton(*canvasObject, "A", {100, 100, 200, 100}, clicks);
    MakeButton(*canvasObject, "B", {400, 100, 200, 100}, otherClicks);
    MouseDown({150, 150});
    MouseMove({450, 150});
    MouseUp({450, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 0);
    // Leaving and coming back before the release still clicks, as on any desktop.
    MouseDown({150, 150});
    MouseMove({450, 150});
    MouseMove({160, 150});
    MouseUp({160, 150});
    // The pointer travelled 300 px and back. Distance alone does not cancel the click here, since
    // nothing in this hierarchy handles drags.
    EXPECT_EQ(clicks, 1);
}

// Mouse and touch feed the same counter, so a press must count once for either device.
TEST_F(ClickRoutingTest, TouchAndMouseBothClick) {
    MakeButton(*canvasObject, "Button", {100, 100, 200, 100}, clicks);
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    Click({150, 150});
    EXPECT_EQ(clicks, 2);
    // Down and up within one frame.
    In().QueueMouseButton(0, true, {150, 150});
    In().QueueMouseButton(0, false, {150, 150});
    // Both events are handled in a single frame, so the button must work from the queued events in
    // order; the state at the end of the frame would show no press at all.
    Step();
    EXPECT_EQ(clicks, 3);
    // A touch that the system cancels is no click.
    TouchDown({150, 150});
    In().QueueTouchEnd(0, {150, 150}, true);
    Step();
    EXPECT_EQ(clicks, 3);
}

// While the first finger is down, a second one is ignored even on a button. The role of pointer
// becomes free when the first finger lifts, not when the second does.
TEST_F(ClickRoutingTest, OnlyTheFirstFingerIsThePointer) {
    MakeButton(*canvasObject, "Button", {100, 100, 200, 100}, clicks);
    TouchDown({900, 1500}, 1);  // on no widget: it holds the board, say
    Tap({150, 150}, 2);
    EXPECT_EQ(clicks, 0);
    TouchUp({900, 1500}, 1);
    // A frame passes with no finger on the screen before the next tap, which then counts.
    Step();
    Tap({150, 150}, 3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ClickRoutingTest, HiddenOrDisabledWidgetsAreNotHit) {
    MakeButton(*canvasObject, "Below", {100, 100, 200, 100}, otherClicks);
    // The panel is a later sibling that covers the whole canvas, so it takes the press from the
    // button whenever it counts as present.
    GameObject& panel = Panel(*canvasObject, "Panel", {0, 0, 1080, 1920});
    panel.SetActive(false);
    Click({150, 150});
    EXPECT_EQ(otherClicks, 1) << "an inactive panel is not there";
    panel.SetActive(true);
    panel.GetComponent<Image>()->SetEnabled(false);
    Click({150, 150});
    EXPECT_EQ(otherClicks, 2) << "a disabled image is not drawn, so it blocks nothing";
    // With the image enabled again the panel blocks once more: the count stays at 2.
    panel.GetComponent<Image>()->SetEnabled(true);
    Click({150, 150});
    EXPECT_EQ(otherClicks, 2);
    // A disabled button lets its graphic's press go further up the hierarchy.
    panel.SetActive(false);
    Button& b = MakeButton(*canvasObject, "Disabled", {100, 100, 200, 100}, clicks);
    b.SetEnabled(false);
    Click({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 2) << "the disabled button's image still covers the one below";
}

TEST_F(ClickRoutingTest, HigherCanvasesAreOnTopAndEqualOnesByOrder) {
    struct Case {
        int firstOrder, secondOrder;
        bool firstWins;
    };
    // The higher order wins whichever canvas was made first. With equal orders, as in 2 against 2,
    // the canvas made later is on top.
    for (const Case c : {Case{5, 0, true}, Case{0, 5, false}, Case{2, 2, false}}) {
        SCOPED_TRACE(::testing::Message() << c.firstOrder << " vs " << c.secondOrder);
        int first = 0, second = 0;
        GameObject& a = MakeCanvas("First", c.firstOrder);
        GameObject& b = MakeCanvas("Second", c.secondOrder);
        MakeButton(a, "Button", {100, 100, 200, 100}, first);
        MakeButton(b, "Button", {100, 100, 200, 100}, second);
        Click({150, 150});
        EXPECT_EQ(first, c.firstWins ? 1 : 0);
        EXPECT_EQ(second, c.firstWins ? 0 : 1);
        // A disabled canvas draws nothing and so takes nothing.
        (c.firstWins ? a : b).GetComponent<Canvas>()->SetEnabled(false);
        Click({150, 150});
        // The winner had the first click and the other canvas the second. Each count is therefore
        // exactly 1, which the sum and the next check establish together.
        EXPECT_EQ(first + second, 2);
        EXPECT_EQ(c.firstWins ? second : first, 1);
        // The canvases are removed and a frame is run, so that they do not compete with those of
        // the next round.
        a.Destroy();
        b.Destroy();
        Step();
    }
}

// Pointer positions are in pixels and rectangles in units. At scale 2 the button's 100 to 150
// units cover 200 to 300 pixels, so 299 is inside and 301 outside.
TEST_F(ClickRoutingTest, HitsFollowTheCanvasScale) {
    auto& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.scaleFactor = 2;  // the canvas is 540 x 960 units
    MakeButton(*canvasObject, "Button", {100, 100, 50, 50}, clicks);
    Click({120, 120});  // unit (60, 60): left of the button
    EXPECT_EQ(clicks, 0);
    Click({220, 220});  // unit (110, 110)
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events->IsPointerOverUI({299, 299}));
    EXPECT_FALSE(events->IsPointerOverUI({301, 301}));
}

// Without an argument the query uses the current pointer, mouse or finger; before the first event
// there is none and the answer is false.
TEST_F(ClickRoutingTest, PointerOverUiFollowsTheCurrentPointer) {
    Panel(*canvasObject, "Bar", {0, 0, 1080, 200});
    EXPECT_FALSE(events->IsPointerOverUI()) << "no pointer yet";
    MouseMove({500, 100});
    EXPECT_TRUE(events->IsPointerOverUI());
    MouseMove({500, 1000});
    EXPECT_FALSE(events->IsPointerOverUI());
    TouchDown({500, 150});
    EXPECT_TRUE(events->IsPointerOverUI()) << "a finger on the screen is the pointer";
    TouchUp({500, 150});
    Step();
    // A query with an explicit point does not depend on the pointer, so it works after the finger
    // has gone.
    EXPECT_EQ(events->RaycastTop({500, 150}), canvasObject->Find("Bar"));
    EXPECT_EQ(events->RaycastTop({500, 1500}), nullptr);
}

// The event system remembers the pressed object between frames. That link must become null when
// the object is destroyed, or the later release would reach a dead widget.
TEST_F(ClickRoutingTest, ADestroyedPressedButtonIsForgotten) {
    Button& b = MakeButton(*canvasObject, "Button", {100, 100, 200, 100}, clicks);
    MouseDown({150, 150});
    EXPECT_EQ(events->PressedObject(), &b.Object());
    b.Object().Destroy();
    Step();
    EXPECT_EQ(events->PressedObject(), nullptr);
    MouseUp({150, 150});
    EXPECT_EQ(clicks, 0);
}

// The button and the trigger share one object. The trigger's listener hides it on release, before
// the click is due.
TEST_F(ClickRoutingTest, AButtonHiddenByItsOwnPressHandlerGetsNoClick) {
    Button& b = MakeButton(*canvasObject, "Button", {100, 100, 200, 100}, clicks);
    auto& trigger = b.Object().AddComponent<ClickTrigger>();
    // Pointer-up is delivered before the click, so whether the object is still active must be
    // checked again between the two.
    trigger.onPointerUp.AddListener([&] { b.Object().SetActive(false); });
    Click({150, 150});
    EXPECT_EQ(clicks, 0);
}

// ---- Click triggers and handlers sharing an object ----

struct ClickTriggerTest : uitest::UiFixture {};

// Down arrives with the press; up and click arrive together on release, in that order.
TEST_F(ClickTriggerTest, DownUpAndClickReachTheTrigger) {
    GameObject& entry = Panel(*canvasObject, "Text", {100, 100, 400, 80});
    auto& trigger = entry.AddComponent<ClickTrigger>();
    std::vector<std::string> log;
    trigger.onPointerDown.AddListener([&] { log.push_back("down"); });
    trigger.onPointerUp.AddListener([&] { log.push_back("up"); });
    trigger.onPointerClick.AddListener([&] { log.push_back("click"); });
    MouseDown({150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"down"}));
    MouseUp({150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
    log.clear();
    MouseDown({150, 150});
    // The release is far outside, yet up still goes to the object that took the press, so a
    // handler can undo what it did on down. Only the click is left out.
    MouseUp({900, 1500});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
    log.clear();
    trigger.SetEnabled(false);
    Click({150, 150});
    EXPECT_TRUE(log.empty());
}

// Handlers on one object are served side by side; none of them uses up the click.
TEST_F(ClickTriggerTest, AToggleAndATriggerOnOneObjectBothGetTheClick) {
    GameObject& row = Panel(*canvasObject, "PlayToggle", {100, 100, 100, 100});
    auto& toggle = row.AddComponent<Toggle>();
    auto& trigger = row.AddComponent<ClickTrigger>();
    int triggered = 0;
    trigger.onPointerClick.AddListener([&] { ++triggered; });
    Click({150, 150});
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(triggered, 1);
    // Made unusable: the toggle keeps its state, the trigger still runs until it is disabled too.
    toggle.SetInteractable(false);
    // An unusable toggle keeps the press from its parents, but not from another handler on its own
    // object.
    Click({150, 150});
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(triggered, 2);
    trigger.SetEnabled(false);
    Click({150, 150});
    EXPECT_EQ(triggered, 2);
}

// ---- Visual state ----

struct SelectableStateTest : uitest::UiFixture {
    int clicks = 0;
};

// Several conditions can hold at once and one state is shown: pressed comes before highlighted,
// and highlighted before selected. The steps below change one condition at a time.
TEST_F(SelectableStateTest, StateFollowsHoverPressAndSelection) {
    using S = Selectable::SelectionState;
    Button& b = MakeButton(*canvasObject, "Button", {100, 100, 200, 100}, clicks);
    b.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    auto* image = b.Object().GetComponent<Image>();
    image->color = {1, 0, 0, 1};
    EXPECT_EQ(b.State(), S::Normal);
    EXPECT_EQ(b.TargetGraphic(), image);
    MouseMove({150, 150});
    EXPECT_EQ(b.State(), S::Highlighted);
    MouseDown({150, 150});
    EXPECT_EQ(b.State(), S::Pressed);
    // The state colour multiplies the image's own: red 1 * 0.5 = 0.5, while green and blue stay 0
    // because the image has none.
    EXPECT_EQ(image->DrawColor(), (Color{0.5f, 0, 0, 1}));
    MouseMove({900, 1500});
    EXPECT_EQ(b.State(), S::Selected) << "held down outside: no longer pressed, still selected";
    MouseMove({150, 150});
    EXPECT_EQ(b.State(), S::Pressed);
    MouseUp({150, 150});
    // The button is still selected, as the next check shows, but the pointer is over it and
    // highlighting wins.
    EXPECT_EQ(b.State(), S::Highlighted);
    EXPECT_EQ(events->CurrentSelected(), &b.Object());
    Click({900, 1500});
    EXPECT_EQ(events->CurrentSelected(), nullptr) << "a press on nothing clears the selection";
    MouseMove({900, 1500});
    EXPECT_EQ(b.State(), S::Normal);
    b.SetInteractable(false);
    EXPECT_EQ(b.State(), S::Disabled);
    // The default disabled colour has red 0.78 and alpha 0.5. Its green and blue vanish against
    // the pure red image.
    EXPECT_EQ(image->DrawColor(), (Color{0.78f, 0, 0, 0.5f}));
}

// ---- Drags ----

struct DragTest : uitest::UiFixture {
    int clicks = 0;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;

    // A 400 x 300 view at (100, 100) over a 400 x 1000 list anchored at its top.
    void SetUp() override {
        // The base SetUp is not called from here, so the canvas object must already exist once the
        // fixture has been constructed.
        GameObject& view = Panel(*canvasObject, "ScrollView", {100, 100, 400, 300});
        scroll = &view.AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject& viewport = Panel(view, "Viewport", {0, 0, 400, 300});
        scroll->SetViewport(viewport.GetComponent<RectTransform>());
        GameObject& list = viewport.AddChild("Content");
        content = &list.AddComponent<RectTransform>();
        // Anchored and pivoted at the viewport's top edge: anchoredPosition.y is 0 at rest, and
        // grows up to 700 as the list moves up to show its lower part.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 1000};
        scroll->SetContent(content);
        // At rest the list reaches from screen y -600 to 400, so local 900 to 1000 is screen 300
        // to 400.
        MakeButton(list, "Item", {0, 900, 400, 100}, clicks);  // the top row, in view
    }
};

// The press lands on the item, whose button does not handle drags; the drag goes up to the scroll
// view and the button loses its click.
TEST_F(DragTest, ADragCancelsTheClickAndScrollsTheView) {
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4);
    MouseDown({200, 350});
    MouseMove({200, 450});  // 100 px up: the list follows the pointer
    EXPECT_TRUE(events->IsDragging());
    // The first 10 px are the threshold that turns a press into a drag, and they are not added to
    // the movement: 100 - 10 = 90.
    EXPECT_NEAR(content->anchoredPosition.y, 100 - 10, 1e-3) << "measured from where the drag began";
    MouseUp({200, 450});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(events->IsDragging());
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 1);
}

// The move of (5, 7) is about 8.6 px long and stays below the 10 px at which a drag begins.
TEST_F(DragTest, AMoveWithinTheThresholdIsStillAClick) {
    MouseDown({200, 350});
    MouseMove({205, 357});
    MouseUp({205, 357});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-4);
}

TEST_F(DragTest, DraggingStopsAtTheEnds) {
    struct Case {
        const char* name;
        float dy;
        float expectedY;
        float expectedNormalized;
    };
    for (const Case c : {Case{"down past the top", -500, 0, 1}, Case{"up past the bottom", 2000, 700, 0},
                         Case{"halfway", 360, 350, 0.5f}}) {
        SCOPED_TRACE(c.name);
        // The cases share one list, so each has to start from the top.
        content->anchoredPosition = {0, 0};
        TouchDown({200, 250});
        // A first move of 10.5 px crosses the threshold, so that the next one is already part of a
        // drag.
        TouchMove({200, 250 + (c.dy > 0 ? 10.0f : -10.0f) + 0.5f * (c.dy > 0 ? 1 : -1)});
        TouchMove({200, 250 + c.dy});
        TouchUp({200, 250 + c.dy});
        // For "halfway" the pointer moves 360 px, of which about 350 count, and 350 / 700 is the
        // middle. The other two overshoot and stop at 0 and 700.
        EXPECT_NEAR(content->anchoredPosition.y, c.expectedY, 1.0f);
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.expectedNormalized, 2e-3);
        EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-4) << "a vertical list does not move sideways";
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(DragTest, TheWheelScrollsTheViewUnderTheMouseWithinItsEnds) {
    std::vector<Vector2> changes;
    scroll->onValueChanged.AddListener([&](Vector2 p) { changes.push_back(p); });
    // One wheel step now moves the list 100 units, so -2 moves it 200.
    scroll->scrollSensitivity = 100;
    MouseMove({200, 250});
    In().QueueWheel(-2);  // down: the list moves up
    Step();
    EXPECT_NEAR(content->anchoredPosition.y, 200, 1e-3);
    ASSERT_EQ(changes.size(), 1u);
    // Position 1 is the top and 0 the bottom, so 200 of 700 units down the list gives about 0.714.
    EXPECT_NEAR(changes[0].y, 1 - 200.0f / 700, 1e-4);
    // 50 steps would be 5000 units; the list stops at its end, 700.
    In().QueueWheel(-50);
    Step();
    EXPECT_NEAR(content->anchoredPosition.y, 700, 1e-3);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4);
    In().QueueWheel(50);
    Step();
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
    size_t before = changes.size();
    In().QueueWheel(1);  // already at the top: nothing moves, nothing is reported
    Step();
    EXPECT_EQ(changes.size(), before);
    // Outside the view the wheel does nothing.
    MouseMove({800, 1500});
    // The list is at its top, where a step down could move it. Staying at 0 therefore shows that
    // the mouse position was respected, not that an end was reached.
    In().QueueWheel(-2);
    Step();
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
}

// The viewport clips hit testing as well as drawing: the part of a row that hangs outside must not
// take presses from what is visible there.
TEST_F(DragTest, ContentOutsideTheViewportIsNotHit) {
    int hidden = 0, behind = 0;
    GameObject& list = content->Object();
    // Screen y -100..200: its lower part hangs below the view, which starts at y 100.
    MakeButton(list, "Row", {0, 500, 400, 300}, hidden);
    // A lower canvas behind the scroll view, under the row's hidden part.
    GameObject& back = MakeCanvas("Back", -1);
    MakeButton(back, "Under", {100, 0, 400, 100}, behind);
    EXPECT_EQ(events->RaycastTop({200, 50}), back.Find("Under")) << "the row is clipped there";
    EXPECT_EQ(events->PressTargetAt({200, 150}), list.Find("Row"));
    Click({200, 50});
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(behind, 1);
    Click({200, 150});
    EXPECT_EQ(hidden, 1);
    // Scrolled to the end, the row is far above y 150: the viewport's image is hit there, and the
    // press goes to the scroll view.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_EQ(events->RaycastTop({200, 150}), list.Parent());
    EXPECT_EQ(events->PressTargetAt({200, 150}), &scroll->Object());
}

// The content offset is 700 * (1 - position): 0 gives 700 and 0.25 gives 525.
TEST_F(DragTest, NormalizedPositionMovesTheContentAndSmallContentStaysAtTheTop) {
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 700, 1e-3);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->anchoredPosition.y, 525, 1e-3);
    scroll->SetNormalizedPosition({0.3f, 2});  // clamped to the top
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
    // With 100 units of content in a view of 300 there is nothing to scroll, so the only valid
    // place is the top.
    content->sizeDelta.y = 100;  // shorter than the view
    content->anchoredPosition.y = 150;
    Step();  // brought back to rest at the top
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
    // A scroll request must not move short content away from the top either.
    scroll->Scroll(-5);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
}

// The layout group sets the content's height from its children, and the scroll view must use that
// height instead of the 1000 from SetUp.
TEST_F(DragTest, ALayoutGroupSizesTheContentForTheScrollView) {
    auto& layout = content->Object().AddComponent<VerticalLayoutGroup>();
    layout.spacing = 10;
    layout.paddingTop = 5;
    layout.paddingBottom = 5;
    // The item would be laid out as one more line, so it is removed, with a frame run to complete
    // that, before the lines are added.
    content->Object().Find("Item")->Destroy();
    Step();
    for (int i = 0; i < 10; ++i) {
        GameObject& line = content->Object().AddChild("Line" + std::to_string(i));
        auto& rt = line.AddComponent<RectTransform>();
        // The width of 50 does not last: the group stretches each line to the full 400, as the
        // last two checks show.
        rt.sizeDelta = {50, 40};
        line.AddComponent<Text>().text = "line " + std::to_string(i);
    }
    // No frame has run since the lines were added, so this call has to do the layout first. With
    // the old height of 1000 the list would end up at 700 instead of 200.
    scroll->SetVerticalNormalizedPosition(0);  // measures with the lines laid out
    // Ten lines, nine gaps between them and both paddings: 5 + 400 + 90 + 5 = 500.
    float height = 5 + 10 * 40 + 9 * 10 + 5;
    EXPECT_NEAR(content->Size().y, height, 1e-3);
    EXPECT_NEAR(content->anchoredPosition.y, height - 300, 1e-3);
    auto* last = content->Object().Find("Line9")->GetComponent<RectTransform>();
    auto* first = content->Object().Find("Line0")->GetComponent<RectTransform>();
    uitest::ExpectRect(last->ScreenRect(), {100, 105, 400, 40});  // the view's bottom is at 100
    // The list's top edge is 200 above the view's top at 400. The first line lies below the
    // padding, from 555 to 595, out of view but still with a valid rectangle.
    uitest::ExpectRect(first->CanvasRect(), {100, 400 + height - 300 - 5 - 40, 400, 40});
}

}  // namespace
