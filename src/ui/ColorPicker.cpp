/*
 * Runs the colour picker's sheet from opening to handing over the result, and builds a picture of
 * hues and greys. Show keeps the caller's callback and start colour, hides the panels below and
 * enables the component; Update then turns the pointer into a texel through GetColor, paints the
 * sample and previews the colour. Both ways of closing end in Hide, which gives mCurrentColor to
 * the callback; Cancel puts the start colour back first.
 */
#include "ui/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "services/EventHandler.h"
#include "ui/BannerInset.h"
#include "ui/ScreenUtil.h"
#include "ui/UIController.h"
#include "ui/UiFind.h"

namespace ui {

namespace {
// Takes the hue in degrees, s and v in 0..1. The hue's sixth of the circle decides which channel
// gets the full c and which the partial x; m then lifts all three so that the largest equals v.
// Hue 90 with s = v = 1 gives hp 1.5 and x 0.5, hence (0.5, 1, 0).
engine::Color FromHsv(float h, float s, float v) {
    float c = v * s, hp = std::fmod(h, 360.0f) / 60.0f;
    float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    float m = v - c;
    return {r + m, g + m, b + m, 1};
}
}  // namespace

ColorPicker* ColorPicker::Instance() { return engine::InstanceOf<ColorPicker>(); }

std::shared_ptr<engine::Texture> ColorPicker::MakeHsvTexture(int width, int height) {
    auto t = std::make_shared<engine::Texture>(width, height);
    // A width of 360 gives 30 grey columns and 330 hues. The hue is divided by the number of hue
    // columns, so the last one stays short of 360 degrees and red is not repeated.
    int greys = std::max(1, width / 12);
    int hues = std::max(1, width - greys);
    for (int y = 0; y < height; ++y) {
        // Row 0 is the bottom. Three quarters up, s is 0.5 and v is 1; a picture one row high
        // takes 1 here, which avoids a division by zero.
        float up = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 1;
        // Lower half: black to the full colour; upper half: the full colour to white.
        float s = up <= 0.5f ? 1 : 1 - (up - 0.5f) * 2;
        float v = up <= 0.5f ? up * 2 : 1;
        for (int x = 0; x < width; ++x) {
            engine::Color c = x < hues ? FromHsv(360.0f * static_cast<float>(x) / static_cast<float>(hues), s, v)
                                       : engine::Color{up, up, up, 1};
            t->SetPixel(x, y, c);
        }
    }
    return t;
}

void ColorPicker::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "ColorPickerPanel");
    if (panel) {
        if (engine::GameObject* o = panel->Find("HSVImage")) {
            mHSVImage = o->GetComponent<engine::Image>();
            mHSVRectTranform = o->GetComponent<engine::RectTransform>();
        }
        if (engine::GameObject* o = panel->Find("ColorImage")) mColorImage = o->GetComponent<engine::Image>();
        if (engine::GameObject* o = panel->Find("CancelButton"))
            if (auto* b = o->GetComponent<engine::Button>()) b->onClick.AddListener([this] { Cancel(); });
        // The places are recorded once, before PlaceSheet has moved anything. Each placement
        // starts from these values, so repeated turns of the screen do not add up their shifts.
        for (const auto& child : panel->Children())
            if (auto* r = child->GetComponent<engine::RectTransform>()) mSheetParts.emplace_back(r, r->anchoredPosition);
        if (engine::GameObject* o = panel->Find("ConfirmButton"))
            if (auto* b = o->GetComponent<engine::Button>()) b->onClick.AddListener([this] { Hide(); });
    }
    mTouchStarted = false;
    mSkipFrame = true;
    mCurrentColor = {0, 0, 0, 1};
    Paint(mCurrentColor);
    SetEnabled(false);
}

namespace {
// Only the addresses matter: they are the operation half of a listener's identity, so adding and
// removing must name the same tag.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;
}  // namespace

// Enabled only while open, so the sheet follows the screen just then.
void ColorPicker::OnEnable() {
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER,
                                                             [this](ScreenUtil::Orientation) { PlaceSheet(); });
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER, [this](bool) { PlaceSheet(); });
}

void ColorPicker::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

bool ColorPicker::IsOpen() const { return panel && panel->ActiveSelf(); }

void ColorPicker::OnDestroy() { GetWorld().ClearInstance(this); }

void ColorPicker::Paint(engine::Color c) {
    if (mColorImage) mColorImage->color = c;
}

void ColorPicker::Preview(engine::Color c) {
    if (backgroundColor) {
        if (engine::Camera* cam = GetWorld().MainCamera()) cam->backgroundColor = c;
    } else if (game::Board* b = game::Board::Instance()) {
        b->SetLineColor(c);
    }
}

// The setup panel is chosen afresh on each call, so the game type must be the same at Show and
// Hide for the hidden panel to be the one that returns.
void ColorPicker::SetPanelsBelowActive(bool active) {
    game::GameController* gc = game::GameController::Instance();
    bool multiplayer = gc && gc->gameType == game::GameType::Multiplayer;
    if (engine::GameObject* setup = FindPanel(Object(), multiplayer ? "MultiplayerGameSetupPanel" : "GameSetupPanel"))
        setup->SetActive(active);
    if (engine::GameObject* rules = FindPanel(Object(), "GameRulesPanel")) rules->SetActive(active);
}

// Sets anchors and offsets together from the recorded places. A part recorded at (0, 200) goes to
// (0, -310) from the top edge in portrait with a banner, and to (-280, 290) from the bottom right
// in landscape over a banner 90 units high.
void ColorPicker::PlaceSheet() {
    engine::World::Scope scope(GetWorld());
    bool landscape = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Landscape;
    constexpr float LANDSCAPE_SHIFT = -280;  // half the sheet and a margin in from the right edge
    constexpr float TOP_SHIFT = -510;        // the sheet's height and its margins, down from the top
    float lift = BannerInset();
    // Above a banner the sheet would cover the board's lower rows in portrait; the top is free.
    bool top = !landscape && lift > 0;
    for (auto& [rect, at] : mSheetParts) {
        rect->anchorMin.x = rect->anchorMax.x = landscape ? 1.0f : 0.5f;
        rect->anchorMin.y = rect->anchorMax.y = top ? 1.0f : 0.0f;
        rect->anchoredPosition = {at.x + (landscape ? LANDSCAPE_SHIFT : 0), at.y + (top ? TOP_SHIFT : lift)};
    }
}

void ColorPicker::Show(engine::Color startColor, bool background, ColorCallback callback) {
    engine::World::Scope scope(GetWorld());
    SetEnabled(true);
    // Replaces a callback still waiting from an earlier Show without calling it.
    mCallback = std::move(callback);
    mTouchStarted = false;
    mSkipFrame = true;
    mCurrentColor = startColor;
    Paint(startColor);
    mOldColor = startColor;
    PlaceSheet();
    if (panel) panel->SetActive(true);
    backgroundColor = background;
    SetPanelsBelowActive(false);
}

void ColorPicker::Update() {
    // The first update after opening reads no input, so a press made in that frame cannot count as
    // a pick.
    if (mSkipFrame) {
        mSkipFrame = false;
        return;
    }
    const engine::Input& input = GetWorld().GetInput();
    engine::Vector2 pointer;
    if (input.TouchCount() == 1) {
        const engine::Touch& t = input.GetTouch(0);
        // A finger already down when the picker opened is ignored until a new touch begins. The
        // flag is set before the position is tested, so a drag may start off the picture and move
        // onto it.
        if (!mTouchStarted && t.phase != engine::TouchPhase::Began) return;
        mTouchStarted = true;
        pointer = t.position;
    } else {
        if (!input.GetMouseButton(0)) return;
        if (!mTouchStarted && !input.GetMouseButtonDown(0)) return;
        mTouchStarted = true;
        pointer = input.MousePosition();
    }
    engine::Color c;
    if (!GetColor(pointer, c)) return;
    mCurrentColor = c;
    Paint(c);
    engine::World::Scope scope(GetWorld());
    Preview(c);
}

// One canvas unit stands for one texel, counted from the picture's lower left corner. With scale
// 2, a centre at x = 400 and a width of 300 units, the left edge is at pixel 100, so pixel 350
// gives column 125. The output is written only on success.
bool ColorPicker::GetColor(engine::Vector2 screenPosition, engine::Color& out) const {
    UIController* ui = UIController::Instance();
    if (!mHSVImage || !mHSVRectTranform || !mHSVImage->texture || !ui) return false;
    float s = ui->canvasScaler();
    if (!(s > 0)) return false;
    engine::Vector2 pivot = mHSVRectTranform->ScreenRect().Center();
    engine::Vector2 size = mHSVRectTranform->sizeDelta;
    float u = (screenPosition.x - (pivot.x - size.x * s * 0.5f)) / s;
    float v = (screenPosition.y - (pivot.y - size.y * s * 0.5f)) / s;
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    // Halfway values go to the even neighbour (the default rounding mode).
    double i = std::nearbyint(static_cast<double>(u)), j = std::nearbyint(static_cast<double>(v));
    // Tested after rounding, so a point 0.3 units left of the edge still takes column 0.
    if (i < 0 || j < 0 || i >= size.x || j >= size.y) return false;
    const engine::Texture& t = *mHSVImage->texture;
    int x = static_cast<int>(i), y = static_cast<int>(j);
    if (x >= t.width || y >= t.height) return false;
    out = t.GetPixel(x, y);
    return true;
}

void ColorPicker::Hide() {
    engine::World::Scope scope(GetWorld());
    if (panel) panel->SetActive(false);
    // Moved out and cleared before the call, so a callback that closes the picker again is not run
    // twice. It runs before the panels below return, which lets it update them unseen.
    ColorCallback callback = std::move(mCallback);
    mCallback = nullptr;
    if (callback) callback(mCurrentColor);
    SetPanelsBelowActive(true);
    SetEnabled(false);
}

void ColorPicker::Cancel() {
    engine::World::Scope scope(GetWorld());
    // The start colour must be back in place before Hide, because Hide reports mCurrentColor
    // whichever way the picker closes.
    mCurrentColor = mOldColor;
    Paint(mCurrentColor);
    Preview(mCurrentColor);
    Hide();
}

}  // namespace ui
