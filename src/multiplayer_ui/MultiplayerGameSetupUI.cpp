/*
 * Runs the screen on which the participants of a match choose seats, names and colours before it
 * starts. Show() picks the two-seat or the four-seat rows and keeps them in mRows, where Row()
 * finds each seat, so it has to run before the methods that touch a row. Local input goes from the
 * widgets to Multiplayer, while the seat setters write a seat's state into its row and into the
 * GameController. SetReady() ends the choosing by locking the controls and reporting this
 * participant as ready. While the component is enabled, a change of orientation or banner lays the
 * visible panel out again.
 */
#include "multiplayer_ui/MultiplayerGameSetupUI.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/ClickTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "multiplayer/Multiplayer.h"
#include "services/Error.h"
#include "services/EventHandler.h"
#include "services/Prefs.h"
#include "ui/BannerInset.h"
#include "ui/MultiplayerColorPicker.h"
#include "ui/ScreenUtil.h"
#include "ui/Toast.h"
#include "ui/UIController.h"

namespace multiplayer_ui {

namespace {
// The addresses of these two serve as keys: OnDisable() removes a listener with the same address
// that OnEnable() added it with.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;
constexpr engine::Color FREE{0, 0, 0, 1};
constexpr engine::Color TAKEN{0.5f, 0.5f, 0.5f, 1};
// The four-seat rows and the play button as the scene makes them, and their landscape line, in
// canvas units: the top keeps clear of the back and rules buttons and the hint under them.
constexpr float ROW_WIDTH = 400, ROW_HEIGHT = 340, PLAY_HEIGHT = 130;
constexpr float LANDSCAPE_ROW_STEP = 460, LANDSCAPE_GAP = 30, LANDSCAPE_MARGIN = 20, LANDSCAPE_TOP = 310;
multiplayer::Multiplayer* Match() { return multiplayer::Multiplayer::Instance(); }
game::GameController* GC() { return game::GameController::Instance(); }
// Runs a registered operation by its name; a name that is not registered is passed over silently.
void Call(engine::GameObject& self, const char* name, std::vector<std::string> args = {}) {
    if (const engine::Operation* f = engine::OperationRegistry::Find(name)) {
        engine::OperationArgs a;
        a.values = std::move(args);
        (*f)(self, a);
    }
}
}  // namespace

MultiplayerGameSetupUI* MultiplayerGameSetupUI::Instance() { return engine::InstanceOf<MultiplayerGameSetupUI>(); }

void MultiplayerGameSetupUI::Awake() {
    GetWorld().SetInstance(this);
    if (engine::GameObject* canvas = Object().Child(0)) {
        panel = canvas->Find(PANEL);
        mBackdrop = canvas->Find("MultiplayerGameSetupBackdrop");
    }
    // The handler is added only to a button that has no listener yet, otherwise one tap could go
    // back twice.
    if (engine::GameObject* back = panel ? panel->Find("BackButton") : nullptr)
        if (auto* b = back->GetComponent<engine::Button>(); b && b->onClick.ListenerCount() == 0)
            b->onClick.AddListener([] {
                if (ui::UIController* c = ui::UIController::Instance()) c->OnBackButtonClicked();
            });
}

void MultiplayerGameSetupUI::LateUpdate() {
    // The backdrop copies the panel's state each frame, so whoever shows or hides the panel need
    // not know about it. The comparison limits SetActive() to real changes.
    if (mBackdrop && panel && mBackdrop->ActiveSelf() != panel->ActiveSelf()) mBackdrop->SetActive(panel->ActiveSelf());
}

void MultiplayerGameSetupUI::OnDestroy() { GetWorld().ClearInstance(this); }

void MultiplayerGameSetupUI::OnEnable() {
    // The listeners capture this, so each one added here needs its removal in OnDisable().
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER, [this](ui::ScreenUtil::Orientation) {
        if (panel && panel->ActiveSelf()) SetUIPosition();
    });
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER, [this](bool) {
        if (panel && panel->ActiveSelf()) SetUIPosition();
    });
}

void MultiplayerGameSetupUI::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

// Asks the board, whereas Show() chooses the rows by GameVariant; the two have to agree for the
// seat toggles to be found. Without a board the match is treated as one of two seats.
bool MultiplayerGameSetupUI::FourSeats() const {
    game::Board* b = game::Board::Instance();
    return b && b->PlayersCount() == 4;
}

// Seats count from 1. Seat 0, which stands for no seat, gives null just as a call before Show()
// does, so callers test the result instead of the number.
engine::GameObject* MultiplayerGameSetupUI::Row(int player) const {
    if (!mRows || player < 1 || player > 4) return nullptr;
    return mRows->Find("Player" + std::to_string(player));
}

// Accepts null, so callers can pass the result of a Find() straight on.
void MultiplayerGameSetupUI::SetUsable(engine::GameObject* o, bool usable) {
    if (!o) return;
    if (auto* s = o->GetComponent<engine::Selectable>()) s->SetInteractable(usable);
}

// Sets the look and the usability of a seat's toggle separately: a seat taken by someone else is
// on, unusable and grey, a free one is off, usable and black.
void MultiplayerGameSetupUI::SetToggle(int player, bool on, bool usable, bool grey) {
    engine::GameObject* row = Row(player);
    engine::GameObject* toggleObject = row ? row->Find("PlayToggle") : nullptr;
    if (!toggleObject) return;
    if (auto* t = toggleObject->GetComponent<engine::Toggle>()) {
        // Set without notifying, so a change made from code is not taken for a tap by the player.
        t->SetIsOnWithoutNotify(on);
        t->SetInteractable(usable);
    }
    // The click trigger is a component of its own and has to be switched along with the toggle.
    if (auto* c = toggleObject->GetComponent<engine::ClickTrigger>()) c->SetEnabled(usable);
    engine::GameObject* first = toggleObject->Child(0);
    engine::GameObject* image = first ? first->Child(0) : nullptr;
    if (auto* i = image ? image->GetComponent<engine::Image>() : nullptr) i->color = grey ? TAKEN : FREE;
}

void MultiplayerGameSetupUI::Show() {
    if (!panel) return;
    game::GameController* gc = GC();
    // Variants from 11 on use the four-seat rows; without a controller the two-seat rows are
    // shown.
    bool four = gc && gc->GameVariant >= 11;
    engine::GameObject* two = panel->Find("Players2");
    engine::GameObject* fourRows = panel->Find("Players4");
    if (two) two->SetActive(!four);
    if (fourRows) fourRows->SetActive(four);
    // Must be set before Init(), which reaches the seats through Row().
    mRows = four ? fourRows : two;
    Init();
    Call(Object(), "GameRulesUI.LoadColors");
    if (ui::UIController* c = ui::UIController::Instance()) c->ShowPanel(panel);
    else panel->SetActive(true);
    // Comes after the panel is shown, because SetUIPosition() returns at once while the panel is
    // inactive.
    SetUIPosition();
}

void MultiplayerGameSetupUI::Init() {
    game::GameController* gc = GC();
    game::Board* b = game::Board::Instance();
    int seats = b ? b->PlayersCount() : 0;
    // Every seat starts out of play, which clears what an earlier setup left; with two seats both
    // are put back in below.
    for (int s = 1; gc && s <= seats; ++s) gc->SetPlayerPlaying(s, false);
    engine::GameObject* play = panel ? panel->Find("PlayButton") : nullptr;
    // With two seats there is nothing to choose, so play is usable at once; with four it waits
    // until PlayToggleClicked() turns a seat on.
    SetUsable(play, seats != 4);
    if (engine::GameObject* rules = panel ? panel->Find("RulesButton") : nullptr) {
        multiplayer::Multiplayer* m = Match();
        // Only the participant in the server role gets the rules button; without a Multiplayer
        // object it is hidden too.
        rules->SetActive(m && m->communicationRole == multiplayer::Multiplayer::CommunicationRole::Server);
    }
    if (seats == 4) {
        for (int s = 1; s <= 4; ++s) {
            SetToggle(s, false, true, false);
            SetPlayerActive(s, false);
        }
        SetUsable(play, false);
        if (engine::GameObject* info = panel ? panel->Find("InfoText") : nullptr) info->SetActive(true);
    } else if (gc) {
        gc->SetPlayerPlaying(1, true);
        gc->SetPlayerPlaying(2, true);
        if (engine::GameObject* info = panel ? panel->Find("InfoText") : nullptr) info->SetActive(false);
    }
    // SetPlayerReady() overwrites these captions with "is ready!", so they are written afresh for
    // each setup.
    for (int s = 1; s <= 4; ++s)
        if (engine::GameObject* row = Row(s))
            if (engine::GameObject* caption = row->Find("Text"))
                if (auto* t = caption->GetComponent<engine::Text>()) t->text = "Player " + std::to_string(s);
}

void MultiplayerGameSetupUI::SetPlayerActive(int player, bool active) {
    engine::GameObject* row = Row(player);
    if (!row) return;
    // Starts at 1: the first child of a row keeps its state, so the order of the children in the
    // scene matters here.
    for (size_t i = 1; i < row->ChildCount(); ++i) row->Child(i)->SetActive(active);
}

void MultiplayerGameSetupUI::SetMyPlayer(int playerId) {
    engine::GameObject* row = Row(playerId);
    if (!row) return;
    SetUsable(row->Find("Color"), true);
    SetUsable(row->Find("NameInputField"), true);
}

void MultiplayerGameSetupUI::SetOpponentPlayer(int playerId) {
    engine::GameObject* row = Row(playerId);
    if (!row) return;
    SetUsable(row->Find("Color"), false);
    SetUsable(row->Find("NameInputField"), false);
}

// Shows a seat as held by another participant. With four seats its row unfolds and its toggle is
// locked, so it cannot be chosen here; with two seats just the name and the controls change.
void MultiplayerGameSetupUI::SetPlayer(int player, const std::string& name) {
    if (FourSeats()) {
        SetPlayerActive(player, true);
        SetToggle(player, true, false, true);
    }
    SetOpponentPlayer(player);
    SetPlayerName(player, name);
    if (game::GameController* gc = GC()) gc->SetPlayerPlaying(player, true);
}

// Undoes SetPlayer(). With two seats both stay in play and only the default name returns; with
// four the seat is folded up, free to choose and out of play.
void MultiplayerGameSetupUI::ResetPlayer(int player) {
    if (!FourSeats()) {
        SetPlayerName(player, "Player " + std::to_string(player));
        return;
    }
    SetToggle(player, false, true, false);
    SetPlayerActive(player, false);
    if (game::GameController* gc = GC()) gc->SetPlayerPlaying(player, false);
}

// Writes the name to the field without notifying, so it does not count as an edit by the player.
// The controller gets it even when the row is not there.
void MultiplayerGameSetupUI::SetPlayerName(int player, const std::string& name) {
    if (engine::GameObject* row = Row(player))
        if (engine::GameObject* field = row->Find("NameInputField"))
            if (auto* f = field->GetComponent<engine::InputField>()) f->SetTextWithoutNotify(name);
    if (game::GameController* gc = GC()) gc->SetPlayerName(player, name);
}

void MultiplayerGameSetupUI::SetPlayerColor(int player, int colorIndex, engine::Color color) {
    // mColorIndex is indexed by the seat number itself, so the range is checked before the write.
    if (player >= 1 && player <= 4) mColorIndex[player] = colorIndex;
    if (engine::GameObject* row = Row(player))
        if (engine::GameObject* button = row->Find("Color"))
            if (engine::GameObject* image = button->Child(0))
                if (auto* i = image->GetComponent<engine::Image>()) i->color = color;
    if (game::GameController* gc = GC()) gc->SetPlayerColor(player, colorIndex, color);
}

void MultiplayerGameSetupUI::SetPlayerReady(int player) {
    if (engine::GameObject* row = Row(player))
        if (engine::GameObject* caption = row->Find("Text"))
            if (auto* t = caption->GetComponent<engine::Text>()) t->text = "Player " + std::to_string(player) + " is ready!";
}

void MultiplayerGameSetupUI::StartGame() {
    if (game::GameController* gc = GC()) gc->StartGame();
}

// Expects the toggle to hold its new state already and brings the rest in line with it: turning
// seat 2 on unfolds its row and selects 2, turning it off folds the row and selects 0.
void MultiplayerGameSetupUI::PlayToggleClicked(int player) {
    engine::GameObject* row = Row(player);
    engine::GameObject* toggleObject = row ? row->Find("PlayToggle") : nullptr;
    auto* toggle = toggleObject ? toggleObject->GetComponent<engine::Toggle>() : nullptr;
    multiplayer::Multiplayer* m = Match();
    if (!toggle || !m || !m->MyParticipant()) return;
    bool on = toggle->IsOn();
    SetPlayerActive(player, on);
    engine::GameObject* info = panel ? panel->Find("InfoText") : nullptr;
    engine::GameObject* play = panel ? panel->Find("PlayButton") : nullptr;
    // 0 tells Multiplayer that no seat is chosen, and SetReady() refuses to go on with it.
    int chosen = 0;
    if (on) {
        if (info) info->SetActive(false);
        SetUsable(play, true);
        SetUsable(row->Find("NameInputField"), true);
        SetUsable(row->Find("Color"), true);
        SetPlayerName(player, m->MyParticipant()->name);
        chosen = player;
    } else {
        if (info) info->SetActive(true);
        SetUsable(play, false);
    }
    m->SetMyParticipantSelectedId(chosen);
    if (game::GameController* gc = GC()) gc->SetPlayerPlaying(player, on);
}

// Chooses a seat from code along the same path as a tap; 0 gives up the seat held now.
void MultiplayerGameSetupUI::TakeSeat(int player) {
    multiplayer::Multiplayer* m = Match();
    if (!m || !m->MyParticipant()) return;
    // Without seat toggles there is nothing to switch on screen, so the choice goes straight to
    // Multiplayer.
    if (!FourSeats() || !mRows) {
        m->SetMyParticipantSelectedId(player);
        return;
    }
    // To give up a seat, the row is the one currently held: holding seat 3, TakeSeat(0) works on
    // row 3, turns its toggle off and ends by selecting 0.
    int row = player > 0 ? player : m->MyParticipant()->selectedPlayerId;
    engine::GameObject* r = Row(row);
    engine::GameObject* toggleObject = r ? r->Find("PlayToggle") : nullptr;
    auto* toggle = toggleObject ? toggleObject->GetComponent<engine::Toggle>() : nullptr;
    // Reached, for example, by TakeSeat(0) when no seat is held, since seat 0 has no row.
    if (!toggle) {
        m->SetMyParticipantSelectedId(player);
        return;
    }
    // Changed without notifying, because the next line makes the one call that handles the new
    // state.
    toggle->SetIsOnWithoutNotify(player > 0);
    PlayToggleClicked(row);
}

void MultiplayerGameSetupUI::PlayerNameOnEndEdit(int player) {
    multiplayer::Multiplayer* m = Match();
    // Only the name of the participant's own seat may be edited; an end of editing in another row
    // is ignored.
    if (!m || !m->MyParticipant() || player != m->MyParticipant()->selectedPlayerId) return;
    engine::GameObject* row = Row(player);
    engine::GameObject* field = row ? row->Find("NameInputField") : nullptr;
    auto* f = field ? field->GetComponent<engine::InputField>() : nullptr;
    if (!f) return;
    // An empty name is not accepted: the field goes back to the name the participant already has.
    if (!f->Text().empty()) m->SetMyParticipantName(f->Text());
    else f->SetTextWithoutNotify(m->MyParticipant()->name);
}

void MultiplayerGameSetupUI::ChangeMyParticipantColor() {
    multiplayer::Multiplayer* m = Match();
    // -1 stands for no current colour when there is no participant.
    int index = m && m->MyParticipant() ? m->MyParticipant()->colorIndex : -1;
    if (ui::MultiplayerColorPicker* picker = ui::MultiplayerColorPicker::Instance())
        picker->Show(index, [this](int chosen, engine::Color) { OnColorPicked(chosen); });
}

// The participant is looked up again, because it may have gone between opening the picker and
// choosing a colour.
void MultiplayerGameSetupUI::OnColorPicked(int index) {
    multiplayer::Multiplayer* m = Match();
    if (!m || !m->MyParticipant()) {
        services::Error("MultiplayerGameSetupUI", "ChangeMyParticipantColor", "myParticipant-null");
        return;
    }
    m->SetMyParticipantColor(index, true);
    services::Prefs::Save(multiplayer::Multiplayer::PREF_PARTICIPANT_COLOR_INDEX, index);
}

// Reports this participant as ready, provided a seat is chosen. Without a participant the match
// cannot go on and is left.
void MultiplayerGameSetupUI::SetReady() {
    multiplayer::Multiplayer* m = Match();
    if (!m || !m->MyParticipant()) {
        services::Error("MultiplayerGameSetupUI", "SetReady", "my-participant-null");
        if (m) m->LeaveMatch();
        return;
    }
    // Returns before anything is locked, so the player can still choose a seat and press play
    // again.
    if (m->MyParticipant()->selectedPlayerId <= 0) {
        if (ui::Toast* t = ui::Toast::Instance()) t->Show("No selected player", ui::Toast::DURATION_SHORT);
        return;
    }
    // Switched off before the report, so a second press does not send it again.
    SetUsable(panel ? panel->Find("PlayButton") : nullptr, false);
    if (FourSeats())
        for (int s = 1; s <= 4; ++s) {
            engine::GameObject* row = Row(s);
            engine::GameObject* toggleObject = row ? row->Find("PlayToggle") : nullptr;
            auto* t = toggleObject ? toggleObject->GetComponent<engine::Toggle>() : nullptr;
            // Each toggle keeps its on or off state but turns grey and unusable, so the seats
            // cannot change once this participant is ready.
            SetToggle(s, t && t->IsOn(), false, true);
        }
    m->SetMyParticipantReadyToPlay();
    // Asked for again, since the call before may have changed the participant; seat 0 has no row,
    // so nothing is written for it.
    SetPlayerReady(m->MyParticipant() ? m->MyParticipant()->selectedPlayerId : 0);
}

void MultiplayerGameSetupUI::SetUIPosition() {
    if (!panel || !panel->ActiveSelf() || !mRows) return;
    auto place = [&](engine::GameObject* o, engine::Vector2 p) {
        if (auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr) rt->anchoredPosition = p;
    };
    bool landscape = ui::ScreenUtil::screenOrientation() == ui::ScreenUtil::Orientation::Landscape;
    // Two rows lie left and right in landscape, above and below each other in portrait; the rest
    // of the method is for four.
    if (mRows->ChildCount() == 2) {
        place(Row(1), landscape ? engine::Vector2{-550, 0} : engine::Vector2{0, 350});
        place(Row(2), landscape ? engine::Vector2{550, 0} : engine::Vector2{0, -450});
        return;
    }
    engine::GameObject* play = panel->Find("PlayButton");
    if (landscape) {
        // The four rows side by side, the play button under them; the two together in the middle of
        // what lies between the banner and the hint under the top buttons, and never lower than
        // just above the banner.
        ui::UIController* c = ui::UIController::Instance();
        float scaler = c ? c->canvasScaler() : 1;
        // The scaler is a divisor below, so zero or a negative value is replaced by 1.
        if (scaler <= 0) scaler = 1;
        // Screen pixels are turned into canvas units, the unit of all the layout constants.
        float width = static_cast<float>(ui::ScreenUtil::width()) / scaler;
        float height = static_cast<float>(ui::ScreenUtil::height()) / scaler;
        float low = ui::BannerInset() + LANDSCAPE_MARGIN;
        float block = ROW_HEIGHT + LANDSCAPE_GAP + PLAY_HEIGHT;
        // Centres the block of 340 + 30 + 130 = 500 in the free height. With a height of 1080 and
        // no banner, low is 20, 250 units are left over and bottom is 20 + 125 = 145. With a
        // height of 800 the rest is -30, and max() keeps the block at 20 instead of 5.
        float bottom = std::max(low, low + (height - LANDSCAPE_TOP - low - block) / 2);
        // The outer rows stand three steps apart and each reaches half a row further, so 3 * step
        // + 400 has to fit between the margins. A width of 1920 would allow 493 and gets 460; a
        // width of 1600 gets about 387.
        float step = std::min(LANDSCAPE_ROW_STEP, (width - 2 * LANDSCAPE_MARGIN - ROW_WIDTH) / 3);
        // bottom is measured up from the lower edge but positions count from the middle, hence the
        // half height taken off: 145 + 130 + 30 + 170 - 540 = -65.
        float rowY = bottom + PLAY_HEIGHT + LANDSCAPE_GAP + ROW_HEIGHT / 2 - height / 2;
        // The factors -1.5, -0.5, 0.5 and 1.5 spread the rows evenly about the middle; a step of
        // 460 gives -690, -230, 230 and 690.
        for (int s = 1; s <= 4; ++s) place(Row(s), {(static_cast<float>(s) - 2.5f) * step, rowY});
        place(play, {0, bottom + PLAY_HEIGHT / 2 - height / 2});
    } else {
        // In portrait the seats form two pairs, with the play button in the middle between them.
        place(Row(1), {-320, 300});
        place(Row(2), {320, 300});
        place(play, {0, 0});
        place(Row(3), {-300, -350});
        place(Row(4), {300, -350});
    }
}

}  // namespace multiplayer_ui
