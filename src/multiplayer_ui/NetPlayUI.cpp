/*
 * Leads the player from the main menu into network play: asks for a name if none is kept, offers
 * hosting or joining, and passes on to the lobby or join screen. It also builds the transports and
 * starts or leaves the session on behalf of those two screens. What follows the name form is held
 * in mAfterName and run once by ConfirmName or dropped by Back. LateUpdate remembers the panel and
 * match state of the previous frame, so that the main menu shown when a match is cleared does not
 * take the player off a network screen. The end of the file registers the three components and the
 * scene operations.
 */
#include "multiplayer_ui/NetPlayUI.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "multiplayer_ui/NetJoinUI.h"
#include "multiplayer_ui/NetLobbyUI.h"
#include "multiplayer_ui/NetScreenParts.h"
#include "multiplayer_ui/NetWords.h"
#include "services/EventHandler.h"
#include "services/Prefs.h"
#include "ui/BannerInset.h"
#include "ui/MainMenuUI.h"
#include "ui/ScreenUtil.h"
#include "ui/UIController.h"
#include "ui/UiFind.h"

namespace multiplayer_ui {

namespace {
using MP = multiplayer::Multiplayer;
// Two objects with the same value: their addresses are the keys that tell the orientation and
// banner registrations apart.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;

// The choice panel's texts for each medium: header, hint, the two buttons and their hints.
struct ChoiceWords {
    const char *header, *hint, *host, *hostHint, *join, *joinHint;
};
// Filled by position, so the strings must follow the order of the struct's members.
const ChoiceWords WIFI_WORDS{"Wi-Fi",
                             "One computer hosts the game; the others on the same network join it.",
                             "Host a game",
                             "the others join this computer",
                             "Join a game",
                             "play in a game hosted nearby"};
const ChoiceWords ONLINE_WORDS{"Online",
                               "One player creates a match and gives its code to the others, wherever they are.",
                               "Create a match",
                               "get a code to give the others",
                               "Join with a code",
                               "type the code you were given"};
}  // namespace

NetPlayUI* NetPlayUI::Instance() { return engine::InstanceOf<NetPlayUI>(); }

void NetPlayUI::Awake() {
    GetWorld().SetInstance(this);
    namePanel = ui::FindPanel(Object(), NAME_PANEL);
    choicePanel = ui::FindPanel(Object(), CHOICE_PANEL);
    parts::OnClick(namePanel, "Form/ContinueButton", [this] { ConfirmName(); });
    if (auto* field = namePanel ? namePanel->FindPath("Form/NameInputField") : nullptr)
        if (auto* input = field->GetComponent<engine::InputField>())
            input->onEndEdit.AddListener([this](const std::string&) {
                // Leaving the field in another way also ends the edit; without this test that
                // would confirm a half-typed name.
                if (GetWorld().GetInput().ReturnDown()) ConfirmName();
            });
    parts::OnClick(choicePanel, "HostButton", [this] { Host(); });
    parts::OnClick(choicePanel, "JoinButton", [this] { Join(); });
    parts::OnClick(choicePanel, "NameButton", [this] {
        // The medium is copied into the continuation, so confirming the new name returns to the
        // choice the player came from. The true marks a change of name, which also makes Back
        // return there.
        Medium m = mMedium;
        AskName([this, m] { ShowChoice(m); }, true);
    });
}

void NetPlayUI::OnDestroy() { GetWorld().ClearInstance(this); }

void NetPlayUI::OnEnable() {
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER,
                                                             [this](ui::ScreenUtil::Orientation) { LayOut(); });
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER, [this](bool) { LayOut(); });
}

void NetPlayUI::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

// Cleaned on each load, so a stored value that cleans to nothing counts as no name and makes Enter
// and Open ask for one.
std::string NetPlayUI::KeptName() {
    return CleanName(services::Prefs::Load(MP::PREF_MY_PARTICIPANT_NAME, std::string()));
}

// mMedium is set before the name is asked, while the continuation carries its own copy for after
// the form.
void NetPlayUI::Enter(Medium medium) {
    mMedium = medium;
    if (KeptName().empty()) AskName([this, medium] { ShowChoice(medium); });
    else ShowChoice(medium);
}

// Texts are written anew on each call because one panel serves both media and the name on its
// button may just have changed.
void NetPlayUI::ShowChoice(Medium medium) {
    mMedium = medium;
    if (!choicePanel) return;
    const ChoiceWords& w = medium == Medium::Lan ? WIFI_WORDS : ONLINE_WORDS;
    parts::SetText(choicePanel, "Header", w.header);
    parts::SetText(choicePanel, "Hint", w.hint);
    parts::SetText(choicePanel, "HostButton/Text", w.host);
    parts::SetText(choicePanel, "HostButton/Hint", w.hostHint);
    parts::SetText(choicePanel, "JoinButton/Text", w.join);
    parts::SetText(choicePanel, "JoinButton/Hint", w.joinHint);
    parts::SetText(choicePanel, "NameButton/Text", "Your name: " + KeptName() + "   (change)");
    LayOut();
    parts::ShowMain(choicePanel);
}

void NetPlayUI::LayOut() {
    // Event handlers call this too, so the world is made current here before orientation and
    // banner are asked for.
    engine::World::Scope scope(GetWorld());
    // The name form clear of the header on a short landscape screen.
    parts::Place(namePanel, "Form", {0, parts::Portrait() ? 60.0f : -20.0f}, {900, 620});
    // The name form is placed before this test, so it is laid out even in a scene without the
    // choice panel.
    if (!choicePanel) return;
    // Above the banner, when one shows.
    parts::Place(choicePanel, "NameButton", {0, 120 + ui::BannerInset()}, {820, 110});
    if (parts::Portrait()) {
        parts::Place(choicePanel, "HostButton", {0, 170}, {820, 240});
        parts::Place(choicePanel, "JoinButton", {0, -130}, {820, 240});
    } else {
        parts::Place(choicePanel, "HostButton", {-420, 0}, {760, 260});
        parts::Place(choicePanel, "JoinButton", {420, 0}, {760, 260});
    }
}

// Stores what to do next and shows the form, filled with the kept name. A later call replaces an
// earlier continuation that has not run. changing records whether the form was opened to alter a
// name, which Back looks at.
void NetPlayUI::AskName(std::function<void()> then, bool changing) {
    mAfterName = std::move(then);
    mChangingName = changing;
    mNameNote.clear();
    if (!namePanel) {
        // A scene without the name panel goes on under the name the match makes up.
        if (auto after = std::exchange(mAfterName, nullptr)) after();
        return;
    }
    parts::SetText(namePanel, "Form/Note", "");
    if (auto* field = namePanel->FindPath("Form/NameInputField"))
        if (auto* input = field->GetComponent<engine::InputField>()) input->SetTextWithoutNotify(KeptName());
    LayOut();
    parts::ShowMain(namePanel);
}

// Both the button and Return lead here. While the form is not on screen the call does nothing, so
// neither the stored name nor the continuation is touched.
void NetPlayUI::ConfirmName() {
    if (!namePanel || !namePanel->ActiveInHierarchy()) return;
    std::string typed;
    if (auto* field = namePanel->FindPath("Form/NameInputField"))
        if (auto* input = field->GetComponent<engine::InputField>()) typed = input->Text();
    std::string name = CleanName(typed);
    // The continuation is kept in this case, so the player can correct the name and go on. The
    // test is on the cleaned name, so text that cleans to nothing is refused as well.
    if (name.empty()) {
        mNameNote = "Type the name the other players will see.";
        parts::SetText(namePanel, "Form/Note", mNameNote);
        return;
    }
    mNameNote.clear();
    services::Prefs::Save(MP::PREF_MY_PARTICIPANT_NAME, name);
    // Kept at once: the name must not be asked again after a crash or a killed window.
    services::Prefs::SaveToDisk();
    // Emptied before it runs: a continuation that asks for the name again stores a new one in
    // mAfterName, and clearing afterwards would wipe it.
    if (auto after = std::exchange(mAfterName, nullptr)) after();
}

std::string NetPlayUI::NameNote() const { return mNameNote; }

void NetPlayUI::Host() {
    if (NetLobbyUI* lobby = NetLobbyUI::Instance()) lobby->Show(mMedium);
}

void NetPlayUI::Join() {
    if (NetJoinUI* join = NetJoinUI::Instance()) join->Show(mMedium);
}

// Null is rejected first; otherwise it would match a screen whose own panel was not found and is
// null too.
bool NetPlayUI::IsOwnPanel(const engine::GameObject* panel) const {
    if (!panel) return false;
    NetLobbyUI* lobby = NetLobbyUI::Instance();
    NetJoinUI* join = NetJoinUI::Instance();
    return panel == namePanel || panel == choicePanel || (lobby && panel == lobby->panel) || (join && panel == join->panel);
}

// The controller's active panel, if it belongs to these screens and is really visible, else null.
// IsOwnPanel is false for null, so p is not dereferenced then.
engine::GameObject* NetPlayUI::ShownPanel() const {
    ui::UIController* c = ui::UIController::Instance();
    engine::GameObject* p = c ? c->ActivePanel() : nullptr;
    return IsOwnPanel(p) && p->ActiveInHierarchy() ? p : nullptr;
}

// Goes one step back and returns true, or returns false without doing anything when none of these
// panels is shown, so the caller can handle the press itself.
bool NetPlayUI::Back() {
    engine::GameObject* shown = ShownPanel();
    if (!shown) return false;
    if (shown == namePanel) {
        // Dropped so that backing out does not leave an old continuation behind in the form.
        mAfterName = nullptr;
        // Someone changing an existing name returns to the choice. Someone asked for a first name
        // has no choice screen to return to and gets the main menu.
        if (mChangingName && !KeptName().empty()) {
            ShowChoice(mMedium);
        } else if (ui::MainMenuUI* menu = ui::MainMenuUI::Instance()) {
            menu->Show();
            // With no remembered panel, LateUpdate cannot bring the player back from the menu they
            // asked for.
            mLastPanel = nullptr;
        }
    } else if (shown == choicePanel) {
        if (ui::MainMenuUI* menu = ui::MainMenuUI::Instance()) menu->Show();
        // The player chose the menu: a clearing that ends in this frame must not bring them back.
        mLastPanel = nullptr;
    } else {
        // The host or join screen: the session is left (goodbye, the match left and cleared) and
        // the player is back at the choice of hosting or joining.
        LeaveSession();
        // The match is cleared some frames later and that shows the main menu; by then LateUpdate
        // has remembered the choice panel and puts it back.
        ShowChoice(mMedium);
    }
    return true;
}

// A makeTransport function, if set, replaces both built-in transports and decides by medium
// itself.
std::shared_ptr<multiplayer::NetTransport> NetPlayUI::MakeTransport(Medium medium) {
    if (makeTransport) return makeTransport(medium);
    return medium == Medium::Lan ? multiplayer::MakeLanTransport() : multiplayer::MakeOnlineTransport();
}

// Used for the first attempt and for the lobby's retry alike. A new transport is made each time.
void NetPlayUI::StartHosting(Medium medium) {
    engine::World::Scope scope(GetWorld());
    multiplayer::NetSession& s = multiplayer::NetSession::Ensure(GetWorld());
    auto transport = MakeTransport(medium);
    // Has to happen before the move below, which leaves this pointer empty. The session is called
    // even if no transport was made.
    if (transport) transport->SetLocalName(KeptName());
    s.Host(medium, std::move(transport));
}

void NetPlayUI::StartJoining(Medium medium, const std::string& target) {
    engine::World::Scope scope(GetWorld());
    multiplayer::NetSession& s = multiplayer::NetSession::Ensure(GetWorld());
    auto transport = MakeTransport(medium);
    if (transport) transport->SetLocalName(KeptName());
    s.Join(medium, std::move(transport), target);
}

void NetPlayUI::LeaveSession() {
    // Looks for an existing session instead of using Ensure, which the two start methods use, so
    // nothing is created just to be left.
    if (multiplayer::NetSession* s = GetWorld().GetInstance<multiplayer::NetSession>()) {
        engine::World::Scope scope(GetWorld());
        s->Leave();
    }
}

void NetPlayUI::Open(const Opening& o) {
    using Kind = Opening::Kind;
    Medium medium = o.kind == Kind::LanHost || o.kind == Kind::LanJoin ? Medium::Lan : Medium::Online;
    bool hosting = o.kind == Kind::LanHost || o.kind == Kind::OnlineCreate;
    mMedium = medium;
    // Captures copies, since it may run much later, after the player has confirmed a name, when o
    // no longer exists.
    auto go = [this, medium, hosting, target = o.target] {
        if (hosting) {
            if (NetLobbyUI* lobby = NetLobbyUI::Instance()) lobby->Show(medium);
        } else if (NetJoinUI* join = NetJoinUI::Instance()) {
            join->Show(medium, target);
        }
    };
    if (KeptName().empty()) AskName(go);
    else go();
}

// The request is taken out of mOpening before it is opened, so it runs once and not again each
// frame.
void NetPlayUI::Update() {
    // After the first frame, when the main menu has shown: the screen the command line asked for.
    if (mOpening.kind != Opening::Kind::None) Open(std::exchange(mOpening, {}));
}

// Leaving a match from one of these screens clears it two frames later, and the clearing shows
// the main menu; the player stays on the screen they were on (the failure it shows, the choice
// they went back to).
void NetPlayUI::LateUpdate() {
    ui::UIController* c = ui::UIController::Instance();
    MP* m = MP::Instance();
    engine::GameObject* active = c ? c->ActivePanel() : nullptr;
    // Without a match object the state counts as StandBy.
    MP::State state = m ? m->state : MP::State::StandBy;
    ui::MainMenuUI* menu = ui::MainMenuUI::Instance();
    // Fires in the frame where the state has just become StandBy, the main menu is active and the
    // previous frame ended on one of these panels. Opening the menu when the state was already
    // StandBy does not match, so an ordinary visit to the menu is left alone.
    if (c && IsOwnPanel(mLastPanel) && menu && active == menu->panel && state == MP::State::StandBy &&
        mLastState != MP::State::StandBy)
        c->ShowPanel(mLastPanel);
    // Read again after the possible ShowPanel, so a restored panel is remembered and not the menu.
    // Both values must be stored after the test, which compares with the previous frame.
    mLastPanel = c ? c->ActivePanel() : nullptr;
    mLastState = state;
}

namespace {
// Registers a component that takes no fields from the scene file. It is added only if CheckFields
// accepts the node against an empty list of names.
template <class T>
void Plain(const char* type) {
    engine::SceneLoader::RegisterComponent(type, [](engine::GameObject& o, const YAML::Node& n, engine::SceneLoader& l) {
        if (l.CheckFields(n, std::vector<std::string_view>{})) o.AddComponent<T>();
    });
}

// The instance is looked up when the operation runs, not when it is registered, so one
// registration works across scenes and does nothing where there is no NetPlayUI. The sender and
// arguments are ignored.
void Op(const std::string& name, void (*op)(NetPlayUI&)) {
    engine::OperationRegistry::Register(name, [op](engine::GameObject&, const engine::OperationArgs&) {
        if (NetPlayUI* n = NetPlayUI::Instance()) op(*n);
    });
}
}  // namespace

// May be called repeatedly and from several threads; the registrations happen once per process.
void RegisterNetPlayScreens() {
    static std::once_flag once;
    std::call_once(once, [] {
        Plain<NetPlayUI>("NetPlayUI");
        Plain<NetLobbyUI>("NetLobbyUI");
        Plain<NetJoinUI>("NetJoinUI");
        Op("NetPlayUI.ShowWifi", [](NetPlayUI& n) { n.ShowWifi(); });
        Op("NetPlayUI.ShowOnline", [](NetPlayUI& n) { n.ShowOnline(); });
        Op("NetPlayUI.Back", [](NetPlayUI& n) { n.Back(); });
    });
}

}  // namespace multiplayer_ui
