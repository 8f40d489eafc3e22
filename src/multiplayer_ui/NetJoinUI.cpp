/*
 * Runs the screen for joining a match, either from a list of games found on the local network or
 * from an address or code typed in. Show sets the texts for the medium and starts discovery for
 * LAN; Update polls discovery while the panel is visible, and LateUpdate redraws the rows and
 * status from discovery and the session's phase. A click on a row goes through the input field, so
 * joins from the button, Return and the list all end in JoinClicked, which hands the target to
 * NetPlayUI. The session itself is not held here but looked up when needed.
 */
#include "multiplayer_ui/NetJoinUI.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "multiplayer_ui/NetPlayUI.h"
#include "multiplayer_ui/NetScreenParts.h"
#include "multiplayer_ui/NetWords.h"
#include "services/EventHandler.h"
#include "ui/ScreenUtil.h"
#include "ui/UiFind.h"

namespace multiplayer_ui {

namespace {
using multiplayer::NetSession;
// The address of this constant, not its value, is the key that OnEnable adds under and OnDisable
// removes by.
const int ORIENTATION_LISTENER = 0;
const char* const ROW_PATHS[NetJoinUI::FOUND_ROWS] = {"Found/Host0", "Found/Host1", "Found/Host2", "Found/Host3"};
// Must stay in step with ROW_PATHS: index i names the text inside row i.
const char* const ROW_TEXTS[NetJoinUI::FOUND_ROWS] = {"Found/Host0/Text", "Found/Host1/Text", "Found/Host2/Text",
                                                      "Found/Host3/Text"};
constexpr const char* BROADCAST = "255.255.255.255";

// Joins the peers' names with ", " and skips those without one, so "Ann", "" and "Bo" give "Ann,
// Bo". The result is empty when no peer has a name, and Refresh then picks a wording without
// names.
std::string Names(const NetSession& s) {
    std::string out;
    for (const auto& p : s.peers()) {
        std::string name = s.PeerName(p);
        if (name.empty()) continue;
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}
}  // namespace

NetJoinUI* NetJoinUI::Instance() { return engine::InstanceOf<NetJoinUI>(); }

void NetJoinUI::Awake() {
    GetWorld().SetInstance(this);
    panel = ui::FindPanel(Object(), PANEL);
    parts::OnClick(panel, "Entry/JoinButton", [this] { JoinClicked(); });
    for (size_t i = 0; i < FOUND_ROWS; ++i) parts::OnClick(panel, ROW_PATHS[i], [this, i] { JoinFound(i); });
    engine::GameObject* field = panel ? panel->FindPath("Entry/AddressInputField") : nullptr;
    // Stays null when the scene lacks the field, so the uses of mField below test it first.
    mField = field ? field->GetComponent<engine::InputField>() : nullptr;
    // Return in the field joins, as the button does.
    if (mField)
        mField->onEndEdit.AddListener([this](const std::string&) {
            // The edit can also end without Return, for instance when the field loses focus, and
            // that must not start a join.
            if (GetWorld().GetInput().ReturnDown()) JoinClicked();
        });
}

void NetJoinUI::OnDestroy() {
    mDiscovery.Stop();
    GetWorld().ClearInstance(this);
}

void NetJoinUI::OnEnable() {
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER,
                                                             [this](ui::ScreenUtil::Orientation) { LayOut(); });
}

void NetJoinUI::OnDisable() { services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER); }

// The note is cleared even without a panel; the rest needs one. The order of the later steps
// matters: discovery restarts from nothing, a failed session is left, and after that a given
// target is joined.
void NetJoinUI::Show(Medium medium, const std::string& target) {
    mMedium = medium;
    mNote.clear();
    if (!panel) return;
    bool lan = medium == Medium::Lan;
    parts::SetText(panel, "Header", lan ? "Join a game" : "Join with a code");
    parts::SetText(panel, "Entry/Label", lan ? "Or type the host's address:" : "Type the code you were given:");
    parts::SetText(panel, "Entry/AddressInputField/Placeholder", lan ? "192.168.1.20:41952" : "K7QX2M");
    parts::SetText(panel, "Entry/Note",
                   lan ? "The host's screen shows its address and port." : "Six letters and digits, from the match's creator.");
    if (mField) {
        // An address needs more room than a code, so the limit is set for the medium before the
        // target is put in.
        mField->characterLimit = lan ? 64 : 12;
        mField->SetTextWithoutNotify(target);
    }
    if (engine::GameObject* found = panel->Find("Found")) found->SetActive(lan);
    LayOut();
    parts::ShowMain(panel);
    // Discovery may still run from an earlier Show. It is stopped for the online medium too, where
    // StartDiscovery is not called again.
    mDiscovery.Stop();
    mFoundTargets.clear();
    if (lan) StartDiscovery();
    // A leftover session (a failure shown earlier) is not this screen's: it starts clean.
    NetSession* s = NetSession::Instance();
    // Has to come before the join below: leaving afterwards would end the session that join had
    // just begun. A session that is opening or open is left alone, and Busy then keeps JoinClicked
    // from replacing it.
    if (s && s->phase() == NetSession::Phase::Failed)
        if (NetPlayUI* net = NetPlayUI::Instance()) net->LeaveSession();
    if (!target.empty()) JoinClicked();
    Refresh();
}

void NetJoinUI::StartDiscovery() {
    engine::World& w = GetWorld();
    std::string address = w.Setting(DISCOVERY_SETTING, BROADCAST);
    int port = 0;
    std::string portText = w.Setting("lan_port");
    // Unreadable text leaves port at its initial 0, so an absent or malformed lan_port setting
    // turns discovery off just as an explicit 0 does.
    std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // No discovery port (lan_port 0) or no address to ask: the address field alone.
    if (address.empty() || port <= 0) return;
    mDiscovery.Start(address, port);
}

// Called by Show and on each orientation change while enabled, so it works from mMedium and the
// current orientation alone. The found list is placed in portrait and in the LAN landscape layout;
// online in landscape it is hidden and left where it was.
void NetJoinUI::LayOut() {
    if (!panel) return;
    engine::World::Scope scope(GetWorld());
    bool lan = mMedium == Medium::Lan;
    // Side by side in landscape, the field and its button narrower.
    bool besides = lan && !parts::Portrait();
    // Beside the list the entry box is 820 wide instead of 900. The normal field and button take
    // 640 + 240 = 880, which would not fit; the narrower pair takes 560 + 200 = 760.
    parts::Place(panel, "Entry/AddressInputField", besides ? engine::Vector2{-110, 0} : engine::Vector2{-130, 0},
                 besides ? engine::Vector2{560, 110} : engine::Vector2{640, 110});
    parts::Place(panel, "Entry/JoinButton", besides ? engine::Vector2{300, 0} : engine::Vector2{330, 0},
                 besides ? engine::Vector2{200, 110} : engine::Vector2{240, 110});
    if (parts::Portrait()) {
        parts::Place(panel, "Found", {0, 420}, {900, 540});
        parts::Place(panel, "Entry", lan ? engine::Vector2{0, -60} : engine::Vector2{0, 300}, {900, 280});
        parts::Place(panel, "Status", lan ? engine::Vector2{0, -330} : engine::Vector2{0, 20}, {900, 200});
    } else if (lan) {
        parts::Place(panel, "Found", {-440, 0}, {820, 540});
        parts::Place(panel, "Entry", {440, 110}, {820, 280});
        parts::Place(panel, "Status", {440, -160}, {820, 200});
    } else {
        parts::Place(panel, "Entry", {0, 120}, {900, 280});
        parts::Place(panel, "Status", {0, -170}, {1200, 200});
    }
}

// True from the start of connecting until the session fails or is left. It blocks a second join
// and disables the rows, the field and the button.
bool NetJoinUI::Busy() const {
    NetSession* s = NetSession::Instance();
    return s && (s->phase() == NetSession::Phase::Opening || s->phase() == NetSession::Phase::Open);
}

// Reads the target from the field, cuts spaces from both ends and starts the join, so " K7QX2M "
// is sent as "K7QX2M". The field keeps the text as typed. Nothing happens while a session is
// opening or open.
void NetJoinUI::JoinClicked() {
    if (Busy()) return;
    std::string target = mField ? mField->Text() : std::string();
    while (!target.empty() && target.back() == ' ') target.pop_back();
    while (!target.empty() && target.front() == ' ') target.erase(target.begin());
    // An empty target never reaches the session. The note set here takes precedence over the
    // session's status in Refresh until the next try or the next Show clears it.
    if (target.empty()) {
        mNote = mMedium == Medium::Lan ? "Type the host's address first, for example 192.168.1.20:41952."
                                       : "Type the code you were given first.";
        Refresh();
        return;
    }
    mNote.clear();
    if (NetPlayUI* net = NetPlayUI::Instance()) net->StartJoining(mMedium, target);
    Refresh();
}

// The row index refers to mFoundTargets as Refresh last filled it, which is what the player saw. A
// row past the end of that list is ignored.
void NetJoinUI::JoinFound(size_t row) {
    if (row >= mFoundTargets.size() || Busy()) return;
    // JoinClicked takes its target from the field, so the row's target has to be there first; it
    // also shows the player what is being joined.
    if (mField) mField->SetTextWithoutNotify(mFoundTargets[row]);
    JoinClicked();
}

// Hiding the panel by any route ends discovery here, so the code that switches screens need not do
// it. Showing the panel again does not resume it; Show does that.
void NetJoinUI::Update() {
    if (!panel || !panel->ActiveInHierarchy()) {
        if (mDiscovery.Running()) mDiscovery.Stop();
        return;
    }
    if (mDiscovery.Running()) mDiscovery.Poll();
}

void NetJoinUI::LateUpdate() {
    if (panel && panel->ActiveInHierarchy()) Refresh();
}

// Rebuilds everything shown from the current state and keeps no memory of the last redraw, so it
// may be called at any time. Rows and field are switched only when their state differs.
void NetJoinUI::Refresh() {
    if (!panel) return;
    bool busy = Busy();
    // The games found, in the order they answered.
    mFoundTargets.clear();
    std::vector<std::string> labels;
    for (const auto& h : mDiscovery.Hosts()) {
        // Hosts beyond the four rows are dropped. Targets and labels are filled together, so index
        // i means the same game in both and in the click handlers.
        if (mFoundTargets.size() == FOUND_ROWS) break;
        mFoundTargets.push_back(h.Target());
        std::string name = CleanName(h.name);
        // A host named "Ann" is listed as "Ann's game" and one whose name cleans to nothing as "A
        // game", each followed by its target, which tells games with equal names apart.
        labels.push_back((name.empty() ? std::string("A game") : name + "'s game") + "   " + h.Target());
    }
    for (size_t i = 0; i < FOUND_ROWS; ++i) {
        engine::GameObject* row = panel->FindPath(ROW_PATHS[i]);
        if (!row) continue;
        bool shown = i < labels.size();
        if (row->ActiveSelf() != shown) row->SetActive(shown);
        parts::SetText(panel, ROW_TEXTS[i], shown ? labels[i] : "");
        parts::SetUsable(panel, ROW_PATHS[i], !busy);
    }
    if (engine::GameObject* empty = panel->FindPath("Found/Empty")) {
        bool none = labels.empty();
        if (empty->ActiveSelf() != none) empty->SetActive(none);
        parts::SetText(panel, "Found/Empty", mDiscovery.Running() ? "Looking for games…" : "Not looking for games: type the host's address.");
    }
    // Equality means the field is in the wrong state: interactable while busy, or locked while not
    // busy.
    if (mField && mField->IsInteractable() == busy) mField->SetInteractable(!busy);
    parts::SetUsable(panel, "Entry/JoinButton", !busy);

    NetSession* s = NetSession::Instance();
    // No session counts as Idle, which leaves the status blank. The Open and Failed branches can
    // therefore use s without a test, since those phases come from a real session.
    NetSession::Phase phase = s ? s->phase() : NetSession::Phase::Idle;
    bool lan = mMedium == Medium::Lan;
    std::string status;
    engine::Color color = parts::PLAIN;
    if (!mNote.empty()) {
        status = mNote;
        color = parts::WARNING;
    } else if (phase == NetSession::Phase::Opening) {
        std::string target = mField ? mField->Text() : std::string();
        status = lan ? "Connecting to " + target + "…" : "Looking for the match " + target + "…";
    } else if (phase == NetSession::Phase::Open) {
        std::string names = Names(*s);
        if (lan)
            status = names.empty() ? "Joined the game. Waiting for the host to start it…"
                                   : "Joined " + names + "'s game. Waiting for the host to start it…";
        else
            status = "Joined the match" + (names.empty() ? std::string() : " with " + names) +
                     ". Waiting for its creator to start it…";
    } else if (phase == NetSession::Phase::Failed) {
        status = "Could not join. " + PlayerWords(s->error());
        color = parts::WARNING;
    }
    parts::SetText(panel, "Status", status);
    parts::SetColor(panel, "Status", color);
}

// The targets, not the labels, as of the last Refresh: at most four, and empty after an online
// Show.
std::vector<std::string> NetJoinUI::FoundGames() const { return mFoundTargets; }

std::string NetJoinUI::FieldText() const { return mField ? mField->Text() : std::string(); }

// Read back from the panel, so it tells what is displayed and not what the session's phase would
// give now.
std::string NetJoinUI::StatusText() const { return parts::GetText(panel, "Status"); }

bool NetJoinUI::JoinUsable() const { return parts::Usable(panel, "Entry/JoinButton"); }

}  // namespace multiplayer_ui
