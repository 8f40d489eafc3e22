/*
 * Adds the script verb "mp", which drives the multiplayer layer, and the dump sections "errors"
 * and "multiplayer", which show what came of it. A command goes through two steps: Check refuses
 * malformed ones when the script is parsed, and Run later relies on that and turns the sub-command
 * into a call on the match, the message layer or a screen. A new sub-command therefore needs both
 * an entry in FORMS and a branch in Run. State lives in the Instance() objects, which are looked
 * up anew for each command and dump.
 */
#include "app/MpCommands.h"

#include <cctype>
#include <map>

#include "app/Dump.h"
#include "app/HeadlessRunner.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "multiplayer/MessageXml.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/MultiplayerCommunication.h"
#include "multiplayer/Transport.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"
#include "services/Error.h"

namespace app {

using multiplayer::Multiplayer;
using multiplayer::MultiplayerCommunication;
using Json = nlohmann::ordered_json;

// Lets a one-line command carry line breaks and tabs. Each backslash is consumed together with the
// character after it, so two backslashes followed by n give one backslash and the letter n, not a
// line break.
std::string UnescapeScriptText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash at the very end has no partner and is kept as it is; this test also keeps
        // the read of the next character in range.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        char n = text[++i];
        switch (n) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            // An unknown escape keeps both characters, so text with stray backslashes passes
            // unchanged.
            default:
                out += '\\';
                out += n;
        }
    }
    return out;
}

namespace {
// The text after the first `tokens` words of `rest` (one blank after the last word is dropped).
std::string After(const std::string& rest, size_t tokens) {
    // `rest` still begins with the sub-command, so callers count it as a word. For "receive p1
    // hi" and 2 tokens, the scan stops at index 10, one blank is dropped and " hi" remains:
    // further blanks belong to the text.
    size_t i = 0;
    for (size_t t = 0; t < tokens; ++t) {
        while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
        while (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    }
    if (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    // `i` never passes the size, so too few words give an empty string and substr does not throw.
    return rest.substr(i);
}

bool ParseNumber(const std::string& s, int& out) { return multiplayer::ParseInt(s, out); }

// The spelling must match exactly, including case. Check tests names against these two tables, and
// Run then uses at(), which would throw for a name that had not been checked.
const std::map<std::string, Multiplayer::Technology> TECHNOLOGIES = {
    {"Online", Multiplayer::Technology::Online}, {"Bluetooth", Multiplayer::Technology::Bluetooth}, {"Wifi", Multiplayer::Technology::Wifi}};
const std::map<std::string, Multiplayer::CommunicationRole> ROLES = {{"Server", Multiplayer::CommunicationRole::Server},
                                                                     {"Client", Multiplayer::CommunicationRole::Client}};

// Sub-command -> (least, most) arguments after it; -1: free text.
struct Form {
    int min, max;
    // When set, the first argument after the sub-command must parse as an integer.
    bool numeric;
};
const std::map<std::string, Form> FORMS = {
    {"setup", {2, 2, false}}, {"me", {1, -1, false}},    {"connect", {1, -1, false}}, {"disconnect", {1, 1, false}},
    {"hello", {1, 1, false}}, {"start", {0, 0, false}},  {"ping", {0, 0, false}},     {"leave", {0, 0, false}},
    {"seat", {1, 1, true}},   {"color", {1, 1, true}},   {"name", {1, -1, false}},    {"ready", {0, 0, false}},
    {"variant", {1, 1, true}}, {"receive", {2, -1, false}}, {"rematch", {0, 0, false}},
    {"chat", {0, -1, false}}};

// An empty result accepts the command. Reading args[0] depends on the minimum of one argument set
// in RegisterMpCommands.
std::string Check(const ScriptCommand& c) {
    auto it = FORMS.find(c.args[0]);
    if (it == FORMS.end()) return "mp: unknown sub-command \"" + c.args[0] + "\"";
    // The sub-command itself is not counted: "mp setup Online Server" has three arguments, so n is
    // 2, as the table asks.
    int n = static_cast<int>(c.args.size()) - 1;
    const Form& f = it->second;
    if (n < f.min || (f.max >= 0 && n > f.max)) return "mp " + c.args[0] + ": wrong number of arguments";
    // The parsed value is dropped; just the form is tested here, not the range, and Run parses it
    // again.
    int v = 0;
    if (f.numeric && !ParseNumber(c.args[1], v)) return "mp " + c.args[0] + ": \"" + c.args[1] + "\" is not a number";
    if (c.args[0] == "setup") {
        if (!TECHNOLOGIES.count(c.args[1])) return "mp setup: technology must be Online, Bluetooth or Wifi";
        if (!ROLES.count(c.args[2])) return "mp setup: role must be Server or Client";
    }
    return "";
}

bool Run(HeadlessRunner&, engine::World& world, const ScriptCommand& c, std::string& reason) {
    // Opened before the Instance() lookups and held until return, so every call below is made
    // inside this world's scope.
    engine::World::Scope scope(world);
    Multiplayer* m = Multiplayer::Instance();
    MultiplayerCommunication* comm = MultiplayerCommunication::Instance();
    if (!m || !comm) {
        reason = "mp: the scene has no multiplayer layer";
        return false;
    }
    const std::string& sub = c.args[0];
    int number = 0;
    // The result can be ignored: Check has already refused bad numbers for the numeric
    // sub-commands, and the others, such as "connect p1", do not use `number`.
    if (c.args.size() > 1) ParseNumber(c.args[1], number);
    if (sub == "setup") {
        // The game type, technology and role are all set before StartMatchSetup is called, so the
        // setup starts with the script's choices in place.
        if (game::GameController* gc = game::GameController::Instance()) gc->gameType = game::GameType::Multiplayer;
        m->technology = TECHNOLOGIES.at(c.args[1]);
        m->communicationRole = ROLES.at(c.args[2]);
        m->StartMatchSetup();
    } else if (sub == "me") {
        // The name is cut from the raw text, not joined from args, so blanks inside it survive:
        // "me p1 Ann Lee" passes "p1" and "Ann Lee". With no name given, the text is empty.
        m->CreateMyParticipant(c.args[1], After(c.rest, 2));
    } else if (sub == "connect") {
        m->OnParticipantConnected(c.args[1], After(c.rest, 2));
    } else if (sub == "disconnect") {
        m->OnParticipantDisconnected(c.args[1]);
    } else if (sub == "hello") {
        m->SendHelloMessage(c.args[1]);
    } else if (sub == "start") {
        m->StartMatch();
    } else if (sub == "ping") {
        comm->StartPingConnectionCheck();
    } else if (sub == "leave") {
        m->LeaveMatch();
    } else if (sub == "seat") {
        // As the seat toggle does, so that a four-seat row plays; on two seats the match call alone.
        if (auto* ui = multiplayer_ui::MultiplayerGameSetupUI::Instance(); ui && ui->Rows()) ui->TakeSeat(number);
        else m->SetMyParticipantSelectedId(number);
    } else if (sub == "color") {
        m->SetMyParticipantColor(number, true);
    } else if (sub == "name") {
        m->SetMyParticipantName(After(c.rest, 1));
    } else if (sub == "ready") {
        m->SetMyParticipantReadyToPlay();
    } else if (sub == "rematch") {
        m->RematchRequest();
    } else if (sub == "variant") {
        m->OnChangeGameVariant(number);
    } else if (sub == "chat") {
        // Types the text on the chat's keyboard and sends it as Return would.
        RunChat(world, After(c.rest, 1));
    } else if (sub == "receive") {
        // Feeds a message in as if it had arrived, with args[1] as the first parameter. Escapes
        // are decoded in this branch alone; names and chat text are passed on as typed.
        comm->OnMessageReceived(c.args[1], UnescapeScriptText(After(c.rest, 2)));
    }
    // True means that the call was made, not that it had an effect; a script has to look at a dump
    // for the outcome.
    return true;
}

// Shared by "me" and the "participants" list, so both have the same shape.
Json Participant(const multiplayer::MultiplayerParticipant& p) {
    return {{"id", p.id},
            {"name", p.name},
            {"status", multiplayer::ToString(p.status)},
            {"selectedPlayerId", p.selectedPlayerId},
            {"colorIndex", p.colorIndex},
            {"readyToPlay", p.readyToPlay},
            {"lastMessageId", p.lastMessageId}};
}

Json TextOrNull(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

// Opens no scope of its own; the registered callback does so before calling. Returns null if
// either half of the multiplayer layer is missing.
Json DumpMultiplayer(engine::World&) {
    Multiplayer* m = Multiplayer::Instance();
    MultiplayerCommunication* c = MultiplayerCommunication::Instance();
    if (!m || !c) return nullptr;
    game::GameController* gc = game::GameController::Instance();
    Json participants = Json::array();
    for (const auto& p : m->Participants()) participants.push_back(Participant(*p));
    auto host = m->HostId();
    // Stays null while the panel is hidden, which tells that case apart from a panel shown with no
    // names.
    Json hostNames = nullptr;
    if (m->isHostConnectionInfoPanelActive()) hostNames = m->HostConnectionNames();
    Json sent = Json::array();
    // With another transport, or none, the cast gives null and "sent" stays an empty array.
    if (auto* script = dynamic_cast<multiplayer::ScriptTransport*>(m->CurrentTransport()))
        for (auto& h : script->Take()) sent.push_back({{"to", h.to}, {"text", h.text}});
    const auto& recipient = c->LastMessageRecipient();
    // Without a game controller this reads "Singleplayer".
    return {{"gameType", gc && gc->gameType == game::GameType::Multiplayer ? "Multiplayer" : "Singleplayer"},
            {"technology", multiplayer::ToString(m->technology)},
            {"architecture", multiplayer::ToString(m->communicationArchitecture)},
            {"role", multiplayer::ToString(m->communicationRole)},
            {"state", multiplayer::ToString(m->state)},
            {"myIdChecked", m->MyIdChecked},
            {"appVersionChecked", m->AppVersionChecked},
            {"hostId", host ? Json(*host) : Json(nullptr)},
            {"connectedCount", m->ConnectedParticipantsCount()},
            {"allReady", m->allParticipantsReadyToPlay()},
            {"me", m->MyParticipant() ? Participant(*m->MyParticipant()) : Json(nullptr)},
            {"participants", participants},
            {"delivery",
             {{"reliable", c->reliable()},
              {"requestMessageConfirmation", c->requestMessageConfirmation()},
              {"lastMessageId", c->LastMessageId()},
              {"lastMessageConfirmed", c->LastMessageConfirmed()},
              {"lastMessageRecipient", recipient ? Json(*recipient) : Json(nullptr)},
              {"messageQueue", c->MessageQueueCount()},
              {"receivedQueue", c->ReceivedQueueCount()},
              {"serverQueue", c->ServerQueueCount()},
              {"serverForward", c->ServerForwardPending()},
              {"timeoutRunning", c->TimeoutRunning()},
              {"pingRunning", c->PingRunning()}}},
            {"dialogs",
             {{"connectionProblem", TextOrNull(m->ConnectionProblemText())},
              {"hostConnection", hostNames},
              {"appVersion", TextOrNull(m->AppVersionText())}}},
            {"sent", sent}};
}

Json DumpErrors(engine::World& world) {
    // This function is registered directly as a callback, so it has to open the scope itself.
    engine::World::Scope scope(world);
    Json out = Json::array();
    if (services::ErrorLog* log = services::ErrorLog::Current())
        for (auto& e : log->Take())
            out.push_back({{"script", e.script}, {"method", e.method}, {"text", e.text}, {"toast", e.toast}});
    return out;
}
}  // namespace

void RegisterMpCommands() {
    ScriptVerb mp;
    mp.minArgs = 1;
    // No upper limit here, because the limits differ per sub-command and Check applies them from
    // FORMS.
    mp.maxArgs = -1;
    mp.check = Check;
    mp.run = Run;
    RegisterScriptVerb("mp", mp);
    RegisterDumpSection("errors", DumpErrors);
    RegisterDumpSection("multiplayer", [](engine::World& w) {
        engine::World::Scope scope(w);
        Json j = DumpMultiplayer(w);
        // Indexing a null JSON value with a key would turn it into an object, so this test keeps a
        // missing multiplayer layer as plain null.
        if (j.is_object()) {
            j["setup"] = DumpMultiplayerSetup();
            j["chat"] = DumpChat();
        }
        return j;
    });
}

}  // namespace app
