/*
 * Runs the host's waiting screen, from opening the game to starting the match. Show begins hosting
 * through NetPlayUI, and LateUpdate then redraws join details, player rows, status and button from
 * the session's phase each frame the panel is visible. Pressing start installs a callback on the
 * variant screen; the chosen board comes back through TakeVariant, which starts the match if
 * somebody is still connected. The flag mChoosing and that callback belong together: StopChoosing
 * clears both, whether a board was chosen, the screen was closed or this component is destroyed.
 */
#include "multiplayer_ui/NetLobbyUI.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "multiplayer_ui/NetPlayUI.h"
#include "multiplayer_ui/NetScreenParts.h"
#include "multiplayer_ui/NetWords.h"
#include "services/EventHandler.h"
#include "ui/BannerInset.h"
#include "ui/GameVariantUI.h"
#include "ui/ScreenUtil.h"
#include "ui/UiFind.h"

namespace multiplayer_ui {

namespace {
using multiplayer::NetSession;
// These two are told apart by address, since both hold 0. Each must be a separate object that
// outlives the registrations made with it.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;
const char* const ROW_PATHS[NetLobbyUI::ROWS] = {"Players/Row0", "Players/Row1", "Players/Row2", "Players/Row3"};

// The port a LAN host listens on: the transport's, else the one its ready text names ("port 41952").
int PortOf(const NetSession& s) {
    if (s.transport() && s.transport()->ListeningPort() > 0) return s.transport()->ListeningPort();
    const std::string& t = s.status();
    int port = 0;
    // rfind with position 0 tests for a prefix, and 5 is the length of "port ", so "port 41952"
    // gives 41952. Any other text gives 0.
    if (t.rfind("port ", 0) == 0) std::from_chars(t.data() + 5, t.data() + t.size(), port);
    return port;
}

// Splits at line breaks and keeps empty pieces: "a\nb" gives two lines, "a\n" gives "a" and an
// empty one. Empty text gives no lines at all instead of one empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    // The <= lets a final line break yield its empty last piece; at == size is still a valid start
    // for substr.
    while (at <= text.size() && !text.empty()) {
        size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}
}  // namespace

NetLobbyUI* NetLobbyUI::Instance() { return engine::InstanceOf<NetLobbyUI>(); }

void NetLobbyUI::Awake() {
    GetWorld().SetInstance(this);
    panel = ui::FindPanel(Object(), PANEL);
    parts::OnClick(panel, "StartButton", [this] { StartClicked(); });
}

void NetLobbyUI::OnDestroy() {
    // The callback on the variant screen captures this component, so it has to be removed before
    // the component goes away.
    StopChoosing();
    GetWorld().ClearInstance(this);
}

void NetLobbyUI::OnEnable() {
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER,
                                                             [this](ui::ScreenUtil::Orientation) { LayOut(); });
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER, [this](bool) { LayOut(); });
}

void NetLobbyUI::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

// Without a panel nothing is hosted. Otherwise hosting starts after the panel is shown, and
// Refresh follows so that the first texts already match the session's new phase.
void NetLobbyUI::Show(Medium medium) {
    mMedium = medium;
    StopChoosing();
    if (!panel) return;
    bool lan = medium == Medium::Lan;
    parts::SetText(panel, "Header", lan ? "Host a game" : "Online match");
    parts::SetText(panel, "JoinInfo/Label", lan ? "Others join with this address:" : "Give the others this code:");
    if (auto* t = panel->FindPath("JoinInfo/Value"))
        if (auto* text = t->GetComponent<engine::Text>()) text->fontSize = lan ? 64 : 150;
    parts::SetText(panel, "JoinInfo/Note",
                   lan ? "They choose Wi-Fi, then Join a game, on the same network."
                       : "They choose Online, then Join with a code.");
    // Taken once per Show. An address that the computer gains later appears after the screen is
    // shown again; online the list stays empty.
    mAddresses = lan ? LocalAddresses() : std::vector<std::string>{};
    LayOut();
    parts::ShowMain(panel);
    if (NetPlayUI* net = NetPlayUI::Instance()) net->StartHosting(medium);
    Refresh();
}

// Also runs when the ad banner appears or goes, because the start button's height depends on it:
// an inset of 100 puts the button at 220 in portrait and 140 in landscape.
void NetLobbyUI::LayOut() {
    if (!panel) return;
    engine::World::Scope scope(GetWorld());
    float inset = ui::BannerInset();
    if (parts::Portrait()) {
        parts::Place(panel, "JoinInfo", {0, 500}, {900, 420});
        parts::Place(panel, "Players", {0, 60}, {900, 360});
        parts::Place(panel, "Status", {0, -200}, {900, 110});
        parts::Place(panel, "StartButton", {0, 120 + inset}, {820, 160});
    } else {
        // Two columns: how to join on the left; the players, the status and the start on the right.
        parts::Place(panel, "JoinInfo", {-450, 40}, {860, 420});
        parts::Place(panel, "Players", {450, 130}, {860, 360});
        parts::Place(panel, "Status", {450, -100}, {780, 110});
        parts::Place(panel, "StartButton", {450, 40 + inset}, {640, 140});
    }
}

// One button with two jobs. Without a live session it hosts again on the same medium; otherwise it
// opens the choice of board. The first test must match the one in Refresh that labels the button
// "Try again".
void NetLobbyUI::StartClicked() {
    NetSession* s = NetSession::Instance();
    if (!s || s->phase() == NetSession::Phase::Failed || s->phase() == NetSession::Phase::Idle) {
        // Hosting failed (a port in use, no broker) or was never begun: try again.
        if (NetPlayUI* net = NetPlayUI::Instance()) net->StartHosting(mMedium);
        Refresh();
        return;
    }
    // Relies on the button state that Refresh last set, which is unusable while the game opens,
    // while nobody has joined, while a board is being chosen and while a start is pending.
    if (!StartUsable()) return;
    ui::GameVariantUI* variants = ui::GameVariantUI::Instance();
    if (!variants) return;
    mChoosing = true;
    // Set before the variant screen shows, so that a choice made there reaches this lobby.
    variants->takeMatchVariant = [this](int variant) { return TakeVariant(variant); };
    variants->Show();
    Refresh();
}

// Ends the choice first, so the callback serves one board. It returns true even when the match
// cannot start, so the variant screen treats the choice as handled in both cases.
bool NetLobbyUI::TakeVariant(int variant) {
    StopChoosing();
    NetSession* s = NetSession::Instance();
    // Checked anew because the session went on running while the board was being chosen: it may
    // have failed, closed or lost its last peer.
    if (!s || s->phase() != NetSession::Phase::Open || s->peers().empty()) {
        // Everybody left while the board was chosen: the lobby says so and waits again.
        Refresh();
        return true;
    }
    engine::World::Scope scope(GetWorld());
    s->StartMatch(variant);
    Refresh();
    return true;
}

// May be called when no choice is under way; it then changes nothing that matters. It looks the
// variant screen up in this component's own world, as OnDestroy calls it too.
void NetLobbyUI::StopChoosing() {
    mChoosing = false;
    if (ui::GameVariantUI* variants = GetWorld().GetInstance<ui::GameVariantUI>()) variants->takeMatchVariant = nullptr;
}

bool NetLobbyUI::StartUsable() const { return parts::Usable(panel, "StartButton"); }

// Ends an abandoned choice. The choice lasts as long as both this panel and the variant screen's
// panel are active; without this the start button would stay unusable and the callback would stay
// installed.
void NetLobbyUI::Update() {
    if (!panel || !panel->ActiveInHierarchy()) {
        if (mChoosing) StopChoosing();
        return;
    }
    // The variant screen closed by back: no board was chosen.
    if (mChoosing) {
        ui::GameVariantUI* variants = ui::GameVariantUI::Instance();
        if (!variants || !variants->panel || !variants->panel->ActiveInHierarchy()) StopChoosing();
    }
}

void NetLobbyUI::LateUpdate() {
    if (panel && panel->ActiveInHierarchy()) Refresh();
}

// Derives all texts and the button from the phase. The button is off unless a branch turns it on,
// which happens in Idle, in Failed, and in Open with at least one peer and no start or choice in
// progress.
void NetLobbyUI::Refresh() {
    if (!panel) return;
    NetSession* s = NetSession::Instance();
    NetSession::Phase phase = s ? s->phase() : NetSession::Phase::Idle;
    bool lan = mMedium == Medium::Lan;
    std::string value, status;
    engine::Color statusColor = parts::PLAIN;
    bool usable = false;
    const std::vector<NetSession::Peer> none;
    // Outside the Open phase the empty list stands in, so the row code below needs no session: s
    // is used there only when there is a peer to name.
    const auto& peers = s && phase == NetSession::Phase::Open ? s->peers() : none;
    switch (phase) {
        case NetSession::Phase::Opening:
            value = "…";
            status = lan ? "Opening the game to this network…" : "Creating the match…";
            break;
        case NetSession::Phase::Idle:
            // The session ended by itself (the match was left from one of its dialogs).
            value = "—";
            status = lan ? "This game was closed." : "This match was closed.";
            usable = true;
            break;
        case NetSession::Phase::Failed:
            value = "—";
            status = (lan ? "Could not host the game. " : "Could not create the match. ") + PlayerWords(s->error());
            statusColor = parts::WARNING;
            usable = true;
            break;
        case NetSession::Phase::Open: {
            if (lan) {
                int port = PortOf(*s);
                for (const std::string& a : mAddresses) {
                    if (!value.empty()) value += "\n";
                    value += AddressWithPort(a, port);
                    // Tested after adding, so the address that passes 120 characters is still
                    // shown whole. With lines of 18 characters and a break between them, six make
                    // 113 and the seventh, at 132, is the last.
                    if (value.size() > 120) break;
                }
                if (value.empty()) value = "this computer, port " + std::to_string(port);
            } else {
                value = GroupedCode(s->status());
            }
            // Comes before the peer count, so the start stays unusable here even with players
            // present and cannot be pressed twice.
            if (s->StartPending() || mChoosing) {
                status = mChoosing ? "Choose the board." : "Starting the match…";
            } else if (peers.empty()) {
                status = "Waiting for players to join…";
            } else {
                // Counts the others, not the host, who has a row of their own below.
                status = std::to_string(peers.size()) + (peers.size() == 1 ? " player" : " players") +
                         " joined. Start when all are in.";
                usable = true;
            }
            break;
        }
    }
    parts::SetText(panel, "JoinInfo/Value", value);
    parts::SetText(panel, "Status", status);
    parts::SetColor(panel, "Status", statusColor);
    bool again = phase == NetSession::Phase::Failed || phase == NetSession::Phase::Idle;
    parts::SetText(panel, "StartButton/Text", again ? "Try again" : "Start");
    parts::SetText(panel, "StartButton/Hint", again ? (lan ? "host the game again" : "create a new match") : "choose the board next");
    parts::SetUsable(panel, "StartButton", usable);
    std::vector<std::string> rows{"You (" + NetPlayUI::KeptName() + ")"};
    for (size_t i = 0; i < peers.size(); ++i) {
        // The last row turns into a count when more than one peer is left for it. Three peers all
        // get a name; with five, two are named and the last row reads "and 3 more".
        if (rows.size() == ROWS - 1 && peers.size() - i > 1) {
            rows.push_back("and " + std::to_string(peers.size() - i) + " more");
            break;
        }
        rows.push_back(s->PeerName(peers[i]));
    }
    // Rows without a player are set to empty text, which removes names of peers who left.
    for (size_t i = 0; i < ROWS; ++i) parts::SetText(panel, ROW_PATHS[i], i < rows.size() ? rows[i] : "");
}

std::vector<std::string> NetLobbyUI::JoinLines() const { return Lines(parts::GetText(panel, "JoinInfo/Value")); }

// Empty rows are left out, so the index in the result need not be the row's index on screen.
std::vector<std::string> NetLobbyUI::PlayerRows() const {
    std::vector<std::string> out;
    for (const char* p : ROW_PATHS)
        if (std::string t = parts::GetText(panel, p); !t.empty()) out.push_back(t);
    return out;
}

std::string NetLobbyUI::StatusText() const { return parts::GetText(panel, "Status"); }

}  // namespace multiplayer_ui
