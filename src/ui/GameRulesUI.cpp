/*
 * Runs the rules panel: it keeps the player's rule switches and colours in the preferences and
 * copies the rules into the game controller. Toggle changes only save a value; SetRules, reached
 * through Hide, SavePrefs or LoadPrefs, is what makes the controller use it. Colours go through
 * the ColorPicker, whose callback stores the result and repaints the swatch. A colour counts as
 * chosen only when its keys exist, and otherwise each board keeps its own, a distinction that
 * Show, the two colour changes and ApplyStoredColors all rely on.
 */
#include "ui/GameRulesUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Button.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/io/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "services/EventHandler.h"
#include "services/Prefs.h"
#include "ui/BannerInset.h"
#include "ui/ColorPicker.h"
#include "ui/GameUI.h"
#include "ui/UiFind.h"

namespace ui {

namespace {
// The addresses of these two serve as listener tags; their values are not used.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;
const char* BACKGROUND_KEYS[3] = {"background_color_r", "background_color_g", "background_color_b"};
const char* LINE_KEYS[3] = {"line_color_r", "line_color_g", "line_color_b"};

// A colour the player chose: only when all three channels were written by a choice. A stored
// channel outside 0..1 (a hand-edited file) is clamped; the stored value is left as it is.
bool StoredColor(const char* const keys[3], engine::Color& out) {
    engine::World* w = engine::World::Current();
    if (!w) return false;
    float c[3];
    for (int i = 0; i < 3; ++i) {
        // One missing channel makes the whole colour unchosen, and the output is then left
        // untouched.
        if (!w->Prefs().HasKey(keys[i])) return false;
        float v = services::Prefs::Load(keys[i], 1.0f);
        // Clamping would let a NaN through, so a value that is not finite becomes 1 first; a
        // stored 1.4 also ends as 1.
        c[i] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
    }
    out = {c[0], c[1], c[2], 1};
    return true;
}

void StoreColor(const char* const keys[3], engine::Color c) {
    services::Prefs::Save(keys[0], c.r);
    services::Prefs::Save(keys[1], c.g);
    services::Prefs::Save(keys[2], c.b);
}

// Exact comparison is enough, because a cancelled pick returns the very start colour it was given.
// Alpha is left out, as it is not stored either.
bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

void SetTurnTextColor(engine::Color c) {
    GameUI* g = GameUI::Instance();
    engine::GameObject* text = g && g->panel ? g->panel->Find("PlayerTurnText") : nullptr;
    if (auto* t = text ? text->GetComponent<engine::Text>() : nullptr) t->color = c;
}
}  // namespace

// The board framed, coloured and set out as the game will show it, so the live preview is the real one.
static void FrameBoardForPreview() {
    game::GameController* gc = game::GameController::Instance();
    if (!gc) return;
    gc->InitCamera();
    // The board is set up anew only from the menu; during a game this step is skipped, so the
    // preview does not initialise a board in play.
    if (game::Board* b = game::Board::Instance(); b && gc->gameState == game::GameState::Menu) b->Init();
}

GameRulesUI* GameRulesUI::Instance() { return engine::InstanceOf<GameRulesUI>(); }

void GameRulesUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "GameRulesPanel");
    if (!panel) return;
    // All the rows are looked up below this object. Without it ToggleAt and PaintSwatch find
    // nothing, and the panel still opens.
    if (engine::GameObject* viewport = panel->FindPath("ScrollView/Viewport")) mContent = viewport->Child(0);
    if (engine::GameObject* b = panel->Find("BackButton"))
        if (auto* button = b->GetComponent<engine::Button>())
            button->onClick.AddListener([] {
                if (auto* c = UIController::Instance()) c->OnBackButtonClicked();
            });
    // The two rule switches store on every change, on and off (the scene's bindings fire on "on" only).
    if (engine::Toggle* t = ToggleAt("MultiplePieceCapture"))
        t->onValueChanged.AddListener([this](bool) { MultiplePieceCaptureChange(); });
    if (engine::Toggle* t = ToggleAt("PassingPiecesCapture"))
        t->onValueChanged.AddListener([this](bool) { PassingPieceCaptureForfeitureChange(); });
}

void GameRulesUI::OnDestroy() { GetWorld().ClearInstance(this); }

void GameRulesUI::Start() { SetScrollInset(); }

void GameRulesUI::OnEnable() {
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER, [this](ScreenUtil::Orientation) {
        // A hidden panel skips the change without harm, because Show sets the inset again before
        // the panel appears.
        if (panel && panel->ActiveInHierarchy()) SetScrollInset();
    });
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER, [this](bool) {
        if (panel && panel->ActiveInHierarchy()) SetScrollInset();
    });
}

void GameRulesUI::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

engine::Toggle* GameRulesUI::ToggleAt(const char* path) const {
    engine::GameObject* o = mContent ? mContent->FindPath(path) : nullptr;
    return o ? o->GetComponent<engine::Toggle>() : nullptr;
}

// Raises the lower edge of the scroll area by the banner's height, or back to 0 when no banner
// shows.
void GameRulesUI::SetScrollInset() {
    engine::World::Scope scope(GetWorld());
    engine::GameObject* scroll = panel ? panel->Find("ScrollView") : nullptr;
    if (auto* rect = scroll ? scroll->GetComponent<engine::RectTransform>() : nullptr)
        rect->SetOffsetMin({0, BannerInset()});
}

void GameRulesUI::Show() {
    if (!panel) return;
    engine::World::Scope scope(GetWorld());
    game::GameController* gc = game::GameController::Instance();
    if (engine::GameObject* group = mContent ? mContent->Find("PlayersTurnAlternation") : nullptr)
        group->SetActive(gc && gc->GameVariant > 10);
    SetScrollInset();
    // The swatches show what the next game will use: a chosen colour, else the board's own.
    engine::Color c;
    if (gc) PaintSwatch("BackgroundColor", StoredColor(BACKGROUND_KEYS, c) ? c : gc->GetDefaultBackgroundColor(gc->GameVariant));
    if (gc) PaintSwatch("LineColor", StoredColor(LINE_KEYS, c) ? c : gc->GetDefaultLineColor(gc->GameVariant));
    panel->SetActive(true);
}

void GameRulesUI::Hide() {
    engine::World::Scope scope(GetWorld());
    // The rules reach the controller before the multiplayer operation runs, so that operation
    // finds the new values there.
    SetRules();
    game::GameController* gc = game::GameController::Instance();
    // The operation is found by name, so nothing happens when none is registered.
    if (gc && gc->gameType == game::GameType::Multiplayer)
        if (const engine::Operation* op = engine::OperationRegistry::Find("Multiplayer.OnGameRulesChanged"))
            (*op)(Object(), {});
    services::Prefs::SaveToDisk();
    if (panel) panel->SetActive(false);
}

// Falls back to mode 1 for a missing or out-of-range value, and leaves what is stored as it is.
// Both the toggles and the controller get the mode from here, so they agree.
int GameRulesUI::StoredAlternation() {
    int mode = services::Prefs::Load(PREF_ALTERNATION, 1);
    return mode >= 1 && mode <= ALTERNATION_MODES ? mode : 1;
}

void GameRulesUI::SetRules() {
    engine::World::Scope scope(GetWorld());
    game::GameController* gc = game::GameController::Instance();
    if (!gc) return;
    // Variant 10 gets mode 1 whatever is stored, while variant 11 gets the stored mode. The
    // preference itself is kept, so the choice returns with the next larger variant.
    gc->PlayersTurnAlternation = gc->GameVariant <= 10 ? 1 : StoredAlternation();
    // The defaults here, true and false, must match those in LoadPrefs, or the toggles would show
    // rules other than the ones in force.
    gc->MultiplePieceCaptureAllowed = services::Prefs::Load(PREF_MULTIPLE_CAPTURE, true);
    gc->PassingPiecesCaptureForfeiture = services::Prefs::Load(PREF_FORFEITURE, false);
}

void GameRulesUI::SavePrefs() {
    services::Prefs::SaveToDisk();
    SetRules();
}

// Brings the toggles into line with the preferences, then the controller. The toggles are set
// without notifying, so loading does not trigger the listeners that save. Stored mode 2 selects
// the path "PlayersTurnAlternation/Toggle2".
void GameRulesUI::LoadPrefs() {
    engine::World::Scope scope(GetWorld());
    std::string name = "PlayersTurnAlternation/Toggle" + std::to_string(StoredAlternation());
    if (engine::Toggle* t = ToggleAt(name.c_str())) t->SetIsOnWithoutNotify(true);
    if (engine::Toggle* t = ToggleAt("MultiplePieceCapture"))
        t->SetIsOnWithoutNotify(services::Prefs::Load(PREF_MULTIPLE_CAPTURE, true));
    if (engine::Toggle* t = ToggleAt("PassingPiecesCapture"))
        t->SetIsOnWithoutNotify(services::Prefs::Load(PREF_FORFEITURE, false));
    SetRules();
}

void GameRulesUI::PlayersTurnAlternationChange(int type) {
    engine::World::Scope scope(GetWorld());
    // Saved without a range check; StoredAlternation makes that check on reading.
    services::Prefs::Save(PREF_ALTERNATION, type);
}

void GameRulesUI::MultiplePieceCaptureChange() {
    engine::World::Scope scope(GetWorld());
    if (engine::Toggle* t = ToggleAt("MultiplePieceCapture")) services::Prefs::Save(PREF_MULTIPLE_CAPTURE, t->IsOn());
}

void GameRulesUI::PassingPieceCaptureForfeitureChange() {
    engine::World::Scope scope(GetWorld());
    if (engine::Toggle* t = ToggleAt("PassingPiecesCapture")) services::Prefs::Save(PREF_FORFEITURE, t->IsOn());
}

// The coloured image is the first child of the row's "Image" object, not that object itself. A
// missing link in the path means nothing is painted.
void GameRulesUI::PaintSwatch(const char* row, engine::Color c) const {
    engine::GameObject* image = mContent ? mContent->FindPath(std::string(row) + "/Image") : nullptr;
    engine::GameObject* swatch = image ? image->Child(0) : nullptr;
    if (auto* i = swatch ? swatch->GetComponent<engine::Image>() : nullptr) i->color = c;
}

void GameRulesUI::ChangeBackgroundColor() {
    engine::World::Scope scope(GetWorld());
    ColorPicker* picker = ColorPicker::Instance();
    engine::Camera* cam = GetWorld().MainCamera();
    if (!picker || !cam) return;
    FrameBoardForPreview();
    // Read after the framing, so the picker starts from the colour now on the screen, which Cancel
    // will restore.
    engine::Color start = cam->backgroundColor;
    engine::Color stored;
    // Only the yes or no is used. It has to be taken before the picker opens, because the callback
    // needs to know whether a choice existed beforehand.
    bool chosenBefore = StoredColor(BACKGROUND_KEYS, stored);
    // The callback runs on every way of closing and holds a pointer to this object, which must
    // therefore live until the picker has closed.
    picker->Show(start, true, [this, start, chosenBefore](engine::Color c) {
        engine::World::Scope s(GetWorld());
        if (engine::Camera* camera = GetWorld().MainCamera()) camera->backgroundColor = c;
        // A cancel (or OK without a pick) when no colour was ever chosen leaves it unchosen, so
        // that every board keeps its own background.
        if (!chosenBefore && SameColor(c, start)) return;
        // This changes only the preference store; Hide and SavePrefs ask for the file to be
        // written.
        StoreColor(BACKGROUND_KEYS, c);
        PaintSwatch("BackgroundColor", c);
    });
}

void GameRulesUI::ChangeLineColor() {
    engine::World::Scope scope(GetWorld());
    ColorPicker* picker = ColorPicker::Instance();
    game::GameController* gc = game::GameController::Instance();
    if (!picker) return;
    FrameBoardForPreview();
    // The stored colour; with none, the board's own lines (white would be a change on the pale
    // four-seat boards, made by merely opening and cancelling).
    engine::Color start;
    bool chosenBefore = StoredColor(LINE_KEYS, start);
    if (!chosenBefore) start = gc ? gc->GetDefaultLineColor(gc->GameVariant) : engine::Color{1, 1, 1, 1};
    picker->Show(start, false, [this, start, chosenBefore](engine::Color c) {
        engine::World::Scope s(GetWorld());
        if (game::Board* b = game::Board::Instance()) b->SetLineColor(c);
        // Same rule as for the background: with nothing chosen before, an unchanged colour is not
        // saved, and the lines have already been set back to it above. With an earlier choice, the
        // colour is stored again even after a cancel.
        if (!chosenBefore && SameColor(c, start)) return;
        StoreColor(LINE_KEYS, c);
        PaintSwatch("LineColor", c);
        // The turn text takes the colour of the lines, here as in ApplyStoredColors.
        SetTurnTextColor(c);
    });
}

// Puts the chosen colours on the camera, board, turn text and swatches. The two colours are
// independent: with only a line colour stored, the background is not touched. It works on the
// current world, and without one StoredColor fails and nothing changes.
void GameRulesUI::ApplyStoredColors() {
    engine::Color c;
    if (StoredColor(BACKGROUND_KEYS, c)) {
        if (engine::World* w = engine::World::Current())
            if (engine::Camera* cam = w->MainCamera()) cam->backgroundColor = c;
        if (GameRulesUI* r = Instance()) r->PaintSwatch("BackgroundColor", c);
    }
    if (StoredColor(LINE_KEYS, c)) {
        if (game::Board* b = game::Board::Instance()) b->SetLineColor(c);
        SetTurnTextColor(c);
        if (GameRulesUI* r = Instance()) r->PaintSwatch("LineColor", c);
    }
}

}  // namespace ui
