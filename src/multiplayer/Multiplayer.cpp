/*
 * Holds one device's view of a match: its own participant, the records of the others, the role,
 * the technology and the state. Setup runs from StartMatchSetup through CreateMyParticipant and
 * OnParticipantConnected to StartMatch; seats, colours and names are then stored, shown on the
 * setup screen and announced through MultiplayerCommunication, and the game starts once everyone
 * connected is ready. Moves of others enter at OnRemoteMove, which applies them, refuses them or
 * queues them for Update to retry. LeaveMatch and Clear finish in coroutines on later frames,
 * after which the state is StandBy again.
 */
#include "multiplayer/Multiplayer.h"

#include <algorithm>
#include <sstream>

#include "engine/ui/Button.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Palette.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "multiplayer/MultiplayerCommunication.h"
#include "multiplayer/MultiplayerMessage.h"
#include "multiplayer/Transport.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"
#include "services/Error.h"
#include "services/Prefs.h"
#include "ui/MultiplayerColorPicker.h"
#include "ui/Toast.h"
#include "ui/UIController.h"

namespace multiplayer {

using MM = MultiplayerMessage;
using Status = MultiplayerParticipant::Status;
using multiplayer_ui::MultiplayerGameSetupUI;

namespace {
const char* SCRIPT = "Multiplayer";
void Report(const char* method, const std::string& text, bool toast = true) { services::Error(SCRIPT, method, text, toast); }
const char* Bool(bool b) { return b ? "True" : "False"; }
// Colours count from 1 in rows of six: 1 to 6 give row 0, 7 gives row 1 and 36 gives row 5.
int Row(int index) { return (index - 1) / 6; }
// The value -1, which marks a participant without a colour, fails this test, so callers need no
// separate check for it.
bool ValidColor(int index) { return index >= 1 && index <= 36; }
game::GameController* GC() { return game::GameController::Instance(); }
game::Board* TheBoard() { return game::Board::Instance(); }
MultiplayerCommunication* Comm() { return MultiplayerCommunication::Instance(); }
MultiplayerGameSetupUI* SetupUI() { return MultiplayerGameSetupUI::Instance(); }
ui::MultiplayerColorPicker* Picker() { return ui::MultiplayerColorPicker::Instance(); }
void ToastShort(const std::string& text) {
    if (ui::Toast* t = ui::Toast::Instance()) t->Show(text, ui::Toast::DURATION_SHORT);
}
// Without a board this is 0, which makes StartMatch stop before it gives out seats and makes
// CheckRemoteMove refuse every seat.
int PlayersCount() {
    game::Board* b = TheBoard();
    return b ? b->PlayersCount() : 0;
}
// Paths are resolved from the panel's first child, not from the panel itself. A missing panel,
// child or path gives null, so callers can chain lookups and test once.
engine::GameObject* DialogChild(engine::GameObject* panel, const char* path) {
    engine::GameObject* first = panel ? panel->Child(0) : nullptr;
    return first ? first->FindPath(path) : nullptr;
}
// The texts mark names in bold as rich text does; our text widget draws plain text, so the marks go.
std::string WithoutMarks(std::string text) {
    for (const char* mark : {"<b>", "</b>"})
        for (size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, std::char_traits<char>::length(mark));
    // Names inside the marks arrive escaped; the screen shows them as they were chosen.
    std::string out;
    out.reserve(text.size());
    // A single pass decodes each entity once: "&amp;lt;" becomes "&lt;" and not "<". Marks were
    // removed before this, so a name that itself contains "<b>" in escaped form keeps it on
    // screen.
    for (size_t i = 0; i < text.size(); ++i) {
        bool found = false;
        for (auto [entity, ch] : {std::pair{"&lt;", '<'}, std::pair{"&gt;", '>'}, std::pair{"&amp;", '&'}})
            if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                out += ch;
                // One less than the entity's length, because the loop's own step adds the last
                // character.
                i += std::char_traits<char>::length(entity) - 1;
                found = true;
                break;
            }
        if (!found) out += text[i];
    }
    return out;
}
engine::Text* DialogText(engine::GameObject* panel, const char* path) {
    engine::GameObject* o = DialogChild(panel, path);
    return o ? o->GetComponent<engine::Text>() : nullptr;
}
}  // namespace

const char* ToString(Multiplayer::Technology t) {
    switch (t) {
        case Multiplayer::Technology::Online: return "Online";
        case Multiplayer::Technology::Bluetooth: return "Bluetooth";
        case Multiplayer::Technology::Wifi: return "Wifi";
    }
    // Reached only when the value lies outside the enumerators, for instance after a cast from a
    // number.
    return "Unknown";
}
const char* ToString(Multiplayer::CommunicationArchitecture a) {
    return a == Multiplayer::CommunicationArchitecture::PeerToPeer ? "PeerToPeer" : "ClientServer";
}
const char* ToString(Multiplayer::CommunicationRole r) {
    switch (r) {
        case Multiplayer::CommunicationRole::Client: return "Client";
        case Multiplayer::CommunicationRole::Server: return "Server";
        case Multiplayer::CommunicationRole::None: return "None";
    }
    return "None";
}
const char* ToString(Multiplayer::State s) {
    switch (s) {
        case Multiplayer::State::StandBy: return "StandBy";
        case Multiplayer::State::Connected: return "Connected";
        case Multiplayer::State::MatchSetup: return "MatchSetup";
        case Multiplayer::State::LeavingMatch: return "LeavingMatch";
    }
    return "StandBy";
}
const char* ToString(MultiplayerParticipant::Status s) { return s == Status::Connected ? "Connected" : "Disconnected"; }

Multiplayer* Multiplayer::Instance() { return engine::InstanceOf<Multiplayer>(); }

// Registers this object with the world, which is what Instance() looks up, and puts the match
// fields in their idle state. OnDestroy takes the registration back.
void Multiplayer::Awake() {
    GetWorld().SetInstance(this);
    mParticipants.clear();
    mMyParticipant.reset();
    mConnectedParticipantsCount = 0;
    MyIdChecked = AppVersionChecked = false;
    communicationRole = CommunicationRole::None;
    state = State::StandBy;
}

void Multiplayer::Start() {
    engine::World& w = GetWorld();
    // A panel assigned directly wins; the path is used only when none was set.
    if (!connectionProblemPanel && !connectionProblemPanelPath.empty()) connectionProblemPanel = w.Find(connectionProblemPanelPath);
    if (!hostConnectionInfoPanel && !hostConnectionInfoPanelPath.empty()) hostConnectionInfoPanel = w.Find(hostConnectionInfoPanelPath);
    if (!differentAppVersionPanel && !differentAppVersionPanelPath.empty()) differentAppVersionPanel = w.Find(differentAppVersionPanelPath);
    // Must come after the panels are looked up: the buttons are attached once, and a panel still
    // null at that moment gets no listeners.
    AttachDialogButtons();
    if (game::GameController* gc = GC()) {
        gc->match = this;
        // mBoardBusy is true from the moment a move is made until the turn passes or a game starts
        // or ends. CheckRemoteMove reads it to hold back moves that arrive while the previous one
        // is still being played out.
        gc->onMoveMade.AddListener([this](const game::MoveEvent&) { mBoardBusy = true; });
        gc->onTurnPassed.AddListener([this](int) { mBoardBusy = false; });
        gc->onGameStarted.AddListener([this] { mBoardBusy = false; });
        gc->onGameEnded.AddListener([this](const game::EndEvent&) { mBoardBusy = false; });
    }
}

void Multiplayer::OnDestroy() {
    // Another object may have taken the controller's match link by now, so it is cleared only if
    // it still points here.
    if (game::GameController* gc = GC(); gc && gc->match == this) gc->match = nullptr;
    GetWorld().ClearInstance(this);
}

void Multiplayer::AttachDialogButtons() {
    // A second pass would add every listener again, and one click would then run its action twice.
    if (mButtonsAttached) return;
    mButtonsAttached = true;
    auto attach = [](engine::GameObject* panel, const char* path, std::function<void()> f) {
        if (engine::GameObject* o = DialogChild(panel, path))
            if (auto* b = o->GetComponent<engine::Button>()) b->onClick.AddListener(std::move(f));
    };
    attach(connectionProblemPanel, "Buttons/NegativeButton", [this] { LeaveMatch(); });
    attach(hostConnectionInfoPanel, "Buttons/NegativeButton", [this] { LeaveMatch(); });
    attach(differentAppVersionPanel, "Buttons/NegativeButton", [this] { DifferentAppVersionNegativeButtonClicked(); });
    attach(differentAppVersionPanel, "Buttons/PositiveButton", [this] { DifferentAppVersionPositiveButtonClicked(); });
}

void Multiplayer::SetTransport(Technology t, std::shared_ptr<Transport> transport) {
    // A technology outside the known range is ignored, since it would index past the array of
    // transports.
    if (IsKnownTechnology(t)) mTransports[static_cast<size_t>(t)] = std::move(transport);
}

Transport* Multiplayer::CurrentTransport() {
    if (!IsKnownTechnology(technology)) return nullptr;
    auto& slot = mTransports[static_cast<size_t>(technology)];
    if (!slot) {
        // Until a transport joins, every technology records its hand-overs for automation.
        std::shared_ptr<Transport> script;
        // A ScriptTransport that already serves another technology is reused, so that all recorded
        // hand-overs end up in one object whichever technology is chosen.
        for (auto& t : mTransports)
            if (std::dynamic_pointer_cast<ScriptTransport>(t)) script = t;
        if (!script) script = std::make_shared<ScriptTransport>();
        slot = script;
    }
    return slot.get();
}

// ---- Records ----

std::optional<std::string> Multiplayer::HostId() const {
    // The server is its own host and has no id until CreateMyParticipant has run.
    if (communicationRole == CommunicationRole::Server) {
        if (mMyParticipant) return mMyParticipant->id;
        return std::nullopt;
    }
    // Any other role takes the first record as the host. This relies on the host being the first
    // participant added and on new records going to the end of the list.
    if (mParticipants.empty()) return std::nullopt;
    return mParticipants.front()->id;
}

// Disconnected participants do not hold the others up: with this device and A ready and B gone
// without being ready, the result is true. An empty list passes as well, so with no other
// participant the own flag decides alone.
bool Multiplayer::allParticipantsReadyToPlay() const {
    if (!mMyParticipant || !mMyParticipant->readyToPlay) return false;
    for (const auto& p : mParticipants)
        if (p->status == Status::Connected && !p->readyToPlay) return false;
    return true;
}

bool Multiplayer::isConnectionProblemDialogActive() const { return connectionProblemPanel && connectionProblemPanel->ActiveSelf(); }
bool Multiplayer::isHostConnectionInfoPanelActive() const { return hostConnectionInfoPanel && hostConnectionInfoPanel->ActiveSelf(); }
bool Multiplayer::isDifferentAppVersionPanelActive() const {
    return differentAppVersionPanel && differentAppVersionPanel->ActiveSelf();
}

// Searches the others first and then the own record, and returns null for an unknown id. The
// pointer is not owned by the caller and dies when the record is erased or the match is cleared.
MultiplayerParticipant* Multiplayer::GetParticipant(const std::string& participantId) const {
    for (const auto& p : mParticipants)
        if (p->id == participantId) return p.get();
    if (mMyParticipant && mMyParticipant->id == participantId) return mMyParticipant.get();
    return nullptr;
}

bool Multiplayer::IsServerOfClientServer() const {
    return communicationRole == CommunicationRole::Server && communicationArchitecture == CommunicationArchitecture::ClientServer;
}

// Without a picker the colour comes from the game's palette, so a colour can be resolved even when
// the picker is not in the scene.
engine::Color Multiplayer::ColorOf(int index) const {
    ui::MultiplayerColorPicker* p = Picker();
    return p ? p->GetColorOnIndex(index) : game::PaletteColor(index);
}

// Calls another component by the name of its registered operation, so this class needs no header
// of that panel. A name that is not registered is skipped without an error.
void Multiplayer::SetupPanelCall(const char* op, std::vector<std::string> args) {
    if (const engine::Operation* f = engine::OperationRegistry::Find(op)) {
        engine::OperationArgs a;
        a.values = std::move(args);
        (*f)(Object(), a);
    }
}

// ---- Transport contract ----

bool Multiplayer::StartMatchSetup() {
    // An own participant still present means the last match was not cleared. Clearing ends on a
    // later frame, so setup cannot go on in this call: it returns false and has to be started
    // again. LeaveMatch acts only in the MatchSetup and Connected states, which is why StandBy
    // calls Clear directly.
    if (mMyParticipant) {
        Report("StartMatchSetup", "previous-game-not-cleared", false);
        if (state != State::StandBy) LeaveMatch();
        else Clear();
        SetupPanelCall("MainMenuUI.Show", {});
        if (ui::Toast* t = ui::Toast::Instance())
            t->Show("Previous game not properly finished, finishing now", ui::Toast::DURATION_LONG);
        return false;
    }
    state = State::MatchSetup;
    game::GameController* gc = GC();
    // The role must be set before this method is called. The server loads its own stored rules;
    // any other device falls back to fixed defaults, so that its private settings do not leak into
    // the match before the host's rules arrive.
    if (communicationRole == CommunicationRole::Server) {
        SetupPanelCall("GameRulesUI.LoadPrefs", {});
    } else if (gc) {
        gc->PlayersTurnAlternation = 1;
        gc->MultiplePieceCaptureAllowed = true;
        gc->PassingPiecesCaptureForfeiture = false;
    }
    MultiplayerCommunication* c = Comm();
    if (technology == Technology::Online) {
        // Online every device talks to every other; Bluetooth and Wifi go through the server. The
        // choice decides later whether the server relays departures and whether a move that
        // arrives early is worth waiting for.
        communicationArchitecture = CommunicationArchitecture::PeerToPeer;
        if (c) {
            c->setReliable(true);
            c->setRequestMessageConfirmation(true);
        }
        MyIdChecked = true;
    } else if (technology == Technology::Bluetooth || technology == Technology::Wifi) {
        communicationArchitecture = CommunicationArchitecture::ClientServer;
        if (c) {
            c->setReliable(true);
            c->setRequestMessageConfirmation(true);
        }
    } else {
        Report("StartMatchSetup", "unknown-game-type");
    }
    return true;
}

void Multiplayer::CreateMyParticipant(const std::string& id, const std::string& name) {
    // Messages and lookups identify a participant by id, so a match cannot go on without one.
    if (id.empty()) {
        Report("CreateMyParticipant", "myParticipantId-empty");
        LeaveMatch();
        return;
    }
    std::string n = name.empty() ? id : name;
    std::string stored = services::Prefs::Load(PREF_MY_PARTICIPANT_NAME, "");
    // The name saved by SetMyParticipantName beats the one passed in, and the id is the last
    // resort. For id "p1", an empty name and a saved "Ann", the result is "Ann"; with nothing
    // saved it is "p1".
    if (!stored.empty()) n = stored;
    mMyParticipant = std::make_unique<MultiplayerParticipant>(id, n, Status::Connected);
    mMyParticipant->colorIndex = -1;
}

void Multiplayer::OnParticipantConnected(const std::string& participantId, const std::string& name) {
    OnParticipantConnected(participantId, name, 0);
}

void Multiplayer::OnParticipantConnected(const std::string& participantId, const std::string& name, int lastMessageId) {
    // A participant who comes back would otherwise have two records, and GetParticipant would find
    // the old, disconnected one first.
    RemoveDisconnectedParticipantIfExists(participantId);
    auto p = std::make_unique<MultiplayerParticipant>(participantId, name, Status::Connected);
    p->lastMessageId = lastMessageId;
    // Appended at the end, because HostId takes the front record as the host on a client.
    mParticipants.push_back(std::move(p));
    ++mConnectedParticipantsCount;
}

void Multiplayer::RemoveDisconnectedParticipantIfExists(const std::string& participantId) {
    // Walks from the back, so that erasing an entry does not shift those still to be visited.
    for (size_t i = mParticipants.size(); i-- > 0;) {
        if (mParticipants[i]->id != participantId) continue;
        if (mParticipants[i]->status == Status::Disconnected) mParticipants.erase(mParticipants.begin() + static_cast<std::ptrdiff_t>(i));
        else Report("RemoveDisconnectedParticipantIfExists", "participant-still-connected;\r\nparticipantId-" + participantId);
    }
}

void Multiplayer::OnParticipantDisconnected(const std::string& participantId) {
    // While idle or leaving, the records are about to go or gone already, so a late report has
    // nothing to act on.
    if (state == State::StandBy || state == State::LeavingMatch) return;
    MultiplayerParticipant* p = nullptr;
    for (const auto& q : mParticipants)
        if (q->id == participantId && q->status == Status::Connected) p = q.get();
    // A second report about the same participant finds no connected record and ends here, so the
    // connected count drops once per departure.
    if (!p) return;
    // Tested before the count is lowered, so it applies when the connected others go from four to
    // three.
    if (IsServerOfClientServer() && technology != Technology::Online && state == State::MatchSetup &&
        mConnectedParticipantsCount == 4)
        SetGameVariantChangeActive(false);
    p->status = Status::Disconnected;
    --mConnectedParticipantsCount;
    ToastShort(p->name + " has left");
    if (MultiplayerCommunication* c = Comm()) c->ClearDisconnectedParticipantMessageQueue(participantId);
    // Clients have no link to each other in client-server, so the server passes the news on. The
    // count is already lowered here, so zero means nobody is left to tell.
    if (IsServerOfClientServer() && mConnectedParticipantsCount > 0) {
        PairList data{{MM::PARTICIPANT_ID, participantId}};
        if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_PARTICIPANT_DISCONNECTED, &data);
    }
    // During setup off-line from the online service there is no seat in a running game to keep, so
    // the record is erased outright. That leaves `p` dangling, hence the return straight after.
    if (state == State::MatchSetup && technology != Technology::Online) {
        for (size_t i = 0; i < mParticipants.size(); ++i)
            if (mParticipants[i].get() == p) {
                mParticipants.erase(mParticipants.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        return;
    }
    if (communicationArchitecture == CommunicationArchitecture::ClientServer) {
        // Without its host a client has no route to the others, so the match ends. On the server
        // HostId is its own id, which does not match a participant who left.
        if (auto host = HostId(); host && *host == participantId) {
            LeaveMatch();
            return;
        }
    }
    // False means that leaving has already begun, so no seat should be touched any more.
    if (!CheckMinParticipantsCount()) return;
    game::GameController* gc = GC();
    int seat = p->selectedPlayerId;
    if (gc && gc->gameState == game::GameState::Running) {
        // Its seat stops at the same point of the game on every device: at once only when it is
        // its turn and nothing of it is under way; otherwise when its turn next comes. A move of the
        // leaver that was accepted before it left stands (the server relayed it before it could
        // tell anyone of the leave), and a device that hears of the leave later, after another
        // seat's move, must not find the seat's pieces gone from under that move.
        bool waiting = std::any_of(mPendingMoves.begin(), mPendingMoves.end(),
                                   [&](const PendingMove& m) { return m.author == participantId; });
        // If seat 3 leaves while seat 1 is to move, seat 3 stops when its turn comes. If it is
        // seat 3's turn but a move of its is still queued, it also stops later, so that the move
        // can be applied first.
        if (!waiting && !mBoardBusy && seat == gc->currentPlayerId) gc->MultiplayerPlayerDisconneted(seat);
        else gc->MultiplayerPlayerLeavesAtItsTurn(seat);
    } else if (seat > 0) {
        // Before the game runs, the seat is freed on the setup screen, and rebuilding the colour
        // rows makes the leaver's row available again.
        if (MultiplayerGameSetupUI* ui = SetupUI()) ui->ResetPlayer(seat);
        DisableParticipantsColors();
    }
    // The one who left may have been the last who was not ready. Its status is already
    // Disconnected, so the check skips it and the game can start now.
    if (gc && gc->gameState != game::GameState::Running && allParticipantsReadyToPlay()) gc->StartGame();
}

bool Multiplayer::CheckMinParticipantsCount() {
    game::GameController* gc = GC();
    // After the end of a game the players may leave one by one, and whoever stays can keep looking
    // at the final position instead of being thrown out.
    if (gc && gc->gameState == game::GameState::Ended) return true;
    if (mConnectedParticipantsCount == 0) {
        LeaveMatch();
        return false;
    }
    return true;
}

bool Multiplayer::AreAllPlayersConnected() const {
    // A record kept after a disconnect counts in the list but not in the number: three records
    // with two connected give false.
    return mConnectedParticipantsCount == static_cast<int>(mParticipants.size());
}

void Multiplayer::SetGameVariantChangeActive(bool value) {
    if (Transport* t = CurrentTransport()) t->SetGameVariantChangeActive(value);
    else Report("SetGameVariantChangeActive", "unknown-game-type");
}

void Multiplayer::StartMatch() {
    state = State::Connected;
    MultiplayerCommunication* c = Comm();
    // Only the server announces the start; other roles run this method without sending it on.
    if (communicationRole == CommunicationRole::Server && c) c->SendMessageToAll(MM::TYPE_HOST_STARTS_MATCH, nullptr);
    game::GameController* gc = GC();
    // The board gets its variant before PlayersCount is read below, since that count is taken from
    // the board.
    if (game::Board* b = TheBoard(); b && gc) b->SetBoard(gc->GameVariant);
    if (MultiplayerGameSetupUI* ui = SetupUI()) ui->Show();
    SetupPanelCall("Chat.SetPanelVisibility", {"true"});
    // With more than two seats the players choose their own on the setup screen, so nothing is
    // assigned here.
    if (PlayersCount() != 2 || !mMyParticipant) return;
    MultiplayerParticipant* first = mParticipants.empty() ? nullptr : mParticipants.front().get();
    // Two-seat rows have no seat toggle, so the match gives the seats, online too: the host (the
    // match's creator) seat 1, the one who joined seat 2.
    bool server = communicationRole == CommunicationRole::Server;
    // Both devices reach the same seating from their role alone, without a message: the server
    // takes 1 and gives the other 2, the client takes 2 and gives the other 1.
    mMyParticipant->selectedPlayerId = server ? 1 : 2;
    if (first) first->selectedPlayerId = server ? 2 : 1;
    if (mMyParticipant->selectedPlayerId > 0) {
        int seat = mMyParticipant->selectedPlayerId;
        // The seat has to be set before this, because the default colour depends on it. A stored
        // index outside 1 to 36 is replaced by that default.
        int stored = services::Prefs::Load(PREF_PARTICIPANT_COLOR_INDEX, game::GameController::GetPlayerDefaultColorIndex(seat));
        if (!ValidColor(stored)) stored = game::GameController::GetPlayerDefaultColorIndex(seat);
        // Others are informed here because no seat message is sent on this path; the colour
        // message carries the seat as well.
        SetMyParticipantColor(stored, true);
    }
    MultiplayerGameSetupUI* ui = SetupUI();
    if (ui) ui->SetPlayerName(mMyParticipant->selectedPlayerId, mMyParticipant->name);
    if (first) {
        if (ui) ui->SetPlayerName(first->selectedPlayerId, first->name);
    } else {
        Report("StartMatch", "participants-count-zero");
    }
    if (ui) {
        ui->SetMyPlayer(mMyParticipant->selectedPlayerId);
        if (first) ui->SetOpponentPlayer(first->selectedPlayerId);
    }
}

// ---- Seats, colours, names ----

void Multiplayer::SetMyParticipantSelectedId(int id) {
    if (!mMyParticipant) return;
    MultiplayerGameSetupUI* ui = SetupUI();
    // The old seat is cleared on screen while its number is still known; after the next assignment
    // it could no longer be found.
    if (mMyParticipant->selectedPlayerId > 0 && ui) ui->ResetPlayer(mMyParticipant->selectedPlayerId);
    mMyParticipant->selectedPlayerId = id;
    if (id > 0) {
        // The player's saved colour is preferred, but it gives way to the seat's default if a
        // connected, seated participant holds any colour of the same row. Saved colour 8 and
        // another player's 11 are both in row 1, so they clash.
        int c = services::Prefs::Load(PREF_PARTICIPANT_COLOR_INDEX, game::GameController::GetPlayerDefaultColorIndex(id));
        if (!ValidColor(c)) c = game::GameController::GetPlayerDefaultColorIndex(id);
        for (const auto& p : mParticipants)
            if (p->status == Status::Connected && p->selectedPlayerId > 0 && ValidColor(p->colorIndex) && Row(p->colorIndex) == Row(c))
                c = game::GameController::GetPlayerDefaultColorIndex(id);
        // No separate colour message is needed: the seat message below includes the colour index.
        SetMyParticipantColor(c, false);
    } else {
        // Seat 0 means giving up the seat, and the colour goes with it. The message then carries
        // no colour index.
        mMyParticipant->colorIndex = -1;
    }
    PairList data{{MM::PARTICIPANT_ID, mMyParticipant->id}, {MM::PARTICIPANT_SELECTED_PLAYER_ID, std::to_string(id)}};
    if (id > 0) data.push_back({MM::PARTICIPANT_COLOR_INDEX, std::to_string(mMyParticipant->colorIndex)});
    if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_PARTICIPANT_SELECTED_PLAYER_ID, &data);
}

void Multiplayer::SetMyParticipantColor(int colorIndex, bool informOthers) {
    // Colours belong to a seat, so one must be chosen first.
    if (!mMyParticipant || mMyParticipant->selectedPlayerId <= 0) {
        Report("SetMyParticipantColor", "selectedPlayerId-zero");
        return;
    }
    if (!ValidColor(colorIndex)) colorIndex = game::GameController::GetPlayerDefaultColorIndex(mMyParticipant->selectedPlayerId);
    mMyParticipant->colorIndex = colorIndex;
    if (ui::MultiplayerColorPicker* p = Picker()) p->SetSelectedIndex(colorIndex);
    // Resolved after the index has been corrected, so the index, the picker and the shown colour
    // agree.
    mMyParticipant->color = ColorOf(colorIndex);
    if (MultiplayerGameSetupUI* ui = SetupUI()) ui->SetPlayerColor(mMyParticipant->selectedPlayerId, colorIndex, mMyParticipant->color);
    if (informOthers) InformAboutMyParticipantColor();
}

void Multiplayer::InformAboutMyParticipantColor() {
    if (!mMyParticipant) return;
    // The seat travels with the colour so that a receiver that has no seat for this participant
    // yet can take it from here, as SetParticipantColorIndex does.
    PairList data{{MM::PARTICIPANT_ID, mMyParticipant->id},
                  {MM::PARTICIPANT_SELECTED_PLAYER_ID, std::to_string(mMyParticipant->selectedPlayerId)},
                  {MM::PARTICIPANT_COLOR_INDEX, std::to_string(mMyParticipant->colorIndex)}};
    if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_PARTICIPANT_COLOR, &data);
}

void Multiplayer::SetParticipantSelectedPlayer(const std::string& participantId, int selectedPlayerId) {
    MultiplayerParticipant* p = GetParticipant(participantId);
    if (!p) {
        Report("SetParticipantSelectedPlayer", "participant-null");
        return;
    }
    MultiplayerGameSetupUI* ui = SetupUI();
    // The previous seat is cleared before the new one is filled. Seat 0 only clears, which is how
    // a participant gives up its place.
    if (p->selectedPlayerId > 0 && ui) ui->ResetPlayer(p->selectedPlayerId);
    if (selectedPlayerId > 0 && ui) ui->SetPlayer(selectedPlayerId, p->name);
    p->selectedPlayerId = selectedPlayerId;
    // Rows are blocked only for participants with a seat, so each change of seat can free or block
    // one.
    DisableParticipantsColors();
}

void Multiplayer::SetParticipantColorIndex(const std::string& participantId, int selectedPlayerId, int index) {
    MultiplayerParticipant* p = GetParticipant(participantId);
    if (!p) {
        Report("SetParticipantColorIndex", "participant-null");
        return;
    }
    // A colour can arrive for a participant with no seat on record. The seat named in the same
    // message is then taken over first; if that is missing too, the colour has no place to be
    // shown and is dropped.
    if (p->selectedPlayerId <= 0) {
        Report("SetParticipantColorIndex", "participant-selectedPlayerId-zero;\r\nparticipantId-" + participantId +
                                               ";selectedPlayerId-" + std::to_string(selectedPlayerId) + ";index-" +
                                               std::to_string(index));
        if (selectedPlayerId <= 0) {
            Report("SetParticipantColorIndex", "selectedPlayerId-zero");
            return;
        }
        SetParticipantSelectedPlayer(participantId, selectedPlayerId);
    }
    p->colorIndex = index;
    p->color = ColorOf(index);
    DisableParticipantsColors();
    if (MultiplayerGameSetupUI* ui = SetupUI()) ui->SetPlayerColor(p->selectedPlayerId, index, p->color);
}

void Multiplayer::DisableParticipantsColors() {
    ui::MultiplayerColorPicker* picker = Picker();
    if (!picker) return;
    // The blocked rows are rebuilt from nothing each time, so no caller has to remember which row
    // to free. The own row stays open, because this device's participant is not in mParticipants.
    picker->EnableAllRows();
    for (const auto& p : mParticipants)
        if (p->status == Status::Connected && p->selectedPlayerId > 0 && ValidColor(p->colorIndex)) picker->DisableRow(Row(p->colorIndex));
}

void Multiplayer::ParticipantSelectedPlayerConflict(const std::string& participantId, int selectedPlayerId) {
    // This device yields its own seat first, which already sends a seat message with 0, and then
    // tells everyone which participant and seat the conflict was about.
    SetMyParticipantSelectedId(0);
    PairList data{{MM::PARTICIPANT_ID, participantId}, {MM::PARTICIPANT_SELECTED_PLAYER_ID, std::to_string(selectedPlayerId)}};
    if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_PARTICIPANT_SELECTED_PLAYER_ID_CONFLICT, &data);
}

void Multiplayer::ParticipantColorConflict(const std::string& participantId) {
    // The message goes out through SendMessageToAll, and MESSAGE_TO names the participant it is
    // meant for.
    PairList data{{MM::PARTICIPANT_ID, participantId}, {MM::MESSAGE_TO, participantId}};
    if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_PARTICIPANT_COLOR_CONFLICT, &data);
}

void Multiplayer::SetMyParticipantName(const std::string& name) {
    if (!mMyParticipant) return;
    mMyParticipant->name = name;
    // Saved on the device, so CreateMyParticipant uses this name again in the next match.
    services::Prefs::Save(PREF_MY_PARTICIPANT_NAME, name);
    if (MultiplayerGameSetupUI* ui = SetupUI()) ui->SetPlayerName(mMyParticipant->selectedPlayerId, name);
    InformAboutMyParticipantName();
}

void Multiplayer::InformAboutMyParticipantName() {
    if (!mMyParticipant) return;
    PairList data{{MM::PARTICIPANT_ID, mMyParticipant->id}, {MM::PARTICIPANT_NAME, mMyParticipant->name}};
    if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_PARTICIPANT_NAME, &data);
}

void Multiplayer::SetParticipantName(const std::string& participantId, const std::string& name) {
    MultiplayerParticipant* p = GetParticipant(participantId);
    if (!p) {
        Report("SetParticipantName", "participant-null");
        return;
    }
    p->name = name;
    // Without a seat there is no place on the setup screen for the name; it is shown when
    // SetParticipantSelectedPlayer fills a seat from the record.
    if (p->selectedPlayerId > 0)
        if (MultiplayerGameSetupUI* ui = SetupUI()) ui->SetPlayerName(p->selectedPlayerId, name);
}

// ---- Readiness ----

void Multiplayer::SetMyParticipantReadyToPlay() {
    if (!mMyParticipant) return;
    // Set before the check below, which requires the own flag. The message goes out before the
    // game can start, so others hear of the readiness ahead of any first move from here.
    mMyParticipant->readyToPlay = true;
    PairList data{{MM::PARTICIPANT_ID, mMyParticipant->id}};
    if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_PARTICIPANT_READY, &data);
    // True here only if this device is the last to become ready. Otherwise the start has to follow
    // from a later ready message or from the departure of the one still missing.
    if (allParticipantsReadyToPlay()) {
        if (ui::Toast* t = ui::Toast::Instance()) t->Clear();
        if (game::GameController* gc = GC()) gc->StartGame();
    }
}

void Multiplayer::RematchRequest() {
    if (!mMyParticipant) return;
    // A rematch uses the same readiness flags as the first start, so they must have been cleared
    // with ResetReadyToPlay since then; flags left over would start it with nobody asked.
    mMyParticipant->readyToPlay = true;
    PairList data{{MM::PARTICIPANT_ID, mMyParticipant->id}};
    if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_REMATCH_REQUEST, &data);
    if (allParticipantsReadyToPlay())
        if (game::GameController* gc = GC()) gc->Rematch();
}

void Multiplayer::OnParticipantReady(const std::string& participantId) {
    MultiplayerParticipant* p = GetParticipant(participantId);
    // Readiness from someone without a record means the devices disagree about who is in the
    // match, so it is left rather than started with a wrong list.
    if (!p) {
        Report("OnParticipantReady", "participant-null");
        LeaveMatch();
        return;
    }
    // Only records and shows the readiness; it does not test whether everyone is ready or start
    // the game.
    p->readyToPlay = true;
    if (MultiplayerGameSetupUI* ui = SetupUI(); ui && p->selectedPlayerId > 0) ui->SetPlayerReady(p->selectedPlayerId);
}

void Multiplayer::ResetReadyToPlay() {
    if (mMyParticipant) mMyParticipant->readyToPlay = false;
    for (const auto& p : mParticipants) p->readyToPlay = false;
}

// ---- Variant and rules ----

void Multiplayer::OnChangeGameVariant(int gameVariant) {
    game::GameController* gc = GC();
    // Stored before StartMatch below, which sets up the board from the controller's variant.
    if (gc) gc->GameVariant = gameVariant;
    if (game::Board* b = TheBoard()) b->SetBoard(gameVariant);
    if (!mParticipants.empty()) {
        PairList data{{MM::GAME_VARIANT, std::to_string(gameVariant)}};
        if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_GAME_VARIANT, &data);
    }
    if (technology == Technology::Online) {
        // Between peers nothing else carries the host's rules (no hello brings them), so they go
        // with the variant that starts the match.
        if (!mParticipants.empty()) OnGameRulesChanged();
        // Online, choosing the variant starts the match at once. For Bluetooth and Wifi the change
        // is only stored and announced, and StartMatch is a separate call.
        StartMatch();
    } else if (technology != Technology::Bluetooth && technology != Technology::Wifi) Report("ChangeGameVariant", "unknown-game-type");
}

void Multiplayer::OnGameRulesChanged() {
    PairList data = GetGameRulesData();
    if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_GAME_RULES, &data);
}

PairList Multiplayer::GetGameRulesData() const {
    game::GameController* gc = GC();
    // Without a controller the list is empty, so a rules message built from it carries no rule
    // values.
    if (!gc) return {};
    return {{MM::GAME_RULES_PLAYERS_TURN_ALTERNATION, std::to_string(gc->PlayersTurnAlternation)},
            {MM::GAME_RULES_MULTIPLE_PIECE_CAPTURE, FormatBool(gc->MultiplePieceCaptureAllowed)},
            {MM::GAME_RULES_PASSING_PIECES_CAPTURE_FORFEITURE, FormatBool(gc->PassingPiecesCaptureForfeiture)}};
}

void Multiplayer::ChangeGameVariant() { SetupPanelCall("GameVariantUI.Show", {}); }
void Multiplayer::ChangeGameRules() { SetupPanelCall("GameRulesUI.Show", {}); }

// ---- Joining ----

void Multiplayer::SendHelloMessage(const std::string& recipientId) {
    if (!mMyParticipant) {
        Report("SendHelloMessage", "myParticipant-is-null");
        LeaveMatch();
        return;
    }
    MultiplayerCommunication* c = Comm();
    if (!c) return;
    // Tells the recipient who this device is and where its message numbering stands.
    // YOUR_PARTICIPANT_ID returns the id under which the recipient is known here.
    PairList data{{MM::PARTICIPANT_ID, mMyParticipant->id},
                  {MM::PARTICIPANT_NAME, mMyParticipant->name},
                  {MM::PARTICIPANT_LAST_MESSAGE_ID, std::to_string(c->LastMessageId())},
                  {MM::YOUR_PARTICIPANT_ID, recipientId}};
    c->SendMessage(recipientId, MM::TYPE_HELLO_MESSAGE, &data);
}

void Multiplayer::InformAfterNewConnect(const std::string& participantId) {
    MultiplayerCommunication* c = Comm();
    game::GameController* gc = GC();
    if (!c || !gc) return;
    // With a single record the newcomer is the only other participant and has nobody to be told
    // about.
    if (mParticipants.size() > 1) {
        PairList data;
        // The three keys repeat for each participant, so a reader can match the values by position
        // only: the n-th id belongs with the n-th name and the n-th number. Every participant must
        // therefore add all three, in this order.
        for (const auto& p : mParticipants) {
            data.push_back({MM::PARTICIPANT_ID, p->id});
            data.push_back({MM::PARTICIPANT_NAME, p->name});
            data.push_back({MM::PARTICIPANT_LAST_MESSAGE_ID, std::to_string(p->lastMessageId)});
        }
        data.push_back({MM::MESSAGE_TO, participantId});
        c->SendMessage(participantId, MM::TYPE_PARTICIPANTS_INFO, &data);
    }
    PairList variant{{MM::GAME_VARIANT, std::to_string(gc->GameVariant)}, {MM::MESSAGE_TO, participantId}};
    c->SendMessage(participantId, MM::TYPE_GAME_VARIANT, &variant);
    PairList rules = GetGameRulesData();
    rules.push_back({MM::MESSAGE_TO, participantId});
    c->SendMessage(participantId, MM::TYPE_GAME_RULES, &rules);
}

void Multiplayer::SendAppVersionMessage(const std::string& recipientId) {
    if (!mMyParticipant) {
        Report("SendAppVersionMessage", "myParticipant-is-null");
        LeaveMatch();
        return;
    }
    const engine::ApplicationInfo& app = GetWorld().Application();
    // An app without a version set has nothing to compare, so the message is left out and reported
    // without a toast.
    if (app.version.empty()) {
        Report("SendAppVersionMessage", "app-version-is-null-or-empty", false);
        return;
    }
    MultiplayerCommunication* c = Comm();
    if (!c) return;
    PairList data{{MM::PARTICIPANT_ID, mMyParticipant->id}, {MM::APP, app.identifier}, {MM::APP_VERSION, app.version}};
    // An empty recipient means everyone.
    if (recipientId.empty()) c->SendMessageToAll(MM::TYPE_APP_VERSION, &data);
    else c->SendMessage(recipientId, MM::TYPE_APP_VERSION, &data);
}

// ---- Moves ----

void Multiplayer::MovePiece(int playerId, int pieceId, int position) {
    // Only announces the move; the busy flag is set by the onMoveMade listener added in Start.
    PairList data{{MM::MOVE_PLAYER_ID, std::to_string(playerId)},
                  {MM::MOVE_PIECE_ID, std::to_string(pieceId)},
                  {MM::MOVE_POSITION, std::to_string(position)}};
    if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_MOVE_PIECE, &data);
}

void Multiplayer::ForfeiturePiece(int playerId, int pieceId, int position) {
    // Set by hand here, where MovePiece leaves it to the listener, so that remote moves wait until
    // the forfeiture is done and the turn passes.
    mBoardBusy = true;
    PairList data{{MM::MOVE_PLAYER_ID, std::to_string(playerId)},
                  {MM::MOVE_PIECE_ID, std::to_string(pieceId)},
                  {MM::MOVE_POSITION, std::to_string(position)}};
    if (MultiplayerCommunication* c = Comm()) c->SendMessageToAll(MM::TYPE_FORFEITURE_PIECE, &data);
}

std::string Multiplayer::CheckRemoteMove(const std::string& author, int type, int playerId, int pieceId, int position,
                                         bool& wait) const {
    // An empty result means the move may be applied now; any other text is the reason against it.
    // `wait` separates a move that may become legal soon from one that should be refused at once.
    // The checks run from identity to seat, turn, piece and target, so later ones can rely on the
    // earlier.
    wait = false;
    game::GameController* gc = GC();
    if (!gc) return "no-game";
    MultiplayerParticipant* p = GetParticipant(author);
    // The own participant is refused as well: moves of this device do not come in from outside.
    if (!p || p == mMyParticipant.get()) return "author-unknown;\r\nauthor-" + author;
    // An author may move only for the seat it holds, so one participant cannot play another's
    // pieces.
    if (p->selectedPlayerId != playerId) return "seat-not-held-by-author;\r\nauthor-" + author + ";seat-" + std::to_string(playerId);
    if (playerId < 1 || playerId > PlayersCount()) return "seat-out-of-range;\r\nseat-" + std::to_string(playerId);
    if (gc->gameState != game::GameState::Running) {
        // A peer may have started the game (or the rematch) a moment before this device.
        wait = true;
        return "game-not-running";
    }
    game::Player* seat = gc->GetPlayer(playerId);
    if (!seat || !seat->isPlaying() || seat->hasFinished) return "seat-not-playing;\r\nseat-" + std::to_string(playerId);
    // During a chain of captures the turn does not pass between the jumps, so the flag stays set.
    // A mandatory capture therefore overrides it; otherwise the next jump of the chain would wait
    // for a turn change that cannot come.
    bool busy = mBoardBusy && !gc->mustCapturePiece();
    // Between peers, seat 3's move can overtake seat 2's and is kept waiting. Through a server,
    // the same move on an idle board is refused at once.
    if (gc->currentPlayerId != playerId || busy) {
        // Between peers the previous seat's move may still be on its way; through a server every
        // move arrives in turn, so only the last move's animation is worth waiting for.
        wait = busy || communicationArchitecture == CommunicationArchitecture::PeerToPeer;
        return "not-seat-turn;\r\nseat-" + std::to_string(playerId);
    }
    game::Piece* piece = seat->GetPieceById(pieceId);
    if (!piece || !piece->active) return "piece-not-on-board;\r\npiece-" + std::to_string(pieceId);
    if (type == MM::TYPE_FORFEITURE_PIECE) {
        // A forfeiture counts only if the rule is on, no capture chain is under way and the piece
        // is the very one the seat reports as able to capture.
        if (!gc->PassingPiecesCaptureForfeiture || gc->mustCapturePiece() || seat->GetPieceWhichCanCapture() != piece)
            return "forfeiture-not-required;\r\npiece-" + std::to_string(pieceId);
        return "";
    }
    std::vector<int> targets;
    if (gc->mustCapturePiece()) {
        // In a capture chain only the piece that began it may go on, and only to landing places of
        // further captures.
        if (piece->id != gc->MandatoryPieceId()) return "piece-must-not-move;\r\npiece-" + std::to_string(pieceId);
        for (const rules::Capture& c : seat->GetCapturePositions(*piece)) targets.push_back(c.landing);
    } else {
        targets = seat->GetAllPossiblePositions(*piece);
    }
    // The target has to be among those the local game offers for the piece, so a remote move
    // cannot do more than a local one.
    if (std::find(targets.begin(), targets.end(), position) == targets.end())
        return "target-not-offered;\r\npiece-" + std::to_string(pieceId) + ";position-" + std::to_string(position);
    return "";
}

void Multiplayer::OnRemoteMove(const std::string& author, int type, int playerId, int pieceId, int position) {
    PendingMove m{author, type, playerId, pieceId, position, static_cast<float>(GetWorld().Time().Time())};
    // If an earlier move of this author is still waiting, the new one goes behind it unchecked.
    // Judged alone, the second jump of a chain could be refused because the first has not been
    // played yet.
    bool earlierOfAuthor = std::any_of(mPendingMoves.begin(), mPendingMoves.end(), [&](const PendingMove& q) { return q.author == author; });
    bool wait = false;
    std::string reason = earlierOfAuthor ? "queued" : CheckRemoteMove(author, type, playerId, pieceId, position, wait);
    if (reason.empty()) {
        ApplyRemoteMove(m);
        return;
    }
    // Refused for good: no later change of the game is expected to make the move legal.
    if (!earlierOfAuthor && !wait) {
        services::Error("MultiplayerMessageProcessing", "ProcessMessage", "move-not-allowed;\r\n" + reason);
        return;
    }
    // The limit keeps a participant who sends many early moves from growing the queue without end.
    if (mPendingMoves.size() >= MAX_PENDING_MOVES) {
        services::Error("MultiplayerMessageProcessing", "ProcessMessage", "move-not-allowed;\r\ntoo-many-waiting-moves");
        return;
    }
    mPendingMoves.push_back(m);
}

void Multiplayer::ApplyRemoteMove(const PendingMove& m) {
    game::GameController* gc = GC();
    if (!gc) return;
    // Marked busy before the controller acts, so that the next remote move waits until this one
    // has been played out.
    mBoardBusy = true;
    if (m.type == MM::TYPE_FORFEITURE_PIECE) gc->MultiplayerForfeiturePiece(m.playerId, m.pieceId, m.position);
    else gc->MultiplayerMovePiece(m.playerId, m.pieceId, m.position);
}

void Multiplayer::TryPendingMoves() {
    float now = static_cast<float>(GetWorld().Time().Time());
    for (size_t i = 0; i < mPendingMoves.size(); ++i) {
        // A copy, because the entry is erased before the move is applied or reported.
        PendingMove m = mPendingMoves[i];
        bool blocked = false;
        // Only the oldest waiting move of each author is tried, which keeps that author's order.
        // In a queue of A1, A2, B1, the second is skipped while A1 waits, but B1 is still tried.
        for (size_t j = 0; j < i; ++j) blocked |= mPendingMoves[j].author == m.author;
        if (blocked) continue;
        bool wait = false;
        std::string reason = CheckRemoteMove(m.author, m.type, m.playerId, m.pieceId, m.position, wait);
        if (reason.empty()) {
            mPendingMoves.erase(mPendingMoves.begin() + static_cast<std::ptrdiff_t>(i));
            ApplyRemoteMove(m);
            return;  // the board is busy with it now
        }
        // The waiting time runs from the arrival of the move, so time spent behind an earlier move
        // of the same author counts too.
        if (!wait || now - m.since > PENDING_MOVE_SECONDS) {
            mPendingMoves.erase(mPendingMoves.begin() + static_cast<std::ptrdiff_t>(i));
            services::Error("MultiplayerMessageProcessing", "ProcessMessage",
                            "move-not-allowed;\r\n" + (wait ? std::string("waited-too-long;\r\n") : std::string()) + reason);
            // The next entry has moved into this index, so the loop's step must land on it again.
            // At index 0 the unsigned value wraps and the step brings it back to 0.
            --i;
        }
    }
}

void Multiplayer::Update() {
    if (!mPendingMoves.empty()) TryPendingMoves();
}

// ---- Dialogs ----

void Multiplayer::ShowConnectionProblemDialog(const std::string& text) {
    // The text is kept with its marks for ConnectionProblemText; only the copy on the screen has
    // them removed.
    mConnectionProblemText = text;
    if (engine::Text* t = DialogText(connectionProblemPanel, "Text")) t->text = WithoutMarks(text);
    if (connectionProblemPanel) connectionProblemPanel->SetActive(true);
    // The board takes no input until HideConnectionProblemDialog turns it back on, so each showing
    // needs a matching hide. ClearCoroutine does this when a match ends with the dialog open.
    if (game::GameController* gc = GC()) gc->IgnoreInput = true;
}

void Multiplayer::HideConnectionProblemDialog() {
    if (connectionProblemPanel) connectionProblemPanel->SetActive(false);
    if (game::GameController* gc = GC()) gc->IgnoreInput = false;
}

void Multiplayer::ShowHostConnectionInfoPanel() {
    if (engine::GameObject* list = DialogChild(hostConnectionInfoPanel, "Participants")) {
        // The list is rebuilt at each showing, so the rows match the participants as they are now.
        for (const auto& child : list->Children()) child->Destroy();
        // Rows destroyed above go at the end of the frame; new ones are told apart by being active.
        for (const auto& p : mParticipants) {
            engine::GameObject& row = list->AddChild("ParticipantInfo");
            auto& rt = row.AddComponent<engine::RectTransform>();
            rt.sizeDelta = {700, 90};
            auto& text = row.AddComponent<engine::Text>();
            text.text = p->name;
            text.fontSize = 44;
            text.color = {0.957f, 0.945f, 0.91f, 1};
            text.alignment = engine::TextAnchor::MiddleLeft;
            // The busy mark and the tick sit at the right end of the row.
            auto rightEnd = [](engine::GameObject& o) {
                auto& r = o.AddComponent<engine::RectTransform>();
                r.anchorMin = r.anchorMax = {1, 0.5f};
                r.pivot = {1, 0.5f};
                r.sizeDelta = {90, 70};
                return &r;
            };
            engine::GameObject& spinner = row.AddChild("Spinner");
            rightEnd(spinner);
            auto& busy = spinner.AddComponent<engine::Text>();
            busy.text = "…";
            busy.fontSize = 44;
            busy.color = {0.72f, 0.75f, 0.85f, 1};
            engine::GameObject& done = row.AddChild("Image");
            rightEnd(done);
            auto& tick = done.AddComponent<engine::Text>();
            tick.text = "✓";
            tick.fontSize = 48;
            tick.color = {0.25f, 0.66f, 0.42f, 1};
            // A row starts with the busy mark visible and the tick hidden;
            // SetHostConnectionInfoPanelParticipantConnected swaps the two.
            done.SetActive(false);
        }
    }
    if (hostConnectionInfoPanel) hostConnectionInfoPanel->SetActive(true);
    if (game::GameController* gc = GC()) gc->IgnoreInput = true;
}

void Multiplayer::SetHostConnectionInfoPanelParticipantConnected(const MultiplayerParticipant& participant) {
    engine::GameObject* list = DialogChild(hostConnectionInfoPanel, "Participants");
    if (!list) return;
    for (const auto& row : list->Children()) {
        // Rows from an earlier showing can still be in the list until the end of the frame and may
        // carry the same name.
        if (row->IsDestroyed()) continue;
        auto* t = row->GetComponent<engine::Text>();
        // Rows hold no id and are found by the name they show, so the participant's name must
        // still be the one it had when the list was built.
        if (!t || t->text != participant.name) continue;
        if (engine::GameObject* s = row->Find("Spinner")) s->SetActive(false);
        if (engine::GameObject* i = row->Find("Image")) i->SetActive(true);
        return;
    }
}

void Multiplayer::HideHostConnectionInfoPanel() {
    if (hostConnectionInfoPanel) hostConnectionInfoPanel->SetActive(false);
    if (game::GameController* gc = GC()) gc->IgnoreInput = false;
}

void Multiplayer::ShowDifferentAppVersionPanel(const std::string& name, bool isNewerVersion) {
    // The notice appears once per match, whichever participant causes it first; ClearCoroutine
    // resets the flag for the next match.
    if (AppVersionChecked) return;
    AppVersionChecked = true;
    engine::GameObject* panel = differentAppVersionPanel;
    engine::Text* text = DialogText(panel, "Text");
    engine::GameObject* positive = DialogChild(panel, "Buttons/PositiveButton");
    engine::GameObject* caption = positive ? positive->Child(0) : nullptr;
    engine::Text* captionText = caption ? caption->GetComponent<engine::Text>() : nullptr;
    engine::GameObject* toggle = DialogChild(panel, "Toggle");
    engine::GameObject* negative = DialogChild(panel, "Buttons/NegativeButton");
    if (isNewerVersion) {
        mAppVersionText = "You are using older version of the game, which can cause communication problems. Please be aware that "
                          "because of this, the game may not work properly. We highly recommend to update the game.";
        // The caption does more than label the button: DifferentAppVersionPositiveButtonClicked
        // reads it to tell the two cases apart.
        if (captionText) captionText->text = "Update";
        if (toggle) toggle->SetActive(false);
        if (negative) negative->SetActive(true);
    } else {
        // The name is escaped because WithoutMarks strips bold marks and decodes entities
        // afterwards. A player called "<b>x" is thus shown exactly so, instead of losing part of
        // the name.
        mAppVersionText = "Player <b>" + EscapeValue(name) +
                          "</b> is using older version of the game, which can cause communication problems. Please be aware "
                          "that because of this, the game may not work properly.";
        if (captionText) captionText->text = "OK";
        if (toggle) toggle->SetActive(true);
        if (negative) negative->SetActive(false);
    }
    if (text) text->text = WithoutMarks(mAppVersionText);
    if (panel) panel->SetActive(true);
}

void Multiplayer::DifferentAppVersionNegativeButtonClicked() {
    if (differentAppVersionPanel) differentAppVersionPanel->SetActive(false);
}

void Multiplayer::DifferentAppVersionPositiveButtonClicked() {
    engine::GameObject* panel = differentAppVersionPanel;
    if (panel) panel->SetActive(false);
    engine::GameObject* positive = DialogChild(panel, "Buttons/PositiveButton");
    engine::GameObject* caption = positive ? positive->Child(0) : nullptr;
    engine::Text* captionText = caption ? caption->GetComponent<engine::Text>() : nullptr;
    // Any caption other than "OK", or none at all, is taken as the update case and opens the store
    // page, if an address is set.
    if (!captionText || captionText->text != "OK") {
        std::string url = GetWorld().Setting("store_url");
        if (!url.empty()) GetWorld().UrlOpener().OpenUrl(url);
        return;
    }
    engine::GameObject* toggleObject = DialogChild(panel, "Toggle");
    auto* toggle = toggleObject ? toggleObject->GetComponent<engine::Toggle>() : nullptr;
    // The choice is saved only when the toggle is on; leaving it off does not erase an earlier
    // choice.
    if (toggle && toggle->IsOn()) services::Prefs::Save(PREF_APP_VERSION_IGNORE_DIALOG, 1);
}

std::string Multiplayer::ConnectionProblemText() const { return isConnectionProblemDialogActive() ? mConnectionProblemText : ""; }

std::vector<std::string> Multiplayer::HostConnectionNames() const {
    std::vector<std::string> out;
    engine::GameObject* list = DialogChild(hostConnectionInfoPanel, "Participants");
    if (!list) return out;
    // Rows already destroyed but not yet removed are left out, so a rebuilt list does not give
    // names twice.
    for (const auto& row : list->Children())
        if (!row->IsDestroyed())
            if (auto* t = row->GetComponent<engine::Text>()) out.push_back(t->text);
    return out;
}

std::string Multiplayer::AppVersionText() const { return isDifferentAppVersionPanelActive() ? mAppVersionText : ""; }

// ---- Leaving and clearing ----

void Multiplayer::LeaveMatch() {
    // There is nothing to leave while idle, and a match already being left must not be left twice.
    // The state changes only a frame later, so mLeaving covers the calls made in between, until
    // ClearCoroutine resets it.
    if (state != State::MatchSetup && state != State::Connected) return;
    if (mLeaving) return;
    mLeaving = true;
    StartCoroutine(LeaveMatchCoroutine());
}

engine::Routine Multiplayer::LeaveMatchCoroutine() {
    // Waiting a frame lets the caller finish with its participant pointers still valid, since
    // several methods call LeaveMatch in the middle of their work.
    co_await engine::Wait::NextFrame();
    // The transport is told while the role, the records and the state of the match are still in
    // place.
    if (Transport* t = CurrentTransport()) t->OnLeaveMatch();
    else Report("LeaveMatch", "unknown-game-type");
    // From here on OnParticipantDisconnected ignores reports, so departures caused by the leaving
    // itself have no effect.
    state = State::LeavingMatch;
    // Clear only starts its own coroutine, which waits another frame, so the line below runs
    // before the records are gone.
    Clear();
    SetupPanelCall("Ads.ShowInterstitial", {});
}

void Multiplayer::Clear() { StartCoroutine(ClearCoroutine()); }

engine::Routine Multiplayer::ClearCoroutine() {
    co_await engine::Wait::NextFrame();
    // Communication is emptied first, ahead of the participants its messages refer to.
    if (MultiplayerCommunication* c = Comm()) c->Clear();
    if (game::GameController* gc = GC()) gc->Clear();
    SetupPanelCall("Chat.Clear", {});
    mMyParticipant.reset();
    mParticipants.clear();
    mConnectedParticipantsCount = 0;
    // A move still waiting must not be tried against the next game, and a busy flag left set would
    // hold up that game's first remote move.
    mPendingMoves.clear();
    mBoardBusy = false;
    if (ui::MultiplayerColorPicker* picker = Picker(); picker && picker->panel && picker->panel->ActiveSelf()) picker->Cancel();
    // Hiding goes through the methods rather than SetActive, because they also give input back to
    // the game.
    if (isConnectionProblemDialogActive()) HideConnectionProblemDialog();
    if (isHostConnectionInfoPanelActive()) HideHostConnectionInfoPanel();
    MyIdChecked = AppVersionChecked = false;
    communicationRole = CommunicationRole::None;
    state = State::StandBy;
    // Released together with the return to StandBy, so the next match can be left again.
    mLeaving = false;
    // With the main menu already showing, the transport is not told of the clearing and no screen
    // changes. The technology is not reset above, so CurrentTransport still finds the transport of
    // the match that ended.
    engine::GameObject* menu = GetWorld().Find("UI/Canvas/MainMenuPanel");
    if (!menu || !menu->ActiveSelf()) {
        if (Transport* t = CurrentTransport()) {
            t->OnClearMatch();
            // With no connection screens yet, a cleared match returns to the main menu.
            SetupPanelCall("MainMenuUI.Show", {});
        } else {
            Report("ClearCoroutine", "unknown-game-type");
        }
    }
}

// ---- Diagnostics ----

std::string Multiplayer::GetStatusInformation() const {
    game::GameController* gc = GC();
    // Empty outside a multiplayer game. In StandBy the text stops after the first four lines, as
    // there are no participants to describe.
    if (!gc || gc->gameType != game::GameType::Multiplayer) return "";
    std::ostringstream o;
    o << "technology: " << ToString(technology) << "\n"
      << "communicationArchitecture: " << ToString(communicationArchitecture) << "\n"
      << "communicationRole: " << ToString(communicationRole) << "\n"
      << "multiplayerState: " << ToString(state) << "\n";
    if (state == State::StandBy) return o.str();
    o << "---\n"
      << "connectionProblemDialogActive: " << Bool(isConnectionProblemDialogActive()) << "\n"
      << "hostConnectionInfoDialogActive: " << Bool(isHostConnectionInfoPanelActive()) << "\n"
      << "connectedParticipantsCount: " << mConnectedParticipantsCount << "\n"
      << "myIdChecked: " << Bool(MyIdChecked) << "\n"
      << "appVersionChecked: " << Bool(AppVersionChecked) << "\n\n";
    // Writes the lines that the own participant and the others have in common; the last message id
    // is added only for the others.
    auto six = [&](const MultiplayerParticipant& p) {
        o << "id: " << p.id << "\n"
          << "name: " << p.name << "\n"
          << "status: " << ToString(p.status) << "\n"
          << "selectedPlayerId: " << p.selectedPlayerId << "\n"
          << "colorIndex: " << p.colorIndex << "\n"
          << "readyToPlay: " << Bool(p.readyToPlay) << "\n";
    };
    if (mMyParticipant) {
        o << "MyParticipant:\n";
        six(*mMyParticipant);
    } else {
        o << "MyParticipant: null\n";
    }
    for (size_t i = 0; i < mParticipants.size(); ++i) {
        o << "---\nParticipant" << i << ":\n";
        six(*mParticipants[i]);
        o << "lastMessageId: " << mParticipants[i]->lastMessageId << "\n";
    }
    o << "\n--- Communication ---\n";
    if (MultiplayerCommunication* c = Comm()) o << c->GetStatusInformation();
    return o.str();
}

std::string Multiplayer::DiagnosticText() const {
    std::ostringstream o;
    // Unlike GetStatusInformation, this gives text in every state and for every kind of game, so
    // it can go with a report made at any moment. Lines are separated by a carriage return and a
    // line feed.
    o << "multiplayerState: " << ToString(state) << "\r\nmultiplayerConnectedParticipantsCount: " << mConnectedParticipantsCount
      << "\r\nmultiplayerMyIdChecked: " << Bool(MyIdChecked) << "\r\nmultiplayerMyParticipant:";
    // Shared by the own record and the others; the id is written before the call, since its label
    // is spaced differently in the two cases.
    auto items = [&](const MultiplayerParticipant& p) {
        o << "\r\nname-" << p.name << "\r\nstatus-" << ToString(p.status) << "\r\nselectedPlayerId-" << p.selectedPlayerId
          << "\r\ncolorIndex-" << p.colorIndex << "\r\nreadyToPlay-" << Bool(p.readyToPlay) << "\r\nlastMessageId-"
          << p.lastMessageId;
    };
    if (mMyParticipant) {
        o << "\r\nid -" << mMyParticipant->id;
        items(*mMyParticipant);
    } else {
        o << " null";
    }
    for (size_t i = 0; i < mParticipants.size(); ++i) {
        o << "\r\n\r\nmultiplayerParticipant" << i << ":\r\nid - " << mParticipants[i]->id;
        items(*mParticipants[i]);
    }
    return o.str();
}

}  // namespace multiplayer
