/*
 * Turns each frame's input into calls on UI components: presses, clicks, drags, wheel scrolling,
 * hovering, typing and keyboard focus. Update runs these steps in a fixed order, and only on the
 * instance registered with the world. A pointer gesture starts at the topmost graphic, climbs to
 * the nearest handler and lives in mPointer from Press through Move until Release or Cancel, which
 * both finish in EndPointer. The pointer and the keyboard share one selection and one focused text
 * field. Handlers run game code that may change the UI, so state is settled before they are called
 * or checked again afterwards.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/core/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// The nearest object from `o` upwards with an enabled press handler; that handler.
UiBehaviour* HandlerFor(GameObject* o) {
    // A disabled handler is passed over, so the press falls to the next enabled one on the object
    // or above it.
    for (; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* u = dynamic_cast<UiBehaviour*>(c.get());
                u && u->IsPointerHandler() && u->IsActiveAndEnabled())
                return u;
    return nullptr;
}

// Every enabled handler on the object, gathered before any of them runs game code.
std::vector<UiBehaviour*> HandlersOn(const GameObject& o) {
    std::vector<UiBehaviour*> out;
    for (const auto& c : o.Components())
        if (auto* u = dynamic_cast<UiBehaviour*>(c.get());
            u && u->IsPointerHandler() && u->IsActiveAndEnabled())
            out.push_back(u);
    return out;
}

ScrollRect* ScrollRectFor(GameObject* o) {
    // The search starts at the object itself, so with nested lists the innermost enabled one is
    // found.
    for (; o; o = o->Parent())
        if (auto* s = o->GetComponent<ScrollRect>(); s && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

template <class F>
void SendTo(const GameObject& o, F&& send) {
    // The enabled state is tested again before each call because an earlier handler in the list
    // may have switched a later one off.
    for (UiBehaviour* h : HandlersOn(o))
        if (h->IsActiveAndEnabled()) send(*h);
}

}  // namespace

float EventSystem::DragThreshold() const {
    // In pixels. It grows with the screen's density so that a finger may wobble by the same
    // physical distance everywhere, with a floor for low densities.
    return std::max(MIN_DRAG_THRESHOLD, GetWorld().Screen().dpi * DRAG_THRESHOLD_INCHES);
}

Graphic* EventSystem::RaycastTopGraphic(Vector2 screen) const {
    std::vector<Canvas*> canvases = Canvas::RootCanvases(GetWorld());
    std::vector<UiGraphicEntry> entries;
    // Canvases come bottom to top and entries in drawing order, so both are read backwards and the
    // first match is the topmost.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        entries.clear();
        (*c)->CollectGraphics(entries);
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            // A graphic that is no raycast target lets the pointer through to whatever lies
            // beneath it.
            if (!e->graphic->raycastTarget || !e->screenRect.Contains(screen)) continue;
            if (e->clipped && !e->clipRect.Contains(screen)) continue;
            return e->graphic;
        }
    }
    return nullptr;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) const {
    Graphic* g = RaycastTopGraphic(screen);
    return g ? &g->Object() : nullptr;
}

bool EventSystem::IsPointerOverUI() const {
    const Input& in = GetWorld().GetInput();
    if (in.TouchCount() > 0) return IsPointerOverUI(in.GetTouch(0).position);
    if (in.MousePresent()) return IsPointerOverUI(in.MousePosition());
    return false;
}

UiBehaviour* EventSystem::HandlerAt(Vector2 screen) const {
    // Only the topmost graphic and its ancestors are asked. If none of them handles presses the
    // result is null, and nothing beneath is tried, so a plain panel blocks the buttons under it.
    return HandlerFor(RaycastTop(screen));
}

GameObject* EventSystem::PressTargetAt(Vector2 screen) const {
    UiBehaviour* h = HandlerAt(screen);
    return h ? &h->Object() : nullptr;
}

GameObject* EventSystem::CurrentSelected() const {
    return mSelected ? &mSelected->Object() : nullptr;
}

void EventSystem::SetSelected(GameObject* object) {
    // An object without a Selectable clears the selection, just as null does.
    Selectable* s = object ? object->GetComponent<Selectable>() : nullptr;
    if (s == mSelected.Get()) return;
    // The edit is ended before the new selection is stored, so whatever ending it does to the
    // selection, the requested one stands.
    if (InputField* f = FocusedField(); f && f != s) f->DeactivateInputField();
    mSelected.Set(s);
}

InputField* EventSystem::FocusedField() const {
    // The stored field may have stopped editing by itself; it then counts as no focus.
    InputField* f = mFocused.Get();
    return f && f->IsFocused() ? f : nullptr;
}

void EventSystem::FocusField(InputField& field) {
    // The old field is ended while it is still the stored one. Storing the new field last keeps
    // anything the old one does on the way out from overwriting it.
    if (InputField* old = FocusedField(); old && old != &field) old->DeactivateInputField();
    mFocused.Set(&field);
    mSelected.Set(&field);
}

void EventSystem::FieldUnfocused(InputField& field) {
    // The comparison keeps a late call from a field that has already been replaced from clearing
    // the focus of the newer one.
    if (mFocused.Get() == &field) mFocused.Set(nullptr);
}

GameObject* EventSystem::PressedObject() const {
    // Once a press has become a drag its handler is dropped, so nothing counts as pressed while a
    // list is being dragged.
    return mPointer.active && mPointer.press ? &mPointer.press->Object() : nullptr;
}

bool EventSystem::IsPressing(const GameObject& object) const {
    // Turns false when the pointer slides off the pressed object and true again when it comes
    // back.
    return PressedObject() == &object && mPointer.pressInside;
}

bool EventSystem::IsHovering(const GameObject& object) const {
    return mHover && &mHover->Object() == &object;
}

void EventSystem::Awake() {
    if (EventSystem* other = GetWorld().GetInstance<EventSystem>(); other && other != this) {
        std::fprintf(stderr, "dotjump: %s: the world has an event system already; this one stays idle\n",
                     Object().Path().c_str());
        return;
    }
    GetWorld().SetInstance(this);
}

void EventSystem::OnDestroy() {
    GetWorld().ClearInstance(this);
}

void EventSystem::OnDisable() {
    // Lets go of the pressed widget without a click, since no further Update would bring the
    // release.
    if (mPointer.active) Cancel();
    mHover.Set(nullptr);
}

void EventSystem::Update() {
    // An instance that lost out in Awake still gets updates and would otherwise handle the same
    // input a second time.
    if (GetWorld().GetInstance<EventSystem>() != this) return;
    const Input& in = GetWorld().GetInput();
    // Keys first: text typed before a press that ends the edit belongs to the field. The Return
    // that ends an edit is the field's, not a press of the focused control.
    bool editing = FocusedField() != nullptr;
    ProcessKeyboard(in);
    // editing was read before the keys ran. If Return has just ended the edit, FocusedField is
    // already null here, and the same Return would go on to press the selected control.
    if (!editing && !FocusKeysClaimed()) ProcessNavigation(in);
    ProcessPointer(in);
    ProcessWheel(in);
    ProcessHover(in);
}

void EventSystem::ProcessKeyboard(const Input& in) {
    InputField* f = FocusedField();
    if (!f) return;
    // Text arrives as a whole and backspaces as a count, so they are applied in a fixed order:
    // text, backspaces, then Return.
    if (!in.TypedText().empty()) f->ProcessText(in.TypedText());
    for (int i = 0; i < in.BackspaceCount(); ++i) f->ProcessBackspace();
    if (in.ReturnDown()) f->ProcessReturn();
}

void EventSystem::ProcessPointer(const Input& in) {
    // Set when this frame's button-up ended the earlier gesture, so that the same button-up is not
    // also taken as the end of a press that starts in this frame.
    bool mouseUpUsed = false;
    if (mPointer.active && mPointer.touch) {
        // The finger is looked up by its id because its place in the list can change as others
        // come and go. A finger that has vanished counts as cancelled.
        auto it = std::find_if(in.Touches().begin(), in.Touches().end(),
                               [&](const Touch& t) { return t.fingerId == mPointer.fingerId; });
        if (it == in.Touches().end() || it->phase == TouchPhase::Canceled) {
            Cancel();
        } else {
            // Moving before releasing lets the last position count: a jump past the drag threshold
            // in the final frame becomes a drag, not a click.
            Move(it->position);
            if (it->phase == TouchPhase::Ended) Release(it->position);
        }
    } else if (mPointer.active) {
        Vector2 at = in.MousePosition();
        if (in.GetMouseButtonUp(0)) {
            Move(at);
            Release(at);
            mouseUpUsed = true;
        } else if (in.GetMouseButton(0)) {
            Move(at);
        } else {
            // The button is neither held nor released in this frame, so its release went unseen
            // and must not turn into a click.
            Cancel();
        }
    }
    // A gesture that ended above leaves the pointer free, so a new press can begin in the same
    // frame.
    if (mPointer.active) return;

    // The first finger still on the screen is the pointer; the others are not for the UI.
    for (const Touch& t : in.Touches()) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        // Only a finger that has just landed presses. One that was resting while another finger
        // was the pointer does nothing when it becomes the first, but it still keeps the mouse
        // out.
        if (t.phase == TouchPhase::Began) Press(t.position, true, t.fingerId);
        return;
    }
    // While fingers are down the mouse may be their echo; it is ignored.
    if (in.TouchCount() > 0) return;
    if (in.GetMouseButtonDown(0)) {
        Vector2 at = in.MousePosition();
        Press(at, false, 0);
        // A click within one frame: down and up arrived together.
        if (mPointer.active && in.GetMouseButtonUp(0) && !mouseUpUsed && !in.GetMouseButton(0)) Release(at);
    }
}

void EventSystem::Press(Vector2 position, bool touch, int fingerId) {
    // The focus mark belongs to keyboard use; MoveFocusAmong and ProcessNavigation turn it on
    // again.
    mFocusVisible = false;
    Graphic* hit = RaycastTopGraphic(position);
    GameObject* hitObject = hit ? &hit->Object() : nullptr;
    UiBehaviour* handler = HandlerFor(hitObject);
    GameObject* target = handler ? &handler->Object() : nullptr;

    // The edit ends before any pointer-down handler runs, so those handlers find the field already
    // closed.
    if (InputField* f = FocusedField(); f && &f->Object() != target) f->DeactivateInputField();
    // The first interactable Selectable on the target takes the selection. Pressing empty space,
    // or a control that is not interactable, clears it.
    Selectable* selected = nullptr;
    if (target)
        for (UiBehaviour* h : HandlersOn(*target))
            if (auto* s = dynamic_cast<Selectable*>(h); s && s->IsInteractable()) {
                selected = s;
                break;
            }
    if (selected != mSelected.Get()) SetSelected(selected ? &selected->Object() : nullptr);

    EndPointer();
    // The pointer becomes active even when nothing was hit, so the gesture is followed to its end
    // and cannot press something halfway through.
    mPointer.active = true;
    mPointer.touch = touch;
    mPointer.fingerId = fingerId;
    mPointer.pressPosition = mPointer.position = position;
    mPointer.press.Set(handler);
    mPointer.pressInside = handler != nullptr;
    mPointer.eligibleForClick = handler != nullptr;
    // Searched from the graphic that was hit, not from its handler, so a list can be dragged by a
    // button in it or by its bare background.
    mPointer.drag.Set(ScrollRectFor(hitObject));
    // Sent last, when mPointer is complete, so IsPressing already answers true inside the
    // handlers.
    if (target) SendTo(*target, [](UiBehaviour& h) { h.OnUiPointerDown(); });
}

void EventSystem::Move(Vector2 position) {
    mPointer.position = position;
    ScrollRect* drag = mPointer.drag.Get();
    // Without an enabled list around the pressed graphic there is no drag, and the press stays
    // held however far the pointer moves.
    if (!mPointer.dragging && drag && drag->IsActiveAndEnabled() &&
        Vector2::Distance(position, mPointer.pressPosition) > DragThreshold()) {
        // The press becomes a drag: the pressed widget is let go without a click.
        if (UiBehaviour* press = mPointer.press.Get()) {
            // Cleared before the handlers run: if one of them disables this component, Cancel
            // finds no press and sends no second pointer-up.
            mPointer.press.Set(nullptr);
            SendTo(press->Object(), [](UiBehaviour& h) { h.OnUiPointerUp(); });
        }
        mPointer.eligibleForClick = false;
        mPointer.pressInside = false;
        mPointer.dragging = true;
        // Measured from where the pointer crossed the threshold, so the content neither jumps by
        // the threshold nor loses a fast first movement.
        Vector2 d = position - mPointer.pressPosition;
        // With a press at y = 0, a threshold of 10 and the pointer now at y = 30, the start moves
        // to y = 10 and the first drag is 20 pixels.
        mPointer.pressPosition = mPointer.pressPosition + d * (DragThreshold() / d.Magnitude());
        drag->BeginDrag();
    }
    if (mPointer.dragging) {
        if (drag && drag->IsActiveAndEnabled()) {
            RectTransform* view = drag->ViewRectTransform();
            float scale = view ? view->ScaleFactor() : 1.0f;
            // The list gets the whole offset since the drag began, not the step since the last
            // frame, in canvas units: 20 pixels at a scale of 2 are 10 units.
            drag->Drag((position - mPointer.pressPosition) / scale);
        }
        return;
    }
    // Being outside does not end the press. Release looks again at where the pointer is, so
    // sliding off and back still clicks.
    if (UiBehaviour* press = mPointer.press.Get())
        mPointer.pressInside = PressTargetAt(position) == &press->Object();
}

void EventSystem::Release(Vector2 position) {
    if (UiBehaviour* press = mPointer.press.Get()) {
        GameObject& target = press->Object();
        // Decided before pointer-up is sent, because those handlers may move or hide what lies
        // under the pointer.
        bool click = mPointer.eligibleForClick && PressTargetAt(position) == &target;
        SendTo(target, [](UiBehaviour& h) { h.OnUiPointerUp(); });
        // A pointer-up handler may have deactivated the object, which then gets no click.
        if (click && target.ActiveInHierarchy()) SendTo(target, [](UiBehaviour& h) { h.OnUiPointerClick(); });
    }
    EndPointer();
}

void EventSystem::Cancel() {
    if (UiBehaviour* press = mPointer.press.Get()) {
        mPointer.press.Set(nullptr);
        SendTo(press->Object(), [](UiBehaviour& h) { h.OnUiPointerUp(); });
    }
    EndPointer();
}

void EventSystem::EndPointer() {
    // EndDrag goes only to a list whose drag really began, so this must run before the flags below
    // are cleared.
    if (ScrollRect* drag = mPointer.drag.Get(); drag && mPointer.dragging) drag->EndDrag();
    mPointer.active = false;
    mPointer.press.Set(nullptr);
    mPointer.drag.Set(nullptr);
    mPointer.dragging = false;
    mPointer.pressInside = false;
    mPointer.eligibleForClick = false;
}

void EventSystem::ProcessWheel(const Input& in) {
    float notches = in.GetAxis("Mouse ScrollWheel") / Input::WHEEL_AXIS_SCALE;
    if (notches == 0 || !in.MousePresent()) return;
    // The wheel scrolls the list under the mouse, whatever is selected or pressed.
    if (ScrollRect* s = ScrollRectFor(RaycastTop(in.MousePosition()))) s->Scroll(notches);
}

void EventSystem::ProcessHover(const Input& in) {
    // A finger does not hover, so any touch clears the hover, even with a mouse present.
    if (in.TouchCount() == 0 && in.MousePresent())
        mHover.Set(HandlerAt(in.MousePosition()));
    else
        mHover.Set(nullptr);
}

// ---- Keyboard focus ----

namespace {
struct NavEntry {
    Selectable* selectable;
    Rect rect;
};

Vector2 CentreOf(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// Reading order: rows from the top, each left to right. A control joins the row above when its
// centre lies within half the lower height of that row's first control.
void SortInReadingOrder(std::vector<NavEntry>& entries) {
    // The larger y comes first because the screen's origin is at the bottom. This pass puts the
    // rows in order; the loop then sorts each row by x.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NavEntry& a, const NavEntry& b) { return CentreOf(a.rect).y > CentreOf(b.rect).y; });
    for (size_t start = 0; start < entries.size();) {
        size_t end = start + 1;
        // With heights of 20, centres at y = 100 and 92 share a row (8 is within 10), while 88
        // starts a new one. Measuring from the first control keeps a staircase of small steps from
        // merging into one row. The reference is used only until the sort below moves the entries.
        const Rect& first = entries[start].rect;
        while (end < entries.size() &&
               CentreOf(first).y - CentreOf(entries[end].rect).y <= std::min(first.height, entries[end].rect.height) * 0.5f)
            ++end;
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(start),
                         entries.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const NavEntry& a, const NavEntry& b) { return CentreOf(a.rect).x < CentreOf(b.rect).x; });
        start = end;
    }
}
}  // namespace

// Where a control stands for the focus keys: a list's controls where they stand unscrolled, so that
// the order and the neighbours of a list do not change as it scrolls.
Rect EventSystem::NavRect(const Selectable& s) {
    auto* rect = s.Object().GetComponent<RectTransform>();
    Rect r = rect ? rect->ScreenRect() : Rect{};
    ScrollRect* list = ScrollRectFor(&s.Object());
    RectTransform* content = list ? list->Content() : nullptr;
    if (content) {
        float scale = content->ScaleFactor();
        // Takes the scroll offset back out: content moved by 200 units at a scale of 2 shifts the
        // rectangle back by 400 pixels.
        r.x -= content->anchoredPosition.x * scale;
        r.y -= content->anchoredPosition.y * scale;
    }
    return r;
}

// A control scrolled out of its list's view is still within reach while the list itself is: the
// list scrolls to it when it takes the focus.
bool EventSystem::InReachableList(GameObject& o) const {
    ScrollRect* list = ScrollRectFor(&o);
    RectTransform* view = list ? list->ViewRectTransform() : nullptr;
    if (!view) return false;
    // One probe at the middle of the view stands for the whole list. If a dialog covers that
    // point, the climb from the topmost graphic never meets the list and its hidden controls are
    // out of reach.
    GameObject* top = RaycastTop(CentreOf(view->ScreenRect()));
    for (; top; top = top->Parent())
        if (top == &list->Object()) return true;
    return false;
}

void EventSystem::ScrollIntoView(GameObject& o) {
    ScrollRect* list = ScrollRectFor(&o);
    RectTransform* view = list ? list->ViewRectTransform() : nullptr;
    RectTransform* content = list ? list->Content() : nullptr;
    auto* rect = o.GetComponent<RectTransform>();
    if (!view || !content || !rect || !list->vertical) return;
    Rect v = view->ScreenRect(), t = rect->ScreenRect();
    float scale = view->ScaleFactor();
    // Written this way round so that NaN is rejected along with zero and negative scales.
    if (!(scale > 0)) return;
    float margin = 12 * scale, dy = 0;
    // With the view's top at 100, a control's top at 130 and a scale of 1, dy is -42 and the
    // control ends up 12 below the edge. A control that sticks out at both ends is aligned by its
    // top.
    if (t.y + t.height > v.y + v.height) dy = (v.y + v.height) - (t.y + t.height) - margin;
    else if (t.y < v.y) dy = v.y - t.y + margin;
    content->anchoredPosition.y += dy / scale;
}

std::vector<Selectable*> EventSystem::NavigableSelectables() const {
    std::vector<NavEntry> entries;
    std::vector<UiGraphicEntry> graphics;
    const ScreenInfo& screen = GetWorld().Screen();
    Rect area{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    for (Canvas* canvas : Canvas::RootCanvases(GetWorld())) {
        graphics.clear();
        canvas->CollectGraphics(graphics);
        for (const UiGraphicEntry& e : graphics) {
            // A control may own several graphics, such as a background and a label, and each leads
            // to the same Selectable; the search through entries keeps it from being listed twice.
            auto* s = e.graphic->Object().GetComponentInParent<Selectable>();
            if (!s || !s->IsInteractable() || !s->IsActiveAndEnabled()) continue;
            // Text fields take the keyboard themselves; a press gives them the focus.
            if (dynamic_cast<InputField*>(s)) continue;
            bool seen = false;
            for (const NavEntry& n : entries) seen |= n.selectable == s;
            auto* rect = s->Object().GetComponent<RectTransform>();
            if (seen || !rect) continue;
            Rect r = rect->ScreenRect();
            Vector2 c = CentreOf(r);
            // Normally a control counts only if a press at its centre would reach it, which drops
            // those off the screen or under a dialog. Controls in a reachable list are let in even
            // when scrolled away.
            if ((!area.Contains(c) || PressTargetAt(c) != &s->Object()) && !InReachableList(s->Object())) continue;
            // Reach was judged by where the control is now, but it is sorted by its unscrolled
            // place.
            entries.push_back({s, NavRect(*s)});
        }
    }
    SortInReadingOrder(entries);
    std::vector<Selectable*> out;
    out.reserve(entries.size());
    for (const NavEntry& n : entries) out.push_back(n.selectable);
    return out;
}

void EventSystem::MoveFocus(NavKey key) {
    MoveFocusAmong(key);
    // Scrolls even when the selection did not change, which brings a focused control back if its
    // list was scrolled away from it.
    if (GameObject* o = CurrentSelected()) ScrollIntoView(*o);
}

void EventSystem::MoveFocusAmong(NavKey key) {
    std::vector<Selectable*> all = NavigableSelectables();
    mFocusVisible = true;
    if (all.empty()) return;
    Selectable* current = mSelected.Get();
    auto at = std::find(all.begin(), all.end(), current);
    // Also taken when the selected control has since been hidden, covered or disabled, or is a
    // text field, as those are not in the list.
    if (at == all.end()) {
        // Nothing reachable had the focus: the first control (the last for Shift+Tab) takes it.
        SetSelected(&(key == NavKey::BackTab ? all.back() : all.front())->Object());
        return;
    }
    size_t i = static_cast<size_t>(at - all.begin());
    if (key == NavKey::Tab) {
        SetSelected(&all[(i + 1) % all.size()]->Object());
        return;
    }
    if (key == NavKey::BackTab) {
        // The size is added before subtracting because the index is unsigned: from 0 among 4
        // controls this gives 3.
        SetSelected(&all[(i + all.size() - 1) % all.size()]->Object());
        return;
    }
    Vector2 dir = key == NavKey::Up ? Vector2{0, 1} : key == NavKey::Down ? Vector2{0, -1}
                : key == NavKey::Left ? Vector2{-1, 0} : Vector2{1, 0};
    auto rectOf = [](Selectable* s) { return NavRect(*s); };
    Rect here = rectOf(current);
    Vector2 from = CentreOf(here);
    bool vertical = key == NavKey::Up || key == NavKey::Down;
    // A control in line with this one (sharing its row, or its column) comes first, the nearest;
    // otherwise the one lying most nearly ahead.
    auto inLine = [&](const Rect& r) {
        // The spans must truly overlap; controls that only touch at an edge are not in line.
        return vertical ? r.x < here.x + here.width && here.x < r.x + r.width
                        : r.y < here.y + here.height && here.y < r.y + r.height;
    };
    // Otherwise the nearest row (or column) ahead, and in it the control least off to the side.
    Selectable* best = nullptr;
    bool bestInLine = false;
    float bestAlong = 0, bestAcross = 0, bestExtent = 0;
    for (Selectable* s : all) {
        if (s == current) continue;
        Rect r = rectOf(s);
        Vector2 d = CentreOf(r) - from;
        // along is how far the candidate lies ahead in the key's direction, and across below is
        // how far it is off to the side. Anything not more than a pixel ahead is skipped, which
        // rules out neighbours on the same level.
        float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        float across = std::abs(d.x * dir.y - d.y * dir.x);
        float extent = vertical ? r.height : r.width;
        bool line = inLine(r);
        bool better;
        // A control in line beats one that is not, at any distance. Between equals, half the
        // smaller extent decides: pressing Down with heights of 30, candidates 50 and 60 ahead
        // count as one row and the smaller across wins, while of 50 and 80 the nearer wins.
        if (!best || line != bestInLine) better = !best || line;
        else if (std::abs(along - bestAlong) > std::min(extent, bestExtent) * 0.5f) better = along < bestAlong;
        else better = across < bestAcross;
        if (better) {
            best = s;
            bestInLine = line;
            bestAlong = along;
            bestAcross = across;
            bestExtent = extent;
        }
    }
    // At the edge in that direction: up and left step back, down and right on, in reading order.
    if (!best) best = (key == NavKey::Up || key == NavKey::Left) ? all[(i + all.size() - 1) % all.size()]
                                                                 : all[(i + 1) % all.size()];
    // best is never null here: with a single control the wrap-around gives that control itself,
    // and SetSelected then changes nothing.
    SetSelected(&best->Object());
}

void EventSystem::SetFocusKeysClaim(const void* owner, std::function<bool()> claim) {
    // There is room for one claim, so a newer one replaces the older.
    mClaimOwner = owner;
    mClaim = std::move(claim);
}

void EventSystem::RemoveFocusKeysClaim(const void* owner) {
    // An owner whose claim was already replaced must not remove its successor's.
    if (owner != mClaimOwner) return;
    mClaimOwner = nullptr;
    mClaim = nullptr;
}

bool EventSystem::FocusKeysUsedThisFrame() const {
    // Comparing frame numbers needs no reset: the answer turns false by itself when the next frame
    // begins.
    return mNavigationFrame == static_cast<long long>(GetWorld().Time().FrameCount());
}

void EventSystem::ProcessNavigation(const Input& in) {
    if (!in.AnyNavKeyDown() || FocusedField()) return;
    // Noted before anything moves, so the keys count as used even if no control could take the
    // focus.
    mNavigationFrame = static_cast<long long>(GetWorld().Time().FrameCount());
    bool press = in.GetNavKeyDown(NavKey::Return) || in.GetNavKeyDown(NavKey::Space);
    // Movement comes before the press, so Tab and Return in one frame press the control that was
    // moved to.
    for (NavKey k : {NavKey::Tab, NavKey::BackTab, NavKey::Up, NavKey::Down, NavKey::Left, NavKey::Right})
        if (in.GetNavKeyDown(k)) MoveFocus(k);
    if (!press) return;
    Selectable* s = mSelected.Get();
    // Gathered after the moves, which may have scrolled a list. The selection may also be
    // something that can no longer be reached, and that must not be pressed.
    std::vector<Selectable*> all = NavigableSelectables();
    if (!s || std::find(all.begin(), all.end(), s) == all.end()) {
        // A press with nothing focused shows where the focus is instead of pressing blindly.
        MoveFocus(NavKey::Tab);
        return;
    }
    mFocusVisible = true;
    s->Click();
}

}  // namespace engine
