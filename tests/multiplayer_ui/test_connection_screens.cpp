// The connection screens of network play on the game's own scene: the name asked once, the host's
// lobby as newcomers come, the start through the choice of board, joining and its failures in
// words, back leaving the session, and the screens the command line opens.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include <chrono>
#include <thread>

#include "game/GameController.h"
#include "multiplayer/MqttBroker.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/net/LanTransport.h"
#include "multiplayer/FakeNet.h"
#include "multiplayer/net/NetSession.h"
#include "multiplayer_ui/NetJoinUI.h"
#include "multiplayer_ui/NetLobbyUI.h"
#include "multiplayer_ui/NetPlayUI.h"
#include "multiplayer_ui/NetWords.h"
#include "ui/MenuFixture.h"

namespace {

using multiplayer::NetEvent;
using multiplayer::NetSession;
using multiplayer_ui::NetJoinUI;
using multiplayer_ui::NetLobbyUI;
using multiplayer_ui::NetPlayUI;
using Kind = NetEvent::Kind;
using MP = multiplayer::Multiplayer;

struct Screens : MenuFixture {
    std::vector<std::shared_ptr<FakeNet>> nets;  // one per session begun, newest last
    bool realNetwork = false;

    // Boots with `name` kept (none: the name is still to be asked) and discovery asking nowhere.
    void Start(const std::string& name = "Ann", std::vector<std::string> settings = {}) {
        settings.insert(settings.begin(), "lan_discovery_address=");
        Boot(
            [&](engine::PreferenceStore& p) {
                if (!name.empty()) p.SetString(MP::PREF_MY_PARTICIPANT_NAME, name);
            },
            settings);
        auto s = Scope();
        NetPlayUI::Instance()->makeTransport = [this](NetPlayUI::Medium m) -> std::shared_ptr<multiplayer::NetTransport> {
            if (realNetwork) return m == NetPlayUI::Medium::Lan ? multiplayer::MakeLanTransport() : multiplayer::MakeOnlineTransport();
            nets.push_back(std::make_shared<FakeNet>());
            return nets.back();
        };
    }
    FakeNet& Net() { return *nets.back(); }
    void Event(NetEvent e, int frames = 1) {
        Net().pending.push_back(std::move(e));
        Step(frames);
    }
    NetSession* Session() { return world->GetInstance<NetSession>(); }
    MP* Match() { return world->GetInstance<MP>(); }
    NetLobbyUI& Lobby() { return *world->GetInstance<NetLobbyUI>(); }
    NetJoinUI& Joining() { return *world->GetInstance<NetJoinUI>(); }
    void TypeInto(const std::string& field, const std::string& text) {
        Click(field);
        world->GetInput().QueueText(text);
        Step();
    }
    // The host's lobby, open, with the peers given joined (no `ready`: left to a real network).
    void OpenLobby(const std::string& button, const std::vector<std::pair<std::string, std::string>>& peers,
                   const std::string& ready = "port 41952") {
        Click("MainMenuPanel/Menu/Multiplayer/" + button);
        Click("NetChoicePanel/HostButton");
        ASSERT_EQ(MainPanel(), "NetHostPanel");
        if (ready.empty()) return;  // a real network says when it is ready
        Event({Kind::Ready, "", "", ready});
        for (const auto& [id, name] : peers) Event({Kind::Joined, id, name, ""});
    }
};

// Every name the three screens look up is in the scene, with the widget they expect of it.
TEST_F(Screens, TheSceneHoldsEveryWidgetTheScreensLookUp) {
    Start();
    const char* texts[] = {"NetNamePanel/Form/Note", "NetChoicePanel/Header", "NetChoicePanel/Hint",
                           "NetChoicePanel/HostButton/Text", "NetChoicePanel/HostButton/Hint", "NetChoicePanel/JoinButton/Text",
                           "NetChoicePanel/JoinButton/Hint", "NetChoicePanel/NameButton/Text", "NetHostPanel/Header",
                           "NetHostPanel/JoinInfo/Label", "NetHostPanel/JoinInfo/Value", "NetHostPanel/JoinInfo/Note",
                           "NetHostPanel/Players/Row0", "NetHostPanel/Players/Row3", "NetHostPanel/Status",
                           "NetHostPanel/StartButton/Text", "NetHostPanel/StartButton/Hint", "NetJoinPanel/Header",
                           "NetJoinPanel/Found/Host0/Text", "NetJoinPanel/Found/Host3/Text", "NetJoinPanel/Found/Empty",
                           "NetJoinPanel/Entry/Label", "NetJoinPanel/Entry/Note", "NetJoinPanel/Entry/AddressInputField/Placeholder",
                           "NetJoinPanel/Status", "MainMenuPanel/Menu/Multiplayer/BluetoothButton/Note"};
    for (const char* path : texts) {
        engine::GameObject* o = At(path);
        EXPECT_TRUE(o && o->GetComponent<engine::Text>()) << path;
    }
    const char* buttons[] = {"NetNamePanel/Form/ContinueButton", "NetNamePanel/BackButton", "NetChoicePanel/HostButton",
                             "NetChoicePanel/JoinButton", "NetChoicePanel/NameButton", "NetChoicePanel/BackButton",
                             "NetHostPanel/StartButton", "NetHostPanel/BackButton", "NetJoinPanel/Found/Host0",
                             "NetJoinPanel/Found/Host3", "NetJoinPanel/Entry/JoinButton", "NetJoinPanel/BackButton"};
    for (const char* path : buttons) {
        engine::GameObject* o = At(path);
        EXPECT_TRUE(o && o->GetComponent<engine::Button>()) << path;
    }
    for (const char* path : {"NetNamePanel/Form/NameInputField", "NetJoinPanel/Entry/AddressInputField"}) {
        engine::GameObject* o = At(path);
        EXPECT_TRUE(o && o->GetComponent<engine::InputField>()) << path;
    }
}

TEST_F(Screens, TheNameIsAskedTheFirstTimeOnlyAndKeptCleaned) {
    Start("");
    Click("MainMenuPanel/Menu/Multiplayer/WifiButton");
    EXPECT_EQ(MainPanel(), "NetNamePanel");
    // Nothing typed: the panel stays and says why.
    Click("NetNamePanel/Form/ContinueButton");
    EXPECT_EQ(MainPanel(), "NetNamePanel");
    EXPECT_EQ(world->GetInstance<NetPlayUI>()->NameNote(), "Type the name the other players will see.");
    // Return in the field goes on, as the button does; blanks and control characters are dropped.
    TypeInto("NetNamePanel/Form/NameInputField", "  Ann\x07 ");
    world->GetInput().QueueReturn();
    Step();
    EXPECT_EQ(MainPanel(), "NetChoicePanel");
    EXPECT_EQ(prefs->GetString(MP::PREF_MY_PARTICIPANT_NAME), "Ann");
    Back();
    EXPECT_EQ(MainPanel(), "MainMenuPanel");
    // Kept: neither medium asks again.
    Click("MainMenuPanel/Menu/Multiplayer/OnlineGameButton");
    EXPECT_EQ(MainPanel(), "NetChoicePanel");
    Back();
    Click("MainMenuPanel/Menu/Multiplayer/WifiButton");
    EXPECT_EQ(MainPanel(), "NetChoicePanel");
    // Changing it on the way in, and back from there keeps the old one.
    Click("NetChoicePanel/NameButton");
    EXPECT_EQ(MainPanel(), "NetNamePanel");
    Back();
    EXPECT_EQ(MainPanel(), "NetChoicePanel");
    EXPECT_EQ(prefs->GetString(MP::PREF_MY_PARTICIPANT_NAME), "Ann");
}

// A finger does what the mouse does: a tap on Wi-Fi, then on Host.
TEST_F(Screens, TapsOpenTheScreensAsClicksDo) {
    Start();
    for (const char* path : {"MainMenuPanel/Menu/Multiplayer/WifiButton", "NetChoicePanel/HostButton"}) {
        engine::Vector2 c = At(path)->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        world->GetInput().QueueTouch(0, c);
        Step();
        world->GetInput().QueueTouchEnd(0, c);
        Step();
    }
    EXPECT_EQ(MainPanel(), "NetHostPanel");
    EXPECT_TRUE(Net().Called("host"));
}

// The focus keys alone: Tab to a button, Return presses it, Escape goes back.
TEST_F(Screens, TheFocusKeysWalkTheScreens) {
    Start();
    auto press = [&](const std::string& name) {
        for (int i = 0; i < 12 && Focused() != name; ++i) Key(engine::NavKey::Tab);
        ASSERT_EQ(Focused(), name);
        Key(engine::NavKey::Return);
    };
    press("WifiButton");
    EXPECT_EQ(MainPanel(), "NetChoicePanel");
    press("JoinButton");
    EXPECT_EQ(MainPanel(), "NetJoinPanel");
    Back();
    press("HostButton");
    EXPECT_EQ(MainPanel(), "NetHostPanel");
    Back();
    Back();
    EXPECT_EQ(MainPanel(), "MainMenuPanel");
}

TEST_F(Screens, BackOnTheFirstNameLeavesNothingBehind) {
    Start("");
    Click("MainMenuPanel/Menu/Multiplayer/WifiButton");
    Back();
    EXPECT_EQ(MainPanel(), "MainMenuPanel");
    EXPECT_EQ(prefs->GetString(MP::PREF_MY_PARTICIPANT_NAME, "-"), "-");
    EXPECT_EQ(Session(), nullptr);
}

TEST_F(Screens, TheLobbyListsNewcomersAndStartsOnlyWithOne) {
    Start();
    OpenLobby("WifiButton", {});
    EXPECT_TRUE(Net().Called("host"));
    EXPECT_TRUE(Net().Called("name Ann"));
    for (const std::string& line : Lobby().JoinLines()) EXPECT_NE(line.find("41952"), std::string::npos) << line;
    ASSERT_FALSE(Lobby().JoinLines().empty());
    EXPECT_EQ(Lobby().PlayerRows(), std::vector<std::string>{"You (Ann)"});
    EXPECT_FALSE(Lobby().StartUsable());
    EXPECT_EQ(Lobby().StatusText(), "Waiting for players to join…");
    Click("NetHostPanel/StartButton");  // greyed out: nothing happens
    EXPECT_FALSE(Shown("GameVariantsPanel"));

    Event({Kind::Joined, "p1", "Bob", ""});
    EXPECT_EQ(Lobby().PlayerRows(), (std::vector<std::string>{"You (Ann)", "Bob"}));
    EXPECT_TRUE(Lobby().StartUsable());
    // Leaving again: back to waiting.
    Event({Kind::Left, "p1", "", ""});
    EXPECT_FALSE(Lobby().StartUsable());
    EXPECT_EQ(Lobby().PlayerRows(), std::vector<std::string>{"You (Ann)"});
}

TEST_F(Screens, StartOpensTheBoardChoiceAndTheChosenBoardStartsTheMatch) {
    Start();
    OpenLobby("WifiButton", {{"p1", "Bob"}});
    Click("NetHostPanel/StartButton");
    EXPECT_TRUE(Shown("GameVariantsPanel"));
    EXPECT_EQ(MainPanel(), "NetHostPanel");
    // Back on the board choice closes it only; the lobby stands.
    Back();
    EXPECT_FALSE(Shown("GameVariantsPanel"));
    EXPECT_EQ(MainPanel(), "NetHostPanel");
    EXPECT_FALSE(Lobby().ChoosingBoard());
    EXPECT_EQ(Match()->state, MP::State::MatchSetup);

    Click("NetHostPanel/StartButton");
    Click("GameVariantsPanel/Main/VariantsPortrait/Variant4");
    Step(2);
    EXPECT_EQ(Match()->state, MP::State::Connected);
    EXPECT_EQ(world->GetInstance<game::GameController>()->GameVariant, 4);
    EXPECT_EQ(MainPanel(), "MultiplayerGameSetupPanel");
    ASSERT_NE(Match()->MyParticipant(), nullptr);
    EXPECT_EQ(Match()->MyParticipant()->selectedPlayerId, 1);
}

// Back in the lobby or on the join screen says goodbye and closes the session; the clearing of
// the match that follows leaves the player at the choice of hosting or joining.
TEST_F(Screens, BackLeavesTheSessionAndStaysAtTheChoice) {
    Start();
    OpenLobby("WifiButton", {{"p1", "Bob"}});
    ASSERT_EQ(Match()->state, MP::State::MatchSetup);
    Back();
    EXPECT_EQ(MainPanel(), "NetChoicePanel");
    Step(4);
    EXPECT_EQ(MainPanel(), "NetChoicePanel");
    EXPECT_EQ(Session()->phase(), NetSession::Phase::Idle);
    EXPECT_TRUE(Net().Called("close"));
    EXPECT_EQ(Match()->state, MP::State::StandBy);
    EXPECT_EQ(Match()->MyParticipant(), nullptr);

    // A joined client the same way, and a second back reaches the main menu.
    Click("NetChoicePanel/JoinButton");
    TypeInto("NetJoinPanel/Entry/AddressInputField", "10.0.0.5:41952");
    Click("NetJoinPanel/Entry/JoinButton");
    EXPECT_TRUE(Net().Called("join 10.0.0.5:41952"));
    Event({Kind::Ready, "", "", "connected"});
    Event({Kind::Joined, "host", "", ""}, 3);
    Back();
    Step(4);
    EXPECT_EQ(MainPanel(), "NetChoicePanel");
    EXPECT_EQ(Session()->phase(), NetSession::Phase::Idle);
    EXPECT_EQ(Match()->state, MP::State::StandBy);
    Back();
    EXPECT_EQ(MainPanel(), "MainMenuPanel");

    // Back twice in a row, the second in the frame the clearing ends: the main menu stays.
    Click("MainMenuPanel/Menu/Multiplayer/WifiButton");
    Click("NetChoicePanel/HostButton");
    Event({Kind::Ready, "", "", "port 41952"});
    Back();
    Step();
    Back();
    Step(4);
    EXPECT_EQ(MainPanel(), "MainMenuPanel");
    EXPECT_EQ(Match()->state, MP::State::StandBy);
}

TEST_F(Screens, OnlineCreateShowsTheCodeLargeAndJoiningTakesATypedCode) {
    Start();
    OpenLobby("OnlineGameButton", {{"peer-9", "Bob"}}, "K7QX2M");
    EXPECT_EQ(Lobby().JoinLines(), std::vector<std::string>{"K7Q X2M"});
    EXPECT_EQ(Lobby().PlayerRows(), (std::vector<std::string>{"You (Ann)", "Bob"}));
    EXPECT_TRUE(Lobby().StartUsable());
    Back();
    Step(4);

    Click("NetChoicePanel/JoinButton");
    EXPECT_FALSE(Shown("NetJoinPanel/Found"));  // no list of games online
    Click("NetJoinPanel/Entry/JoinButton");     // nothing typed: said so, nothing begun
    EXPECT_EQ(Joining().StatusText(), "Type the code you were given first.");
    size_t sessions = nets.size();
    TypeInto("NetJoinPanel/Entry/AddressInputField", "k7q x2m");
    world->GetInput().QueueReturn();
    Step();
    ASSERT_EQ(nets.size(), sessions + 1);
    EXPECT_TRUE(Net().Called("join k7q x2m"));
    EXPECT_EQ(Joining().StatusText(), "Looking for the match k7q x2m…");
    EXPECT_FALSE(Joining().JoinUsable());
    Event({Kind::Ready, "", "", "K7QX2M"});
    Event({Kind::Joined, "peer-1", "Cleo", ""});
    EXPECT_EQ(Joining().StatusText(), "Joined the match with Cleo. Waiting for its creator to start it…");
}

// What the transports report, as the join screen says it; and a failed try can be tried again.
TEST_F(Screens, JoinFailuresAreSaidInWordsAndTheFieldStaysUsable) {
    Start();
    const std::pair<const char*, const char*> cases[] = {
        {"refused: nobody is hosting a game at that address and port",
         "Could not join. Refused: nobody is hosting a game at that address and port."},
        {"timed out: the host did not answer within 5 seconds",
         "Could not join. Timed out: the host did not answer within 5 seconds."},
        {"version differs: the host runs another version of the game; both need the same one",
         "Could not join. Version differs: the host runs another version of the game; both need the same one."},
        {"No match with that code", "Could not join. No match with that code."},
        {"", "Could not join. Something went wrong. Try again."},
    };
    Click("MainMenuPanel/Menu/Multiplayer/WifiButton");
    Click("NetChoicePanel/JoinButton");
    TypeInto("NetJoinPanel/Entry/AddressInputField", "10.0.0.5:41952");
    for (const auto& [said, shown] : cases) {
        Click("NetJoinPanel/Entry/JoinButton");
        EXPECT_EQ(Joining().StatusText(), "Connecting to 10.0.0.5:41952…");
        Event({Kind::Failed, "", "", said});
        EXPECT_EQ(Joining().StatusText(), shown);
        EXPECT_TRUE(Joining().JoinUsable());
        EXPECT_EQ(MainPanel(), "NetJoinPanel");
    }
    EXPECT_EQ(Match()->state, MP::State::StandBy);
}

// The real LAN transport on loopback: a bad address fails at once, a port nobody listens on is refused.
TEST_F(Screens, ABadAddressOnTheRealNetworkIsSaidInWords) {
    Start();
    realNetwork = true;
    const std::pair<const char*, const char*> cases[] = {
        {"my host:5", "Could not join. Not found: the address holds a character no address has."},
        {"[::1", "Could not join. Not found: an IPv6 address in brackets lacks its closing ]."},
        {"127.0.0.1:1", "Could not join. Refused: nobody is hosting a game at that address and port."},
    };
    Click("MainMenuPanel/Menu/Multiplayer/WifiButton");
    Click("NetChoicePanel/JoinButton");
    for (const auto& [typed, shown] : cases) {
        auto* field = At("NetJoinPanel/Entry/AddressInputField")->GetComponent<engine::InputField>();
        field->SetText(typed);
        Click("NetJoinPanel/Entry/JoinButton");
        for (int i = 0; i < 300 && Session()->phase() == NetSession::Phase::Opening; ++i) Step();
        EXPECT_EQ(Joining().StatusText(), shown) << typed;
    }
}

// A client whose host goes while it waits stays on the join screen, told why, though clearing
// the match would show the main menu.
TEST_F(Screens, AHostLostWhileWaitingIsToldOnTheJoinScreen) {
    Start();
    Click("MainMenuPanel/Menu/Multiplayer/WifiButton");
    Click("NetChoicePanel/JoinButton");
    TypeInto("NetJoinPanel/Entry/AddressInputField", "10.0.0.5:41952");
    Click("NetJoinPanel/Entry/JoinButton");
    Event({Kind::Ready, "", "", "connected"});
    Event({Kind::Joined, "host", "Ann", ""});
    EXPECT_EQ(Joining().StatusText(), "Joined Ann's game. Waiting for the host to start it…");
    Event({Kind::Left, "host", "", "the connection to the host was lost"}, 5);
    EXPECT_EQ(MainPanel(), "NetJoinPanel");
    EXPECT_EQ(Match()->state, MP::State::StandBy);
    EXPECT_EQ(Joining().StatusText(), "Could not join. The connection to the host was lost.");
    EXPECT_TRUE(Joining().JoinUsable());
}

// The match left from one of its own dialogs (the connection problem's Leave): the lobby stays,
// says the game was closed, and hosts again on request.
TEST_F(Screens, AMatchLeftFromItsDialogLeavesTheLobbyClosedAndReady) {
    Start();
    OpenLobby("WifiButton", {{"p1", "Bob"}});
    {
        auto s = Scope();
        Match()->LeaveMatch();
    }
    Step(5);
    EXPECT_EQ(MainPanel(), "NetHostPanel");
    EXPECT_EQ(Session()->phase(), NetSession::Phase::Idle);
    EXPECT_EQ(Lobby().StatusText(), "This game was closed.");
    EXPECT_TRUE(Lobby().StartUsable());
    size_t sessions = nets.size();
    Click("NetHostPanel/StartButton");
    EXPECT_EQ(nets.size(), sessions + 1);
    EXPECT_EQ(Session()->phase(), NetSession::Phase::Opening);
}

TEST_F(Screens, AFailedHostingIsSaidAndTriedAgain) {
    Start();
    Click("MainMenuPanel/Menu/Multiplayer/WifiButton");
    Click("NetChoicePanel/HostButton");
    Event({Kind::Failed, "", "", "the port 41952 is in use: another program, or another game, listens there"});
    EXPECT_EQ(Lobby().StatusText(),
              "Could not host the game. The port 41952 is in use: another program, or another game, listens there.");
    EXPECT_TRUE(Lobby().StartUsable());
    size_t sessions = nets.size();
    Click("NetHostPanel/StartButton");  // "Try again"
    EXPECT_EQ(nets.size(), sessions + 1);
    EXPECT_TRUE(Net().Called("host"));
    EXPECT_EQ(Lobby().StatusText(), "Opening the game to this network…");
}

// The command line's screens: straight into hosting or joining, the name asked first when none is kept.
TEST_F(Screens, TheCommandLineOpensTheScreensStraightAway) {
    Start("");
    {
        auto s = Scope();
        NetPlayUI::Instance()->OpenAtStart({NetPlayUI::Opening::Kind::LanJoin, "10.0.0.5:41952"});
    }
    Step();
    EXPECT_EQ(MainPanel(), "NetNamePanel");
    TypeInto("NetNamePanel/Form/NameInputField", "Bob");
    Click("NetNamePanel/Form/ContinueButton");
    EXPECT_EQ(MainPanel(), "NetJoinPanel");
    EXPECT_EQ(Joining().FieldText(), "10.0.0.5:41952");
    EXPECT_TRUE(Net().Called("join 10.0.0.5:41952"));

    {
        auto s = Scope();
        NetPlayUI::Instance()->OpenAtStart({NetPlayUI::Opening::Kind::OnlineCreate, ""});
    }
    Step();
    EXPECT_EQ(MainPanel(), "NetHostPanel");
    EXPECT_EQ(Lobby().medium(), NetPlayUI::Medium::Online);
    EXPECT_TRUE(Net().Called("host"));
}

// Both orientations: every control of the four screens lies on the screen, can be seen and hit, and
// none covers another.
TEST_F(Screens, EveryScreenFitsInBothOrientations) {
    for (engine::ScreenInfo screen : {engine::ScreenInfo{1080, 1920, 420}, engine::ScreenInfo{1920, 1080, 420},
                                      engine::ScreenInfo{540, 960, 420}, engine::ScreenInfo{960, 540, 420}}) {
        nets.clear();
        Boot({}, {"lan_discovery_address="}, screen);
        {
            auto s = Scope();
            NetPlayUI::Instance()->makeTransport = [this](NetPlayUI::Medium) {
                nets.push_back(std::make_shared<FakeNet>());
                return nets.back();
            };
            NetPlayUI::Instance()->AskName([] {});
        }
        Step();
        struct Screen {
            std::string panel;
            std::function<void()> open;
        };
        auto net = [&] { return NetPlayUI::Instance(); };
        std::vector<Screen> screens = {
            {"NetNamePanel", [] {}},
            {"NetChoicePanel", [&] { net()->ShowChoice(NetPlayUI::Medium::Lan); }},
            {"NetHostPanel", [&] { Lobby().Show(NetPlayUI::Medium::Lan); }},
            {"NetJoinPanel", [&] { Joining().Show(NetPlayUI::Medium::Lan); }},
            {"NetJoinPanel", [&] { Joining().Show(NetPlayUI::Medium::Online); }},
        };
        engine::Rect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        for (const Screen& sc : screens) {
            {
                auto s = Scope();
                sc.open();
            }
            Step();
            std::vector<std::pair<std::string, engine::Rect>> controls;
            std::function<void(engine::GameObject*, const std::string&)> walk = [&](engine::GameObject* o, const std::string& path) {
                if (!o->ActiveInHierarchy()) return;
                if (o->GetComponent<engine::Selectable>())
                    controls.push_back({path, o->GetComponent<engine::RectTransform>()->ScreenRect()});
                for (const auto& c : o->Children()) walk(c.get(), path + "/" + c->Name());
            };
            walk(At(sc.panel), sc.panel);
            EXPECT_GE(controls.size(), 2u) << sc.panel;
            for (size_t i = 0; i < controls.size(); ++i) {
                const engine::Rect& r = controls[i].second;
                // Big enough to see and to hit with a finger.
                EXPECT_TRUE(r.width >= 40 && r.height >= 40) << controls[i].first << " is " << r.width << "x" << r.height;
                EXPECT_TRUE(r.x >= whole.x && r.y >= whole.y && r.x + r.width <= whole.width && r.y + r.height <= whole.height)
                    << controls[i].first << " leaves the " << screen.width << "x" << screen.height << " screen";
                for (size_t j = i + 1; j < controls.size(); ++j) {
                    const engine::Rect& q = controls[j].second;
                    bool overlap = r.x < q.x + q.width && q.x < r.x + r.width && r.y < q.y + q.height && q.y < r.y + r.height;
                    EXPECT_FALSE(overlap) << controls[i].first << " covers " << controls[j].first << " at " << screen.width
                                          << "x" << screen.height;
                }
            }
        }
    }
}


// Discovery on loopback: a real host answers, its row names it, and a click on the row joins it.
TEST_F(Screens, AGameFoundOnTheNetworkIsJoinedByAClick) {
    int discovery = MqttBroker::FreePort();  // free for TCP now, so almost surely for UDP
    multiplayer::LanOptions o;
    o.port = 0;
    o.discoveryPort = discovery;
    o.hostName = "Cleo";
    multiplayer::LanTransport host(o);
    host.Host();
    Start("Ann", {"lan_port=" + std::to_string(discovery), "lan_discovery_address=127.0.0.1"});
    realNetwork = true;
    Click("MainMenuPanel/Menu/Multiplayer/WifiButton");
    Click("NetChoicePanel/JoinButton");
    EXPECT_TRUE(Joining().Discovering());
    for (int i = 0; i < 200 && Joining().FoundGames().empty(); ++i) {
        host.Poll();
        host.TakeEvents();
        Step();
    }
    ASSERT_EQ(Joining().FoundGames().size(), 1u);
    std::string target = "127.0.0.1:" + std::to_string(host.ListeningPort());
    EXPECT_EQ(Joining().FoundGames()[0], target);
    EXPECT_EQ(At("NetJoinPanel/Found/Host0/Text")->GetComponent<engine::Text>()->text, "Cleo's game   " + target);
    Click("NetJoinPanel/Found/Host0");
    EXPECT_EQ(Joining().FieldText(), target);
    for (int i = 0; i < 300 && Session()->phase() != NetSession::Phase::Open; ++i) {
        host.Poll();
        host.TakeEvents();
        Step();
    }
    EXPECT_EQ(Session()->phase(), NetSession::Phase::Open);
    host.Close();
}

// Two computers online through a real Mosquitto broker on 127.0.0.1: Ann creates a match by the
// screens, Bob joins with the code her lobby shows, each sees the other's name, and Ann's start
// takes both to the seat setup.
TEST_F(Screens, AnOnlineMatchIsCreatedAndJoinedByItsCode) {
    if (!MqttBroker::Available()) GTEST_SKIP() << MqttBroker::BINARY << " is missing";
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    std::vector<std::string> settings{"mqtt_host=127.0.0.1", "mqtt_port=" + std::to_string(broker.Port())};
    Start("Ann", settings);
    realNetwork = true;
    // Bob's computer: a second world of the same game.
    app::AppOptions o;
    o.headless = true;
    o.settingOverrides = settings;
    engine::WorldServices services;
    services.prefs = std::make_shared<engine::PreferenceStore>(std::filesystem::path());
    services.prefs->SetString(MP::PREF_MY_PARTICIPANT_NAME, "Bob");
    std::string error;
    std::unique_ptr<engine::World> bob = app::CreateAppWorld(o, services, error);
    ASSERT_TRUE(bob) << error;
    // Both computers run their frames until `done`, on the wall clock, for at most 15 seconds.
    auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 1500 && !done(); ++i) {
            Step();
            bob->Step(DT);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    };
    bob->Step(DT);

    OpenLobby("OnlineGameButton", {}, "");
    ASSERT_TRUE(until([&] { return Session()->phase() == NetSession::Phase::Open; })) << Session()->error();
    std::string code = Session()->status();
    ASSERT_EQ(Lobby().JoinLines(), std::vector<std::string>{multiplayer_ui::GroupedCode(code)});
    {
        engine::World::Scope scope(*bob);
        bob->GetInstance<NetPlayUI>()->ShowOnline();
        bob->GetInstance<NetPlayUI>()->Join();
        bob->GetInstance<NetJoinUI>()->Show(NetPlayUI::Medium::Online, code);
    }
    NetJoinUI& bobJoin = *bob->GetInstance<NetJoinUI>();
    ASSERT_TRUE(until([&] { return Lobby().PlayerRows().size() == 2 && bobJoin.StatusText().find("Ann") != std::string::npos; }))
        << bobJoin.StatusText();
    EXPECT_EQ(Lobby().PlayerRows(), (std::vector<std::string>{"You (Ann)", "Bob"}));
    EXPECT_EQ(bobJoin.StatusText(), "Joined the match with Ann. Waiting for its creator to start it…");

    Click("NetHostPanel/StartButton");
    Click("GameVariantsPanel/Main/VariantsPortrait/Variant1");
    MP* bobMatch = bob->GetInstance<MP>();
    ASSERT_TRUE(until([&] { return Match()->state == MP::State::Connected && bobMatch->state == MP::State::Connected; }));
    EXPECT_EQ(MainPanel(), "MultiplayerGameSetupPanel");
    EXPECT_EQ(bob->GetInstance<ui::UIController>()->ActivePanel()->Name(), "MultiplayerGameSetupPanel");
    EXPECT_EQ(Match()->MyParticipant()->selectedPlayerId, 1);
    EXPECT_EQ(bobMatch->MyParticipant()->selectedPlayerId, 2);
    {
        engine::World::Scope scope(*bob);
        bob->Quit();
    }
}

}  // namespace

namespace {

TEST(NetWords, NamesKeepWhatOthersCanReadAndNoMore) {
    const std::pair<std::string, std::string> cases[] = {
        {"  Ann  ", "Ann"},
        {"An\tn\r\n", "Ann"},
        {"Zoë \xC2\x85", "Zoë"},                                   // a C1 control goes
        {"\xFF\xFE" "Bob", "Bob"},                                  // stray bytes go
        {"Ünïcødé names are kept whole", "Ünïcødé names are kept w"},  // 24 characters, not bytes
        {"\xE2\x82", ""},                                           // a character cut short
        {"   ", ""},
    };
    for (const auto& [typed, kept] : cases) EXPECT_EQ(multiplayer_ui::CleanName(typed), kept) << typed;
}

TEST(NetWords, CodesAndAddressesReadAsPlayersTypeThem) {
    EXPECT_EQ(multiplayer_ui::GroupedCode("K7QX2M"), "K7Q X2M");
    EXPECT_EQ(multiplayer_ui::GroupedCode("ABC"), "ABC");
    EXPECT_EQ(multiplayer_ui::AddressWithPort("192.168.1.20", 41952), "192.168.1.20:41952");
    EXPECT_EQ(multiplayer_ui::AddressWithPort("fd00::2", 41952), "[fd00::2]:41952");
    for (const std::string& a : multiplayer_ui::LocalAddresses()) {
        EXPECT_NE(a, "127.0.0.1");
        EXPECT_NE(a, "::1");
        EXPECT_NE(a.rfind("fe80", 0), 0u) << a;
    }
}

}  // namespace
