/*
 * Fills and runs the seat setup screen. Show picks the two-seat or four-seat group for a variant,
 * replays the stored choices into the controllers and the rows, then brings the panel up. It also
 * sets playersTransform, which SeatCount, Row and the lookups built on Row read, so a seat number
 * means a row of the group last shown. Later changes of switch, level or colour go to the running
 * game objects and to the preferences alike, while names are read from their fields when StartGame
 * runs.
 */
#include "ui/GameSetupUI.h"

#include "engine/ui/Button.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/core/World.h"
#include "game/AIController.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Palette.h"
#include "game/Player.h"
#include "rules/BoardTables.h"
#include "services/Error.h"
#include "services/EventHandler.h"
#include "services/Prefs.h"
#include "ui/BannerInset.h"
#include "ui/GameRulesUI.h"
#include "ui/GameVariantUI.h"
#include "ui/MultiplayerColorPicker.h"
#include "ui/UIController.h"
#include "ui/UiFind.h"

namespace ui {

namespace {
// The addresses of these two constants, paired with this, identify the subscriptions; their value
// is not used. OnDisable must pass the same address that OnEnable did.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;

// A null object, or one without a RectTransform, is passed over, so callers can hand in the result
// of Row or Find unchecked.
void Place(engine::GameObject* o, engine::Vector2 at) {
    if (auto* r = o ? o->GetComponent<engine::RectTransform>() : nullptr) r->anchoredPosition = at;
}
}  // namespace

GameSetupUI* GameSetupUI::Instance() { return engine::InstanceOf<GameSetupUI>(); }

// The seat count is part of the key, so the two board sizes remember their computer seats apart:
// seat 2 of four is "game_setup_4_player_2_ai", seat 2 of two is "game_setup_2_player_2_ai".
std::string GameSetupUI::AiKey(int seats, int playerId) {
    return "game_setup_" + std::to_string(seats) + "_player_" + std::to_string(playerId) + "_ai";
}

// Unlike AiKey this has no seat count, so a seat keeps one colour across two-seat and four-seat
// games.
std::string GameSetupUI::ColorKey(int playerId) { return "player_" + std::to_string(playerId) + "_color_index"; }

int GameSetupUI::StoredColorIndex(int playerId) {
    int def = game::GameController::GetPlayerDefaultColorIndex(playerId);
    int index = services::Prefs::Load(ColorKey(playerId), def);
    // Palette indices count from 1 and PALETTE_SIZE itself is valid; a stored 0 or PALETTE_SIZE +
    // 1 falls back to the default.
    return index >= 1 && index <= game::PALETTE_SIZE ? index : def;
}

void GameSetupUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "GameSetupPanel");
    if (!panel) return;
    if (engine::GameObject* b = panel->Find("BackButton"))
        if (auto* button = b->GetComponent<engine::Button>())
            button->onClick.AddListener([] {
                if (auto* c = UIController::Instance()) c->OnBackButtonClicked();
            });
    // The seat switches report both ways, which the scene's bindings (on only) cannot.
    for (const char* group : {"Players2", "Players4"}) {
        engine::GameObject* g = panel->Find(group);
        // A missing group ends the loop before its first pass, and a missing row or switch is
        // skipped, so Players2 can hold fewer than four rows.
        for (int n = 1; g && n <= 4; ++n) {
            engine::GameObject* row = g->Find("Player" + std::to_string(n));
            engine::GameObject* t = row ? row->Find("AIToggle") : nullptr;
            // The handler takes n by value, so each switch reports its own seat number. It does
            // not carry the group: AIToggleChanged looks the row up again in playersTransform.
            if (auto* toggle = t ? t->GetComponent<engine::Toggle>() : nullptr)
                toggle->onValueChanged.AddListener([this, n](bool) { AIToggleChanged(n); });
        }
    }
}

// Remembers the scene's background for Show to put back. The flag stays false when there is no
// main camera, so Show never paints a colour that was not read from the scene.
void GameSetupUI::Start() {
    if (engine::Camera* cam = GetWorld().MainCamera()) {
        mSceneBackground = cam->backgroundColor;
        mSceneBackgroundKnown = true;
    }
}

void GameSetupUI::OnDestroy() { GetWorld().ClearInstance(this); }

// Both handlers hold this, so each Add here needs its matching Remove in OnDisable; otherwise an
// event could call into a component that is gone.
void GameSetupUI::OnEnable() {
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER,
                                                             [this](ScreenUtil::Orientation) { SetUIPosition(); });
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER, [this](bool) { SetUIPosition(); });
}

void GameSetupUI::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

// The group's name decides the count. Before the first Show, with no group chosen, the answer is
// 2.
int GameSetupUI::SeatCount() const {
    return playersTransform && playersTransform->Name() == "Players4" ? 4 : 2;
}

// Both groups name their rows alike, so the search starts at the current group and not at the
// panel, where "Player1" would be ambiguous.
engine::GameObject* GameSetupUI::Row(int playerId) const {
    return playersTransform ? playersTransform->Find("Player" + std::to_string(playerId)) : nullptr;
}

engine::Toggle* GameSetupUI::AiToggle(int playerId) const {
    engine::GameObject* row = Row(playerId);
    engine::GameObject* t = row ? row->Find("AIToggle") : nullptr;
    return t ? t->GetComponent<engine::Toggle>() : nullptr;
}

engine::InputField* GameSetupUI::NameField(int playerId) const {
    engine::GameObject* row = Row(playerId);
    engine::GameObject* f = row ? row->Find("NameInputField") : nullptr;
    return f ? f->GetComponent<engine::InputField>() : nullptr;
}

void GameSetupUI::ShowToggle(int playerId, bool shown) {
    if (engine::Toggle* t = AiToggle(playerId)) t->Object().SetActive(shown);
    // Where the switch is hidden, the row says why nothing can be switched there.
    if (engine::GameObject* row = Row(playerId))
        if (engine::GameObject* note = row->Find("PersonNote")) note->SetActive(!shown);
}

std::string GameSetupUI::HumanName() const { return services::Prefs::Load(PREF_HUMAN_NAME, DEFAULT_HUMAN_NAME); }

// Paints the swatch and nothing else; callers pass the colour to the controller and store it
// themselves. Without a picker the colour comes straight from the palette.
void GameSetupUI::PaintColor(int playerId, int index) {
    engine::GameObject* row = Row(playerId);
    engine::GameObject* button = row ? row->Find("Color") : nullptr;
    engine::GameObject* swatch = button ? button->Child(0) : nullptr;
    MultiplayerColorPicker* picker = MultiplayerColorPicker::Instance();
    engine::Color c = picker ? picker->GetColorOnIndex(index) : game::PaletteColor(index);
    if (auto* image = swatch ? swatch->GetComponent<engine::Image>() : nullptr) image->color = c;
}

void GameSetupUI::Show(int gameVariant) {
    if (!panel) return;
    engine::World::Scope scope(GetWorld());
    game::GameController* gc = game::GameController::Instance();
    game::Board* board = game::Board::Instance();
    if (!gc || !board) return;
    // Checked before anything is changed, so an unknown number leaves the previous variant, board
    // and rows as they were.
    if (!rules::IsKnownVariant(gameVariant)) {
        services::Error("GameSetupUI", "Show", "unknown-game-variant " + std::to_string(gameVariant));
        return;
    }
    gc->GameVariant = gameVariant;
    board->SetBoard(gameVariant);
    // The board's own look until the camera set-up puts a chosen colour on it. The set-up colours
    // only the four-seat boards, so a two-seat board gets the scene's background back instead of
    // keeping a four-seat one.
    board->SetLineColor(gc->GetDefaultLineColor(gameVariant));
    if (engine::Camera* cam = GetWorld().MainCamera(); cam && mSceneBackgroundKnown) cam->backgroundColor = mSceneBackground;
    engine::GameObject* two = panel->Find("Players2");
    engine::GameObject* four = panel->Find("Players4");
    // Variants up to 10 use the two-seat group and higher ones the four-seat group. The other
    // group is switched off so that the two sets of rows never show together.
    if (gameVariant <= 10) {
        if (four) four->SetActive(false);
        playersTransform = two;
    } else {
        if (two) two->SetActive(false);
        playersTransform = four;
    }
    if (playersTransform) playersTransform->SetActive(true);
    // Must follow the choice of playersTransform, because SeatCount reads it.
    int n = SeatCount();
    for (int s = 1; s <= n; ++s) gc->SetPlayerPlaying(s, true);
    if (engine::GameObject* header = panel->FindPath("Header"))
        if (auto* t = header->GetComponent<engine::Text>()) {
            GameVariantUI* variants = GameVariantUI::Instance();
            std::string name = variants ? variants->GetVariantName(gameVariant) : "";
            t->text = name.empty() ? "Seats" : name;
        }

    // The stored choices.
    if (GameRulesUI* rules = GameRulesUI::Instance()) rules->LoadPrefs();
    mLoading = true;
    for (int s = 1; s <= n; ++s) {
        bool stored = services::Prefs::Load(AiKey(n, s), false);
        // The count is read before this seat is set. Once it stands at n - 1, which is 3 with four
        // seats, a stored flag is read as a person.
        bool ai = stored && gc->AICounts() != n - 1;
        gc->SetPlayerAI(s, ai);
        if (engine::Toggle* t = AiToggle(s)) t->SetIsOn(ai);
        // Only person rows are named here; a computer's name is drawn in AIToggleChanged.
        if (!ai)
            if (engine::InputField* f = NameField(s)) f->SetText(HumanName());
        int index = StoredColorIndex(s);
        PaintColor(s, index);
        MultiplayerColorPicker* picker = MultiplayerColorPicker::Instance();
        gc->SetPlayerColor(s, index, picker ? picker->GetColorOnIndex(index) : game::PaletteColor(index));
        if (game::AIController* computer = game::AIController::Instance())
            computer->SetSeatLevel(s, game::AIController::LoadSeatLevel(n, s));
        // Comes after SetPlayerAI and SetSeatLevel, since PaintLevel reads the seat's computer
        // flag and level back from the controllers.
        PaintLevel(s);
    }
    mLoading = false;
    // The switches' visibility as a change would have left it, also when no switch changed.
    for (int s = 1; s <= n; ++s)
        if (game::Player* p = gc->GetPlayer(s)) ShowToggle(s, p->isAI || gc->AICounts() != n - 1);

    if (UIController* c = UIController::Instance()) c->ShowPanel(panel);
    // Has to follow ShowPanel: SetUIPosition returns at once while the panel is inactive.
    SetUIPosition();
}

void GameSetupUI::AIToggleChanged(int playerId) {
    engine::World::Scope scope(GetWorld());
    game::GameController* gc = game::GameController::Instance();
    engine::Toggle* toggle = AiToggle(playerId);
    if (!gc || !toggle) return;
    int n = SeatCount();
    bool on = toggle->IsOn();
    // Opening the screen sets the switches from the store; writing them back there could only
    // lose a flag overruled for the last person seat.
    if (!mLoading) services::Prefs::Save(AiKey(n, playerId), on);
    // The controller is told first, because PaintLevel and the AICounts test below both read the
    // new state from it.
    gc->SetPlayerAI(playerId, on);
    PaintLevel(playerId);
    if (engine::InputField* f = NameField(playerId)) f->SetText(on ? GetNextAIName() : HumanName());
    // Keeps one person at the board. With four seats, a third computer hides the switch of the one
    // person left; turning a computer off brings the person switches back. Computer seats are
    // skipped, so their switches stay usable.
    for (int s = 1; s <= n; ++s) {
        game::Player* p = gc->GetPlayer(s);
        if (!p || p->isAI) continue;
        if (gc->AICounts() == n - 1) {
            ShowToggle(s, false);
            if (engine::InputField* f = NameField(s)) f->SetText(HumanName());
        } else {
            ShowToggle(s, true);
        }
    }
}

void GameSetupUI::PaintLevel(int playerId) {
    engine::GameObject* row = Row(playerId);
    engine::GameObject* button = row ? row->Find("Level") : nullptr;
    if (!button) return;
    game::GameController* gc = game::GameController::Instance();
    game::AIController* computer = game::AIController::Instance();
    game::Player* p = gc ? gc->GetPlayer(playerId) : nullptr;
    bool shown = p && p->isAI && computer;
    button->SetActive(shown);
    // The caption gives up its "· right" to the button on the narrow four-seat rows.
    if (engine::GameObject* caption = row->Find("Label"))
        if (auto* t = caption->GetComponent<engine::Text>()) {
            // try_emplace stores the caption the first time a row is painted and leaves it alone
            // afterwards, so a caption already shortened is never taken for the full one.
            auto [it, added] = mCaptions.try_emplace(caption, t->text);
            const std::string& full = it->second;
            // "Seat 2 · right" becomes "Seat 2" while the button shows. A caption without the dot
            // is kept whole, as find then returns npos.
            t->text = shown ? full.substr(0, full.find(" \u00B7")) : full;
        }
    if (!computer) return;
    engine::GameObject* label = button->Find("Text");
    if (auto* t = label ? label->GetComponent<engine::Text>() : nullptr)
        t->text = std::string(game::AIController::LevelName(computer->SeatLevel(playerId))) + " \u25B8";
}

// Stores the next level, sets it for the running game and repaints. Seats outside 1 to SeatCount
// are ignored, so no level is stored under a key for a seat the board lacks.
void GameSetupUI::CycleLevel(int playerId) {
    engine::World::Scope scope(GetWorld());
    game::AIController* computer = game::AIController::Instance();
    if (!computer || playerId < 1 || playerId > SeatCount()) return;
    rules::AiLevel level = game::AIController::NextLevel(computer->SeatLevel(playerId));
    game::AIController::StoreSeatLevel(SeatCount(), playerId, level);
    computer->SetSeatLevel(playerId, level);
    PaintLevel(playerId);
}

std::string GameSetupUI::GetNextAIName() {
    // The index relies on Range leaving out its upper bound, since the 26 names sit at 0 to 25.
    // Nothing records the names drawn, so two seats can get the same one.
    return NAMES[static_cast<size_t>(GetWorld().Rng().Range(0, static_cast<int>(NAMES.size())))];
}

void GameSetupUI::ChangePlayerColor(int playerId) {
    engine::World::Scope scope(GetWorld());
    MultiplayerColorPicker* picker = MultiplayerColorPicker::Instance();
    if (!picker) return;
    int n = SeatCount();
    // The picker serves all seats, so rows blocked for the seat before are freed first. Then the
    // palette rows of the other seats in this game are blocked; with two seats, the colours of
    // seats 3 and 4 block nothing.
    picker->EnableAllRows();
    for (int s = 1; s <= n; ++s)
        if (s != playerId) picker->DisableRow(game::PaletteRow(StoredColorIndex(s)));
    int index = StoredColorIndex(playerId);
    picker->SetSelectedIndex(index);
    // The callback can run after this function has returned, so it opens a World scope of its own.
    // Saving the choice also makes it count in StoredColorIndex when the next seat picks.
    picker->Show(index, [this, playerId](int chosen, engine::Color color) {
        engine::World::Scope s(GetWorld());
        if (game::GameController* gc = game::GameController::Instance()) gc->SetPlayerColor(playerId, chosen, color);
        PaintColor(playerId, chosen);
        services::Prefs::Save(ColorKey(playerId), chosen);
    });
}

void GameSetupUI::StartGame() {
    engine::World::Scope scope(GetWorld());
    game::GameController* gc = game::GameController::Instance();
    if (!gc) return;
    // Names typed into the fields reach the controller only here, so this has to come before the
    // game starts.
    for (int s = 1; s <= SeatCount(); ++s)
        if (engine::InputField* f = NameField(s)) gc->SetPlayerName(s, f->Text());
    gc->StartGame();
}

void GameSetupUI::SetUIPosition() {
    if (!panel || !panel->ActiveInHierarchy() || !playersTransform) return;
    engine::World::Scope scope(GetWorld());
    bool landscape = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Landscape;
    // Two seats sit left and right of the centre in landscape, above and below it in portrait; the
    // banner does not move them.
    if (SeatCount() == 2) {
        Place(Row(1), landscape ? engine::Vector2{-550, 0} : engine::Vector2{0, 350});
        Place(Row(2), landscape ? engine::Vector2{550, 0} : engine::Vector2{0, -450});
        return;
    }
    // In landscape the lower rows rise by the whole inset and the play button by half: an inset of
    // 100 puts the rows at -250 and the button at 50. Portrait writes the fixed places again,
    // which undoes that lift after a rotation.
    float i = BannerInset();
    engine::GameObject* play = panel->Find("PlayButton");
    if (landscape) {
        Place(Row(3), {-300, i - 350});
        Place(Row(4), {300, i - 350});
        Place(play, {0, i * 0.5f});
    } else {
        Place(Row(3), {-300, -350});
        Place(Row(4), {300, -350});
        Place(play, {0, 0});
    }
}

}  // namespace ui
