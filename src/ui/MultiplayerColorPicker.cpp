/*
 * Lets a player pick one palette colour and hands the result to a callback. Awake collects the
 * toggles and the scene's own placement; Show stores the callback and opens the panel, the toggle
 * handlers move mCurrentIndex, and Hide reports it. Confirm and Cancel both end in Hide, so the
 * callback runs either way; Cancel just puts the earlier index back first. Colour indices count
 * from 1, rows from 0, and mToggles from 0.
 */
#include "ui/MultiplayerColorPicker.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/Palette.h"
#include "services/EventHandler.h"
#include "ui/BannerInset.h"
#include "ui/ScreenUtil.h"

namespace ui {

MultiplayerColorPicker* MultiplayerColorPicker::Instance() { return engine::InstanceOf<MultiplayerColorPicker>(); }

void MultiplayerColorPicker::Awake() {
    GetWorld().SetInstance(this);
    engine::GameObject* canvas = Object().Child(0);
    panel = canvas ? canvas->Find("MultiplayerColorPickerPanel") : nullptr;
    mColorGroup = panel ? panel->Find("ColorGroup") : nullptr;
    // Stops at the first number without a toggle, so mToggles has no gaps and index - 1 stays a
    // valid lookup. With Color1, Color2 and Color4 in the scene, only the first two would be
    // taken.
    for (int i = 1; mColorGroup; ++i) {
        engine::GameObject* o = mColorGroup->Find("Color" + std::to_string(i));
        auto* t = o ? o->GetComponent<engine::Toggle>() : nullptr;
        if (!t) break;
        mToggles.push_back(t);
        // The palette has one source; the swatches show it.
        if (engine::GameObject* swatch = o->Child(0))
            if (auto* image = swatch->GetComponent<engine::Image>()) image->color = game::PaletteColor(i);
        // The handler reads the index from the toggle's name, as the scene names them.
        std::string name = o->Name();
        t->onValueChanged.AddListener([this, name](bool on) {
            int index = 0;
            // Skips the five letters of "Color" and reads the digits: "Color12" gives 1, then 1 *
            // 10 + 2 = 12.
            for (size_t k = 5; k < name.size(); ++k) index = index * 10 + (name[k] - '0');
            OnToggleChanged(index, on);
        });
    }
    if (panel) {
        // Remembers the scene's placement before LayOut changes it. LayOut starts from these
        // values each time, so the banner lift does not add up over repeated calls.
        for (const auto& child : panel->Children())
            if (auto* r = child->GetComponent<engine::RectTransform>())
                mParts.push_back({r, r->anchoredPosition, r->sizeDelta});
        if (engine::GameObject* b = panel->FindPath("CancelButton"))
            if (auto* button = b->GetComponent<engine::Button>()) button->onClick.AddListener([this] { Cancel(); });
        if (engine::GameObject* b = panel->FindPath("ConfirmButton"))
            if (auto* button = b->GetComponent<engine::Button>()) button->onClick.AddListener([this] { Confirm(); });
    }
    // Stays disabled until Show, which keeps the screen listeners off while the picker is closed.
    SetEnabled(false);
}

void MultiplayerColorPicker::OnDestroy() { GetWorld().ClearInstance(this); }

namespace {
// Only the addresses of these two matter: with `this` they form the key that Add and Remove share.
// They must stay separate objects; the equal values play no part.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;
}  // namespace

// Enabled only while open, so the layout follows the screen just then.
void MultiplayerColorPicker::OnEnable() {
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER,
                                                             [this](ScreenUtil::Orientation) { LayOut(); });
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER, [this](bool) { LayOut(); });
}

void MultiplayerColorPicker::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

void MultiplayerColorPicker::LayOut() {
    // ScreenUtil reads the current world, so this component's world has to be in scope before the
    // orientation is asked for.
    engine::World::Scope scope(GetWorld());
    bool landscape = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Landscape;
    // Half the inset moves the centre to the middle of the space above the banner: an inset of 120
    // lifts each part by 60.
    float lift = BannerInset() * 0.5f;
    struct Place {
        const char* name;
        engine::Vector2 position, size;
    };
    static constexpr Place LANDSCAPE[] = {{"Card", {0, 0}, {1100, 700}},         {"ColorGroup", {-200, 0}, {648, 648}},
                                          {"Title", {330, 230}, {380, 76}},      {"Hint", {330, 150}, {380, 80}},
                                          {"ConfirmButton", {330, -110}, {300, 100}}, {"CancelButton", {330, -230}, {300, 100}}};
    // Parts are matched to the landscape table by object name. One that is not listed there keeps
    // its scene position and size in both orientations, apart from the lift.
    for (Part& p : mParts) {
        engine::Vector2 at = p.position, size = p.size;
        if (landscape)
            for (const Place& l : LANDSCAPE)
                if (p.rect->Object().Name() == l.name) at = l.position, size = l.size;
        p.rect->anchoredPosition = {at.x, at.y + lift};
        p.rect->sizeDelta = size;
    }
}

// Null for an index outside 1 to the number of toggles found, so callers test the result instead
// of the range.
engine::Toggle* MultiplayerColorPicker::ToggleOf(int index) const {
    if (index < 1 || index > static_cast<int>(mToggles.size())) return nullptr;
    return mToggles[static_cast<size_t>(index - 1)];
}

void MultiplayerColorPicker::OnToggleChanged(int index, bool on) {
    // The toggle being left reports off as well; ignoring that keeps the index on the last colour
    // switched on.
    if (on) mCurrentIndex = index;
}

void MultiplayerColorPicker::SetSelectedIndex(int value) {
    if (engine::Toggle* t = ToggleOf(mCurrentIndex)) t->SetIsOn(false);
    if (engine::Toggle* t = ToggleOf(mOldIndex)) t->SetIsOn(false);
    // Set before the new toggle is switched on, so the choice holds even when no toggle exists for
    // the value.
    mCurrentIndex = value;
    if (engine::Toggle* t = ToggleOf(value)) t->SetIsOn(true);
}

void MultiplayerColorPicker::Show(int startIndex, ColorCallback callback) {
    SetEnabled(true);
    mCallback = std::move(callback);
    // Must be read before SetSelectedIndex overwrites mCurrentIndex. It is the index Cancel goes
    // back to: with 3 selected, Show(8) followed by Cancel reports 3.
    mOldIndex = mCurrentIndex;
    SetSelectedIndex(startIndex);
    LayOut();
    if (panel) panel->SetActive(true);
}

void MultiplayerColorPicker::Hide() {
    if (panel) panel->SetActive(false);
    // Taken first: the listener may open the picker again.
    ColorCallback callback = std::move(mCallback);
    // A moved-from std::function has no specified content, so it is emptied explicitly. IsOpen is
    // then false while the callback runs, and a second Hide reports nothing.
    mCallback = nullptr;
    if (callback) callback(mCurrentIndex, color());
    SetEnabled(false);
}

void MultiplayerColorPicker::Cancel() {
    SetSelectedIndex(mOldIndex);
    Hide();
}

// Prefers the colour the swatch really shows and falls back to the palette when the toggle, swatch
// or image is missing.
engine::Color MultiplayerColorPicker::GetColorOnIndex(int index) const {
    if (engine::Toggle* t = ToggleOf(index))
        if (engine::GameObject* swatch = t->Object().Child(0))
            if (auto* image = swatch->GetComponent<engine::Image>()) return image->color;
    return game::PaletteColor(index);
}

void MultiplayerColorPicker::EnableAllRows() {
    for (engine::Toggle* t : mToggles) t->SetInteractable(true);
}

// Row r covers indices 6r + 1 to 6r + 6, so row 2 is 13 to 18. If the selected colour lies in the
// row, the selection moves to another row.
void MultiplayerColorPicker::DisableRow(int row) {
    bool current = false;
    for (int i = 6 * row + 1; i <= 6 * row + 6; ++i) {
        if (engine::Toggle* t = ToggleOf(i)) t->SetInteractable(false);
        current |= i == mCurrentIndex;
    }
    if (!current) return;
    if (engine::Toggle* t = ToggleOf(mCurrentIndex)) t->SetIsOn(false);
    // Needs the loop above to have finished, or the search could return the row just disabled. The
    // new choice is the third colour of the row found: row 1 gives 9.
    int moved = 6 * GetAvailableRow() + 3;
    if (engine::Toggle* t = ToggleOf(moved)) t->SetIsOn(true);
    // Without the scene's toggles the choice still moves, as it would through the handler.
    mCurrentIndex = moved;
}

// The third toggle stands for its whole row, which holds because DisableRow and EnableAllRows
// switch rows as a unit. The result is also 0 when no row is usable.
int MultiplayerColorPicker::GetAvailableRow() const {
    for (int r = 0; r < 6; ++r)
        if (engine::Toggle* t = ToggleOf(6 * r + 3); t && t->IsInteractable()) return r;
    return 0;
}

std::vector<int> MultiplayerColorPicker::DisabledRows() const {
    std::vector<int> rows;
    for (int r = 0; r < 6; ++r)
        if (engine::Toggle* t = ToggleOf(6 * r + 3); t && !t->IsInteractable()) rows.push_back(r);
    return rows;
}

}  // namespace ui
