/*
 * Lets scripts drive a network match and wait for its outcome. CheckNet judges the words of a net
 * command, and RunNet carries it out on the world's NetSession. The until command steps the runner
 * frame by frame and compares text from the dump, so the transport section registered here can be
 * waited on too. NetAutoplay is a component that RunNet adds to the world or removes; it makes its
 * moves during the frames other commands run. The check functions return an error text, where an
 * empty string means the command is well formed.
 */
#include "app/NetPlayCommands.h"

#include <charconv>
#include <cmath>

#include "app/Dump.h"
#include "app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "game/AIController.h"
#include "game/GameController.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "multiplayer/MessageXml.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/net/LanTransport.h"
#include "multiplayer/net/NetSession.h"
#include "services/Prefs.h"

namespace app {

using multiplayer::NetSession;
using Json = nlohmann::ordered_json;

namespace {

// Plays the local seat of a match by the game's own rule, for scripted processes that stand in
// for players: a capture when there is one, otherwise a step.
class NetAutoplay : public engine::Component {
public:
    // Makes at most one move per frame, and only while a multiplayer match is running, the turn
    // belongs to the local seat and the controller accepts moves. In other frames it returns
    // without touching the game, so it can be added before a match exists.
    void Update() override {
        game::GameController* gc = game::GameController::Instance();
        multiplayer::Multiplayer* m = multiplayer::Multiplayer::Instance();
        if (!gc || !m || gc->gameType != game::GameType::Multiplayer || gc->gameState != game::GameState::Running) return;
        int seat = m->LocalSeat();
        if (seat <= 0 || gc->currentPlayerId != seat || !gc->MoveEnabled() || gc->IgnoreInput) return;
        game::Player* p = gc->GetPlayer(seat);
        game::AiMove move;
        if (!p || !mPolicy.Choose(*p, *gc, GetWorld().Rng(), move)) return;
        // The policy names its piece by id, so the id is matched against the player's active
        // pieces to find the object MovePiece needs.
        for (game::Piece* piece : p->pieces)
            if (piece && piece->active && piece->id == move.pieceId) {
                gc->MovePiece(*piece, move.target);
                return;
            }
    }

private:
    game::RuleAiPolicy mPolicy;
};

// The whole string must be a number: "80x" stops before the end and is refused. Port 0 is allowed.
// The range is tested after the conversion, so "70000" returns false but leaves 70000 in port; use
// port only after a true result.
bool ParsePort(const std::string& s, int& port) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), port);
    return ec == std::errc() && p == s.data() + s.size() && port >= 0 && port <= 65535;
}

const char* PhaseName(NetSession::Phase p) {
    switch (p) {
        case NetSession::Phase::Idle: return "Idle";
        case NetSession::Phase::Opening: return "Opening";
        case NetSession::Phase::Open: return "Open";
        case NetSession::Phase::Failed: return "Failed";
    }
    return "Idle";
}

Json DumpTransport(engine::World& world) {
    NetSession* s = world.GetInstance<NetSession>();
    // An idle session is left out only when it has no transport either; one that still holds a
    // transport is reported.
    if (!s || (s->phase() == NetSession::Phase::Idle && !s->transport())) return nullptr;
    bool lan = s->medium() == NetSession::Medium::Lan;
    multiplayer::NetTransport* t = s->transport();
    Json peers = Json::array();
    for (const auto& p : s->peers()) peers.push_back({{"id", p.id}, {"name", s->PeerName(p)}});
    // Empty strings become null, so a script can wait for status=null or for a real text.
    auto text = [](const std::string& v) { return v.empty() ? Json(nullptr) : Json(v); };
    // For an online host the session's status text is also given as joinCode; on a LAN or as a
    // client that field is null. Without a transport the byte counts are 0 and the port and local
    // id are null.
    return {{"kind", lan ? "lan" : "online"},
            {"role", s->hosting() ? "host" : "client"},
            {"phase", PhaseName(s->phase())},
            {"status", text(s->status())},
            {"error", text(s->error())},
            {"listeningPort", t && t->ListeningPort() > 0 ? Json(t->ListeningPort()) : Json(nullptr)},
            {"localId", t ? text(t->LocalId()) : Json(nullptr)},
            {"peers", peers},
            {"bytesIn", t ? t->BytesIn() : 0},
            {"bytesOut", t ? t->BytesOut() : 0},
            {"joinCode", !lan && s->hosting() ? text(s->status()) : Json(nullptr)},
            {"connectionProblems", s->connectionProblems()}};
}

// The value at a dotted path of the dump ("transport.peers.0.name", "game.seats.1.pieces.length").
bool Lookup(engine::World& world, const std::string& path, Json& out) {
    size_t dot = path.find('.');
    Json v = DumpSection(world, path.substr(0, dot));
    // Each round takes the part between two dots and replaces v with that child. For
    // "transport.peers.0.name" the section is "transport", then v becomes the peers array, its
    // first item and that item's name. A path without a dot skips the loop and yields the whole
    // section.
    for (size_t at = dot; at != std::string::npos;) {
        size_t next = path.find('.', at + 1);
        std::string part = path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next;
        // Tested before the key lookup, so "length" means the number of items even in an object
        // that has a key of that name.
        if (part == "length" && (v.is_array() || v.is_object())) {
            v = v.size();
            continue;
        }
        if (v.is_object() && v.contains(part)) {
            // The child lives inside v, so it is copied out before v is replaced.
            Json child = v[part];
            v = std::move(child);
        } else if (v.is_array()) {
            // An array part must be a plain index below the size. Parsing into an unsigned type
            // also refuses "-1", and "1x" fails because text is left over.
            size_t i = 0;
            auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), i);
            if (ec != std::errc() || p != part.data() + part.size() || i >= v.size()) return false;
            Json child = v[i];
            v = std::move(child);
        } else {
            return false;
        }
    }
    out = std::move(v);
    return true;
}

// Strings are compared without their JSON quotes; other values use their JSON form, such as true,
// 3 or null.
std::string Text(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

constexpr double UNTIL_DEFAULT_SECONDS = 30;

// `until PATH=VALUE [SECONDS]`; a VALUE with blanks is written in double quotes
// (until toast.text="Bob has left" 20).
struct UntilArgs {
    // The seconds are also kept as written, so the failure message can repeat the script's own
    // text.
    std::string path, want, secondsText = "30";
    double seconds = UNTIL_DEFAULT_SECONDS;
};

std::string ParseUntil(const ScriptCommand& c, UntilArgs& u) {
    const std::string usage = "until takes PATH=VALUE [SECONDS], e.g. until game.gameState=Ended 60";
    const std::string& text = c.rest;
    size_t eq = text.find('=');
    // The path must be non-empty and free of blanks. If there is no blank at all, find_first_of
    // gives npos, which is not below eq, so the test passes.
    if (eq == std::string::npos || eq == 0 || text.find_first_of(" \t") < eq) return usage;
    u.path = text.substr(0, eq);
    std::string after;
    // The quoted value ends at the next quote; there is no escape for a quote inside it. In
    // toast.text="Bob has left" 20 the '=' is at 10 and the closing quote at 24, so want is the 12
    // characters from 12 on, and " 20" remains for the seconds.
    if (eq + 1 < text.size() && text[eq + 1] == '"') {
        size_t close = text.find('"', eq + 2);
        if (close == std::string::npos) return "until: the quoted VALUE has no closing \"";
        u.want = text.substr(eq + 2, close - eq - 2);
        after = text.substr(close + 1);
        if (!after.empty() && after[0] != ' ' && after[0] != '\t') return usage;
    } else {
        size_t blank = text.find_first_of(" \t", eq);
        u.want = text.substr(eq + 1, blank == std::string::npos ? std::string::npos : blank - eq - 1);
        if (blank != std::string::npos) after = text.substr(blank);
    }
    // Nothing but blanks after the value keeps the default of 30 seconds.
    size_t first = after.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::string secs = after.substr(first, after.find_last_not_of(" \t") - first + 1);
    double v = 0;
    auto [p, ec] = std::from_chars(secs.data(), secs.data() + secs.size(), v);
    // from_chars also reads "inf" and "nan". The isfinite test is needed for nan, which would slip
    // through both range comparisons.
    if (ec != std::errc() || p != secs.data() + secs.size() || !std::isfinite(v) || v <= 0 || v > MAX_WAIT_SECONDS)
        return "until: SECONDS must be a number above 0 and at most 3600";
    u.seconds = v;
    u.secondsText = secs;
    return {};
}

std::string CheckUntil(const ScriptCommand& c) {
    UntilArgs u;
    return ParseUntil(c, u);
}

// Runs frames until the dumped value equals the wanted text exactly. A path that does not resolve
// counts as "(missing)" and is looked up again next frame, so a script may wait for something that
// does not exist yet.
bool RunUntil(HeadlessRunner& runner, engine::World& world, const ScriptCommand& c, std::string& reason) {
    UntilArgs u;
    if (std::string bad = ParseUntil(c, u); !bad.empty()) {
        reason = bad;
        return false;
    }
    const double start = world.Time().Time();
    std::string last = "(missing)";
    // Bounded twice: by game time, and by frames should the game clock stand still.
    long long guard = 2LL * MAX_FRAMES_PER_COMMAND;
    while (true) {
        Json v;
        last = Lookup(world, u.path, v) ? Text(v) : "(missing)";
        // Compared before the limits are tested, so a value that already holds costs no frame, and
        // one reached in the last frame still counts.
        if (last == u.want) return true;
        if (world.Time().Time() - start >= u.seconds || --guard < 0) break;
        runner.RunFrames(1);
    }
    reason = "until " + u.path + "=" + u.want + ": not reached in " + u.secondsText + " seconds; last value: " + last;
    runner.FailRun();
    return false;
}

// Reads args[0] without a test, so the command must have at least one word after the verb. n
// counts the words after the sub-command.
std::string CheckNet(const ScriptCommand& c) {
    const std::string& sub = c.args[0];
    size_t n = c.args.size() - 1;
    int port = 0, variant = 0;
    if (sub == "host") return n == 0 || (n == 1 && ParsePort(c.args[1], port)) ? "" : "net host takes an optional port (0 to 65535)";
    if (sub == "join") return n == 1 ? "" : "net join takes ADDRESS:PORT";
    if (sub == "online") {
        if (n >= 1 && c.args[1] == "create" && n <= 2) return {};
        if (n == 2 && c.args[1] == "join") return {};
        return "net online takes create [CODE] or join CODE";
    }
    if (sub == "start")
        return n == 1 && multiplayer::ParseInt(c.args[1], variant) ? "" : "net start takes the variant number";
    if (sub == "leave") return n == 0 ? "" : "net leave takes nothing";
    if (sub == "autoplay") return n == 1 && (c.args[1] == "on" || c.args[1] == "off") ? "" : "net autoplay takes on or off";
    if (sub == "name") return n >= 1 ? "" : "net name takes the player's name";
    return "net takes answer STATUS|fail|hold|release, probe [info], host [PORT], join ADDRESS:PORT, online create [CODE], "
           "online join CODE, start VARIANT, leave, autoplay on|off, or name NAME";
}

bool RunNet(HeadlessRunner& runner, engine::World& world, const ScriptCommand& c, std::string& reason) {
    const std::string& sub = c.args[0];
    engine::World::Scope scope(world);
    NetSession& s = NetSession::Ensure(world);
    if (sub == "name") {
        std::string name = c.rest.substr(c.rest.find(c.args[1]));
        services::Prefs::Save(multiplayer::Multiplayer::PREF_MY_PARTICIPANT_NAME, name);
        return true;
    }
    // Like name, this returns before the switch to real time and runs no frame of its own.
    if (sub == "autoplay") {
        engine::GameObject* o = world.Find("NetAutoplay");
        // The object's name is the on/off state: a second "on" finds it and adds nothing, and
        // "off" without it does nothing.
        if (c.args[1] == "on" && !o) world.CreateObject("NetAutoplay").AddComponent<NetAutoplay>();
        if (c.args[1] == "off" && o) o->Destroy();
        return true;
    }
    // Another process is involved from here on: frames keep to the wall clock.
    runner.SetRealtime(true);
    if (sub == "host") {
        multiplayer::LanOptions o = multiplayer::LanOptionsFromSettings();
        // Without a port argument the port from LanOptionsFromSettings stays.
        if (c.args.size() == 2) ParsePort(c.args[1], o.port);
        s.Host(NetSession::Medium::Lan, std::make_shared<multiplayer::LanTransport>(o));
    } else if (sub == "join") {
        s.Join(NetSession::Medium::Lan, multiplayer::MakeLanTransport(), c.args[1]);
    } else if (sub == "online") {
        if (c.args[1] == "create") s.Host(NetSession::Medium::Online, multiplayer::MakeOnlineTransport(), c.args.size() == 3 ? c.args[2] : "");
        else s.Join(NetSession::Medium::Online, multiplayer::MakeOnlineTransport(), c.args[2]);
    } else if (sub == "start") {
        int variant = 0;
        multiplayer::ParseInt(c.args[1], variant);
        s.StartMatch(variant);
    } else if (sub == "leave") {
        s.Leave();
    }
    // One frame runs before the phase is read, so a failure that shows up in that frame still
    // fails this command. A start or leave is not judged by the phase.
    runner.RunFrames(1);
    if (s.phase() == NetSession::Phase::Failed && (sub == "host" || sub == "join" || sub == "online")) {
        // A failure told at once (a bad address, a medium this build lacks) fails the command; later
        // ones show in the dump.
        reason = "net " + sub + ": " + s.error();
        runner.FailRun();
        return false;
    }
    return true;
}

}  // namespace

bool IsNetPlayCommand(const ScriptCommand& c) {
    // A new sub-command needs an entry here as well as a branch in CheckNet and in RunNet.
    static const char* SUBS[] = {"host", "join", "online", "start", "leave", "autoplay", "name"};
    for (const char* s : SUBS)
        if (c.args[0] == s) return true;
    return false;
}

std::string CheckNetPlayCommand(const ScriptCommand& c) { return CheckNet(c); }

bool RunNetPlayCommand(HeadlessRunner& runner, engine::World& world, const ScriptCommand& c, std::string& reason) {
    return RunNet(runner, world, c, reason);
}

// Only until and the dump section are registered here; the net sub-commands are reached through
// the three functions above.
void RegisterNetPlayCommands() {
    ScriptVerb until;
    until.minArgs = 1;
    until.maxArgs = -1;  // a quoted VALUE may hold blanks
    until.check = CheckUntil;
    until.run = RunUntil;
    RegisterScriptVerb("until", until);
    RegisterDumpSection("transport", DumpTransport);
}

}  // namespace app
