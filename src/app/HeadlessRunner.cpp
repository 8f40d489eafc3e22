/*
 * Plays a text script against a world without needing a window. The script is first parsed and
 * checked as a whole, so a typing error in the last line is reported before the first command
 * runs. HeadlessRunner then executes the commands in order, turning most of them into queued input
 * followed by world steps, so the game reacts as it would to a player. What depends on the running
 * game, such as whether a piece is in play, can be checked only at that point. Other code can add
 * verbs, which must be registered before a script that uses them is parsed.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/Dump.h"
#include "app/QuickGame.h"
#include "engine/render/Camera.h"
#include "engine/io/FileRead.h"
#include "engine/core/Utf8.h"
#include "game/Board.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace app {

namespace {

// One row of the verb table. The counts refer to words after the verb, with trailing comments
// removed first.
struct Verb {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: free text after the verb
};

// A new verb needs a row here, its value checks in CheckArguments and a branch in Execute.
// "newgame" takes the variant and up to six options.
constexpr Verb VERBS[] = {
    {"frames", 1, 1},    {"wait", 1, 1},      {"key", 1, 1},   {"tap", 2, 2},       {"drag", 5, 5},
    {"mousedown", 2, 2}, {"mousemove", 2, 2}, {"mouseup", 2, 2}, {"wheel", 1, 1},   {"click", 1, 1},
    {"type", 1, -1},     {"text", 1, -1},     {"resize", 2, 2}, {"dump", 0, 1},     {"screenshot", 1, 1},
    {"newgame", 1, 7},   {"tapdot", 1, 1},    {"tappiece", 2, 2},  {"pinch", 4, 4},
};

// Verbs added by RegisterScriptVerb. A map keeps its entries in place when others are added, so
// the parser may hold pointers into it while it works on a line.
std::map<std::string, ScriptVerb>& ExtraVerbs() {
    static std::map<std::string, ScriptVerb> verbs;
    return verbs;
}

// The closest two pinching fingers come, in pixels: real fingers cannot meet.
constexpr float PINCH_MIN_SPAN = 100;

// The whole text must be the number: "12x", "" and "+5" fail. The result decides, not `v`, which
// holds 12 after "12x" was refused.
bool ParseInt(const std::string& s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// Reading must stop exactly at the end, so "1.5px" fails at the "p". Values too large for a float
// and non-finite ones are refused as well.
bool ParseFloat(const std::string& s, float& v) {
    std::istringstream in(s);
    in >> v;
    return in && in.peek() == EOF && std::isfinite(v);
}

// The focus keys of the `key` command, by name.
const engine::NavKey* NavKeyNamed(const std::string& name) {
    static const std::pair<const char*, engine::NavKey> KEYS[] = {
        {"tab", engine::NavKey::Tab},     {"backtab", engine::NavKey::BackTab}, {"up", engine::NavKey::Up},
        {"down", engine::NavKey::Down},   {"left", engine::NavKey::Left},       {"right", engine::NavKey::Right},
        {"return", engine::NavKey::Return}, {"space", engine::NavKey::Space}};
    // Binding by reference makes `k` the entry in the static table, so the returned pointer stays
    // valid. A copy would leave it dangling.
    for (const auto& [n, k] : KEYS)
        if (name == n) return &k;
    return nullptr;
}

// "up+left" and the other three diagonals: two arrows of the two axes going down together.
bool DiagonalNamed(const std::string& name, engine::NavKey& vertical, engine::NavKey& horizontal) {
    // The vertical arrow must come first: "up+left" is known, "left+up" is not. The outputs are
    // written only on success.
    size_t plus = name.find('+');
    if (plus == std::string::npos) return false;
    const engine::NavKey* a = NavKeyNamed(name.substr(0, plus));
    const engine::NavKey* b = NavKeyNamed(name.substr(plus + 1));
    if (!a || !b || (*a != engine::NavKey::Up && *a != engine::NavKey::Down) ||
        (*b != engine::NavKey::Left && *b != engine::NavKey::Right))
        return false;
    vertical = *a;
    horizontal = *b;
    return true;
}

// A word of the script quoted in a message, cut so that one long line cannot flood the terminal.
std::string Shorten(const std::string& word) {
    constexpr size_t MAX_QUOTED = 60;
    if (word.size() <= MAX_QUOTED) return word;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character fills bytes
    // 59 and 60, the byte at 60 is such a byte, the cut moves back to 59, and the character is
    // dropped whole rather than split.
    size_t cut = MAX_QUOTED;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return word.substr(0, cut) + "…";
}

std::string LineError(int line, const std::string& reason) { return "script:" + std::to_string(line) + ": " + reason; }

// The numeric checks of each verb; a reason when they fail.
std::string CheckArguments(const ScriptCommand& c) {
    // The parser has already checked the number of arguments, so the fixed indexes below are in
    // range. Verbs without a branch here have no values to check before the run.
    const auto& a = c.args;
    float f;
    int n;
    if (c.verb == "frames") {
        // The upper limits stop a mistyped number from keeping a run busy almost without end.
        if (!ParseInt(a[0], n) || n < 0 || n > MAX_FRAMES_PER_COMMAND)
            return "frames needs a whole number of frames from 0 to " + std::to_string(MAX_FRAMES_PER_COMMAND);
    } else if (c.verb == "wait") {
        if (!ParseFloat(a[0], f) || f < 0 || f > MAX_WAIT_SECONDS)
            return "wait needs a number of seconds from 0 to " + std::to_string(static_cast<int>(MAX_WAIT_SECONDS));
    } else if (c.verb == "key") {
        // `v` and `h` are needed just to call DiagonalNamed; here it matters only whether the name
        // is known. Names accepted here must also be handled in Execute, whose last case is
        // escape.
        engine::NavKey v, h;
        if (a[0] != "escape" && a[0] != "back" && a[0] != "ctrl+z" && !NavKeyNamed(a[0]) && !DiagonalNamed(a[0], v, h))
            return "unknown key \"" + Shorten(a[0]) + "\" (known: escape, tab, backtab, up, down, left, right, return, space, ctrl+z, up+left, up+right, down+left, down+right)";
    } else if (c.verb == "tap" || c.verb == "mousedown" || c.verb == "mousemove" || c.verb == "mouseup") {
        for (const auto& s : a)
            if (!ParseFloat(s, f)) return c.verb + " needs two pixel coordinates X Y";
    } else if (c.verb == "drag") {
        for (int i = 0; i < 4; ++i)
            if (!ParseFloat(a[static_cast<size_t>(i)], f)) return "drag needs X1 Y1 X2 Y2 N";
        if (!ParseInt(a[4], n) || n < 1 || n > MAX_GESTURE_FRAMES)
            return "drag needs a frame count N from 1 to " + std::to_string(MAX_GESTURE_FRAMES);
    } else if (c.verb == "wheel") {
        if (!ParseFloat(a[0], f)) return "wheel needs a number of notches";
    } else if (c.verb == "pinch") {
        for (int i = 0; i < 3; ++i)
            if (!ParseFloat(a[static_cast<size_t>(i)], f)) return "pinch needs X Y DISTANCE N";
        if (!ParseInt(a[3], n) || n < 1 || n > MAX_GESTURE_FRAMES)
            return "pinch needs a frame count N from 1 to " + std::to_string(MAX_GESTURE_FRAMES);
    } else if (c.verb == "newgame") {
        // A trial run into a setup that is thrown away: it finds bad options while parsing, and
        // Execute later parses them again for real.
        GameSetup setup;
        if (!ParseInt(a[0], setup.variant)) return "newgame needs a variant number";
        std::string error;
        if (!ParseSetupOptions({a.begin() + 1, a.end()}, setup, error) || !ValidateSetup(setup, error)) return error;
    } else if (c.verb == "tapdot") {
        // Only the lower bound can be checked now. How many points there are depends on the board
        // shown when the command runs, so TapBoard checks the rest.
        if (!ParseInt(a[0], n) || n < 0) return "tapdot needs a point number";
    } else if (c.verb == "tappiece") {
        int seat, id;
        if (!ParseInt(a[0], seat) || !ParseInt(a[1], id) || seat < 1 || seat > 4 || id < 1)
            return "tappiece needs a seat (1 to 4) and a piece id";
    } else if (c.verb == "resize") {
        int w, h;
        if (!ParseInt(a[0], w) || !ParseInt(a[1], h) || w < 1 || h < 1 || w > MAX_SCREEN_SIDE || h > MAX_SCREEN_SIDE)
            return "resize needs a width and height in pixels, 1 to " + std::to_string(MAX_SCREEN_SIDE);
    }
    return {};
}

}  // namespace

bool ParseScript(std::istream& in, std::vector<ScriptCommand>& out, std::string& error) {
    std::string text;
    char buf[65536];
    // The last read usually comes up short and sets the fail state, yet still delivers bytes,
    // hence the test of gcount. For 70000 bytes the first read brings 65536 and the second fails
    // but adds the remaining 4464.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        // Checked inside the loop, so input that never ends is stopped within one buffer past the
        // cap instead of filling the memory.
        if (text.size() > MAX_SCRIPT_BYTES) {
            out.clear();
            error = "script:0: the script is larger than " + std::to_string(MAX_SCRIPT_BYTES) + " bytes";
            return false;
        }
    }
    return ParseScriptText(text, out, error);
}

bool LoadScriptFile(const std::filesystem::path& file, std::vector<ScriptCommand>& out, std::string& error) {
    // Cleared before reading, so a caller that reuses its vector does not keep the commands of an
    // earlier script when the file cannot be read.
    out.clear();
    std::string text;
    // A pipe or device is fine (a script from a shell), as long as it ends within the size cap.
    engine::ReadResult read = engine::ReadFileCapped(file, MAX_SCRIPT_BYTES, text, /*allowSpecial=*/true);
    if (!read.Ok()) {
        error = "script:0: cannot read " + file.string() + ": " + read.reason;
        return false;
    }
    return ParseScriptText(text, out, error);
}

// Takes the text line by line and stops at the first error. `out` is complete only when this
// returns true; after an error it can hold the commands before the faulty line.
bool ParseScriptText(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // editors on some systems start with a BOM
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string_view raw = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        // A last line without a newline still counts, and a newline at the very end adds no empty
        // line. The position always moves forward, which ends the loop.
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        // Blank lines and comments are counted too, so the number in a message matches what an
        // editor shows.
        ++number;
        // Has to come before the control character check, which would otherwise refuse each line
        // of a file with Windows line ends.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        for (size_t i = 0; i < raw.size(); ++i) {
            // The cast matters: where char is signed, bytes from 0x80 up would be negative and
            // count as control characters. They pass here and are left to RepairUtf8. The reported
            // column counts bytes from 1.
            unsigned char b = static_cast<unsigned char>(raw[i]);
            if ((b < 0x20 && b != '\t') || b == 0x7F) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", b);
                error = LineError(number, std::string("the line holds a control character (") + code + ") at column " +
                                              std::to_string(i + 1));
                return false;
            }
        }
        // Done after the check above so that the column refers to the text as written in the file.
        std::string line = engine::RepairUtf8(raw);
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        ScriptCommand c;
        c.line = number;
        std::string body = line.substr(start);
        size_t verbEnd = body.find_first_of(" \t");
        c.verb = body.substr(0, verbEnd);
        if (verbEnd != std::string::npos) {
            // `rest` keeps the inner spacing and any "#", which the "type" and "text" verbs need
            // as entered.
            size_t restStart = body.find_first_not_of(" \t", verbEnd);
            if (restStart != std::string::npos) c.rest = body.substr(restStart);
        }
        // Trailing comments are allowed after commands with fixed arguments.
        std::string argText = c.rest;
        const Verb* verb = nullptr;
        // Declared outside the block below because `verb` may point to it until the end of this
        // line's checks.
        Verb extraVerb{};
        for (const auto& v : VERBS)
            if (c.verb == v.name) verb = &v;
        const ScriptVerb* extra = nullptr;
        if (!verb) {
            // Reached only when the built-in table has no match. The row made here lets added
            // verbs go through the same count check and messages.
            auto it = ExtraVerbs().find(c.verb);
            if (it != ExtraVerbs().end()) {
                extra = &it->second;
                extraVerb = {it->first.c_str(), extra->minArgs, extra->maxArgs};
                verb = &extraVerb;
            }
        }
        if (!verb) {
            error = LineError(number, "unknown command \"" + Shorten(c.verb) + "\"");
            return false;
        }
        // Verbs that take free text keep the "#" as part of it. So "tap 10 20 # start" has two
        // arguments, while "type a # b" enters the whole text.
        if (verb->maxArgs >= 0)
            if (size_t hash = argText.find('#'); hash != std::string::npos) argText = argText.substr(0, hash);
        std::istringstream words(argText);
        for (std::string w; words >> w;) c.args.push_back(w);
        int count = static_cast<int>(c.args.size());
        if (count < verb->minArgs || (verb->maxArgs >= 0 && count > verb->maxArgs)) {
            error = LineError(number, c.verb + " takes " +
                                          (verb->maxArgs < 0 ? "at least " + std::to_string(verb->minArgs)
                                           : verb->minArgs == verb->maxArgs
                                               ? std::to_string(verb->minArgs)
                                               : std::to_string(verb->minArgs) + " to " + std::to_string(verb->maxArgs)) +
                                          " argument(s), got " + std::to_string(count));
            return false;
        }
        // Runs after the count check, so a check function can rely on its minimum number of
        // arguments. An added verb without a check function is accepted as it is.
        std::string reason = extra ? (extra->check ? extra->check(c) : std::string()) : CheckArguments(c);
        if (!reason.empty()) {
            error = LineError(number, reason);
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

void RegisterScriptVerb(const std::string& name, ScriptVerb verb) {
    // A built-in name is ignored without a message. Execute looks at the added verbs first, so
    // letting one in would replace the built-in command while the parser still checked it by the
    // built-in rules.
    for (const auto& v : VERBS)
        if (name == v.name) return;
    ExtraVerbs()[name] = std::move(verb);
}

// The stream is held by reference and must outlive the runner.
HeadlessRunner::HeadlessRunner(engine::World& world, float deltaTime, std::ostream& out)
    : mWorld(world), mDeltaTime(deltaTime), mOut(out) {}

// Game time moves by the same fixed step per frame, whether paced or not. Pacing changes how long
// the run takes, not what happens in it.
void HeadlessRunner::RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
        if (mRealtime) PaceFrame();
        mWorld.Step(mDeltaTime, mDeltaTime);
    }
}

// Sleeps until the next frame is due. The due time advances from the planned time and not from the
// moment of waking, so small delays do not add up: with a step of 0.02, waking at 10.003 for a
// frame due at 10.000 still leaves the next one due at 10.020.
void HeadlessRunner::PaceFrame() {
    using namespace std::chrono;
    double now = duration<double>(steady_clock::now().time_since_epoch()).count();
    // Far behind (a slow frame, or the first one): start again from now rather than rush to catch up.
    if (mNextFrameAt == 0 || now - mNextFrameAt > 0.25) mNextFrameAt = now;
    if (mNextFrameAt > now) std::this_thread::sleep_for(duration<double>(mNextFrameAt - now));
    mNextFrameAt += static_cast<double>(mDeltaTime);
}

// Stops at the first command that fails and puts its line number in front of the reason.
bool HeadlessRunner::Run(const std::vector<ScriptCommand>& commands, std::string& error) {
    for (const auto& c : commands) {
        // Checked before each command, so a quit asked for by one command skips the rest of the
        // script and counts as success.
        if (mWorld.QuitService().QuitRequested()) {
            mOut.flush();
            return true;  // the application closed itself, as a window would
        }
        std::string reason;
        if (!Execute(c, reason)) {
            error = LineError(c.line, reason);
            return false;
        }
    }
    return true;
}

// Expects commands that came through ParseScriptText: counts and number formats are taken as
// checked, which is why the results of the parse helpers are not tested again here.
bool HeadlessRunner::Execute(const ScriptCommand& c, std::string& reason) {
    engine::Input& input = mWorld.GetInput();
    auto num = [&](size_t i) {
        float v = 0;
        ParseFloat(c.args[i], v);
        return v;
    };
    // Added verbs get the runner itself, so they can step frames and queue input as the commands
    // below do.
    if (auto it = ExtraVerbs().find(c.verb); it != ExtraVerbs().end()) return it->second.run(*this, mWorld, c, reason);
    if (c.verb == "frames") {
        int n = 0;
        ParseInt(c.args[0], n);
        RunFrames(n);
    } else if (c.verb == "wait") {
        const double seconds = num(0);
        // Rounded up so that a part of a step costs a whole frame: 1 second at a step of 0.25
        // takes 4 frames, 1.1 seconds take 5.
        const double frames = std::ceil(seconds / static_cast<double>(mDeltaTime));
        // Written as a negation so that NaN, which 0 seconds at a zero step would give, is refused
        // too; a plain "greater than" would let it through.
        if (!(frames <= MAX_FRAMES_PER_COMMAND)) {
            reason = "wait " + c.args[0] + " takes more than " + std::to_string(MAX_FRAMES_PER_COMMAND) +
                     " frames at this time step";
            return false;
        }
        // The wait is measured in game time and not in frames, so it lasts longer in frames when
        // the game runs in slow motion.
        const double target = mWorld.Time().Time() + seconds;
        // A stopped or crawling clock would make the wait endless; fail instead.
        long long guard = static_cast<long long>(frames) * 1000 + 10;
        // A wait of 4 frames may use up to 4010 before it fails, which leaves room for a clock
        // slowed about a thousandfold. Long waits are capped at twice the frame limit for one
        // command.
        guard = std::min<long long>(guard, 2LL * MAX_FRAMES_PER_COMMAND);
        // The small margin keeps rounding errors in the summed time from costing one more frame.
        while (mWorld.Time().Time() + 1e-9 < target) {
            if (--guard < 0) {
                reason = "game time does not advance (time scale 0?)";
                return false;
            }
            RunFrames(1);
        }
    } else if (c.verb == "key") {
        // Must come before the table lookup, which also knows "return" but would queue it as a
        // focus key. For a diagonal both arrows are queued before the frame, so the game sees them
        // together. What is left at the end is "escape" or "back".
        if (c.args[0] == "return") input.QueueReturn();
        else if (const engine::NavKey* k = NavKeyNamed(c.args[0])) input.QueueNavKey(*k);
        else if (engine::NavKey v, h; DiagonalNamed(c.args[0], v, h)) input.QueueNavKey(v), input.QueueNavKey(h);
        else if (c.args[0] == "ctrl+z") input.QueueUndo();
        else input.QueueEscape();
        RunFrames(1);
    } else if (c.verb == "tap") {
        engine::Vector2 p{num(0), num(1)};
        // Touch and release need a frame each, so that the game sees the finger down before it is
        // lifted.
        input.QueueTouch(0, p);
        RunFrames(1);
        input.QueueTouchEnd(0, p);
        RunFrames(1);
    } else if (c.verb == "drag") {
        engine::Vector2 a{num(0), num(1)}, b{num(2), num(3)};
        int n = 1;
        ParseInt(c.args[4], n);
        input.QueueTouch(0, a);
        RunFrames(1);
        // Starts at 1 because the touch at the start point had its own frame. A drag from x 100 to
        // 200 with N = 4 passes 125, 150, 175 and 200, and the release makes it N + 2 frames in
        // total.
        for (int i = 1; i <= n; ++i) {
            input.QueueTouch(0, a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)));
            RunFrames(1);
        }
        input.QueueTouchEnd(0, b);
        RunFrames(1);
    } else if (c.verb == "pinch") {
        // Two fingers on a level line through (X, Y), their span changing by DISTANCE.
        engine::Vector2 centre{num(0), num(1)};
        float distance = num(2);
        int n = 1;
        ParseInt(c.args[3], n);
        // Picks the starting span so that the smaller end of the gesture is PINCH_MIN_SPAN.
        // DISTANCE 200 goes from 100 to 300 pixels; DISTANCE -200 starts at 100 + 200 = 300 and
        // closes to 100.
        float from = distance >= 0 ? PINCH_MIN_SPAN : PINCH_MIN_SPAN - distance;
        // Queues both fingers before stepping once, so they move in the same frame. Stepping
        // between them would show the game one finger moving alone.
        auto fingers = [&](float span, bool end) {
            engine::Vector2 half{span / 2, 0};
            if (end) {
                input.QueueTouchEnd(0, centre - half);
                input.QueueTouchEnd(1, centre + half);
            } else {
                input.QueueTouch(0, centre - half);
                input.QueueTouch(1, centre + half);
            }
            RunFrames(1);
        };
        fingers(from, false);
        for (int i = 1; i <= n; ++i)
            fingers(from + distance * (static_cast<float>(i) / static_cast<float>(n)), false);
        fingers(from + distance, true);
    } else if (c.verb == "mousedown" || c.verb == "mouseup") {
        // Press and release are separate commands, so a script can move the mouse or let frames
        // pass while the button is held.
        input.QueueMouseButton(0, c.verb == "mousedown", {num(0), num(1)});
        RunFrames(1);
    } else if (c.verb == "mousemove") {
        input.QueueMouseMove({num(0), num(1)});
        RunFrames(1);
    } else if (c.verb == "wheel") {
        input.QueueWheel(num(0));
        RunFrames(1);
    } else if (c.verb == "click") {
        return Click(c.args[0], reason);
    } else if (c.verb == "type") {
        // Uses the untouched rest of the line, because the split arguments would lose repeated
        // spaces.
        input.QueueText(c.rest);
        RunFrames(1);
    } else if (c.verb == "text") {
        std::string value;
        // The first word is the path and all after the gap is the value, inner spaces included.
        // With nothing after the path the value stays empty, which clears the field.
        if (size_t sp = c.rest.find_first_of(" \t"); sp != std::string::npos) {
            size_t v = c.rest.find_first_not_of(" \t", sp);
            if (v != std::string::npos) value = c.rest.substr(v);
        }
        return SetInputText(c.args[0], value, reason);
    } else if (c.verb == "resize") {
        int w = 0, h = 0;
        ParseInt(c.args[0], w);
        ParseInt(c.args[1], h);
        // Starts from a copy of the current screen so that the dpi is kept. No frame is run here;
        // a script that wants to see the new layout steps frames itself.
        engine::ScreenInfo s = mWorld.Screen();
        s.width = w;
        s.height = h;
        mWorld.SetScreen(s);
    } else if (c.verb == "dump") {
        std::string path = c.args.empty() ? "" : c.args[0];
        if (!path.empty()) {
            engine::GameObject* canvas = FindCanvasObject(mWorld);
            // A wrong path is an error here, while DumpWorld would just write null. An object that
            // exists but is inactive passes and is dumped as null.
            if (!canvas || !canvas->FindPath(path)) {
                reason = "no interface object \"" + path + "\"";
                return false;
            }
        }
        mOut << DumpWorldLine(mWorld, path) << "\n";
        mOut.flush();
        // Tested after the flush, since a write into the buffer can succeed although the output is
        // gone. mWriteFailed tells lost output apart from a script that failed.
        if (!mOut) {
            reason = "cannot write the dump to the output";
            mWriteFailed = true;
            return false;
        }
    } else if (c.verb == "newgame") {
        GameSetup setup;
        ParseInt(c.args[0], setup.variant);
        std::string error;
        // The result is not tested because CheckArguments has already accepted the same words.
        ParseSetupOptions({c.args.begin() + 1, c.args.end()}, setup, error);
        // As the rules panel does: two-seat variants always alternate in seat order.
        if (setup.variant <= 10) setup.alternation = 1;
        // The interface's start-up puts the game into the menu; a game started before it would be
        // put back there at once, its camera controller switched off.
        if (mWorld.Time().FrameCount() == 0) RunFrames(1);
        if (!StartSetupGame(mWorld, setup, reason)) return false;
    } else if (c.verb == "tapdot" || c.verb == "tappiece") {
        return TapBoard(c, reason);
    } else if (c.verb == "screenshot") {
        // Without a renderer the command is skipped with a note and counts as done, so the same
        // script runs in both kinds of build.
        if (!screenshot) {
            std::fprintf(stderr, "dotjump: screenshot %s skipped: this build has no renderer\n", c.args[0].c_str());
            return true;
        }
        const engine::ScreenInfo& screen = mWorld.Screen();
        // One factor is widened first so that the product is computed in 64 bits. Each side has
        // its own limit in "resize", but two long sides together can still make too large a
        // picture.
        if (static_cast<long long>(screen.width) * screen.height > MAX_SCREENSHOT_PIXELS) {
            reason = "a screenshot of " + std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                     " is larger than the 7680x4320 pixels allowed";
            return false;
        }
        if (!screenshot(mWorld, c.args[0], reason)) {
            mWriteFailed = true;
            return false;
        }
    }
    return true;
}

// Finds where a point or piece appears on the screen and taps that pixel. The move thus goes
// through the same input path as a player's finger, including the current camera position, zoom
// and roll.
bool HeadlessRunner::TapBoard(const ScriptCommand& c, std::string& reason) {
    // Opened before Board::Instance() is asked, so that the lookup happens with this world in
    // scope.
    engine::World::Scope scope(mWorld);
    game::Board* board = game::Board::Instance();
    engine::Camera* cam = mWorld.MainCamera();
    if (!board || !board->ActiveBoard() || !cam) {
        reason = "no board is shown";
        return false;
    }
    engine::Vector3 at;
    if (c.verb == "tapdot") {
        int point = 0;
        ParseInt(c.args[0], point);
        // The parser refused negative numbers, so the upper bound is the one left to check. With
        // 24 points the last valid number is 23.
        if (point >= board->DotCount()) {
            reason = "point " + c.args[0] + " is not on this board";
            return false;
        }
        at = board->GetDotWorldPosition(point);
    } else {
        int seat = 0, id = 0;
        ParseInt(c.args[0], seat);
        ParseInt(c.args[1], id);
        game::Player* p = board->GetPlayer(seat);
        // A seat without a player, an unknown id and a captured piece lead to the same message,
        // since none of them can be tapped.
        game::Piece* piece = p ? p->GetPieceById(id) : nullptr;
        if (!piece || !piece->active) {
            reason = "no piece " + c.args[1] + " of seat " + c.args[0] + " in play";
            return false;
        }
        at = piece->Object().Position();
    }
    engine::Vector3 screen = cam->WorldToScreenPoint(at);
    engine::Vector2 p{screen.x, screen.y};
    // The pixel is worked out once, before the first frame. The release therefore lands where the
    // touch began, even if the piece starts moving in between.
    mWorld.GetInput().QueueTouch(0, p);
    RunFrames(1);
    mWorld.GetInput().QueueTouchEnd(0, p);
    RunFrames(1);
    return true;
}

// Clicks the middle of an interface object with the mouse. The checks come first so that a script
// fails with a clear reason instead of clicking without effect.
bool HeadlessRunner::Click(const std::string& path, std::string& reason) {
    engine::GameObject* canvas = FindCanvasObject(mWorld);
    engine::GameObject* target = canvas ? canvas->FindPath(path) : nullptr;
    if (!target) {
        reason = "no interface object \"" + path + "\"";
        return false;
    }
    if (!target->ActiveInHierarchy()) {
        reason = "\"" + path + "\" is inactive";
        return false;
    }
    // Only a Selectable can refuse; an object without one is clicked all the same.
    if (auto* s = target->GetComponent<engine::Selectable>(); s && !s->IsInteractable()) {
        reason = "\"" + path + "\" is not interactable";
        return false;
    }
    auto* rect = target->GetComponent<engine::RectTransform>();
    if (!rect) {
        reason = "\"" + path + "\" has no rectangle to click";
        return false;
    }
    // Taken before the frames run, so press and release share one position even if the press moves
    // or hides the object.
    engine::Vector2 centre = rect->ScreenRect().Center();
    mWorld.GetInput().QueueMouseButton(0, true, centre);
    RunFrames(1);
    mWorld.GetInput().QueueMouseButton(0, false, centre);
    RunFrames(1);
    return true;
}

// Sets the text directly instead of typing it, so the old content is replaced. No frame is run;
// later commands see the new text at once.
bool HeadlessRunner::SetInputText(const std::string& path, const std::string& value, std::string& reason) {
    engine::GameObject* canvas = FindCanvasObject(mWorld);
    engine::GameObject* target = canvas ? canvas->FindPath(path) : nullptr;
    // A missing canvas, a wrong path and an object without an input field all end up as a null
    // field and share one message.
    auto* field = target ? target->GetComponent<engine::InputField>() : nullptr;
    if (!field) {
        reason = "no input field \"" + path + "\"";
        return false;
    }
    if (!target->ActiveInHierarchy()) {
        reason = "\"" + path + "\" is inactive";
        return false;
    }
    // The calls below run outside a world step, so the scope is opened by hand for any code they
    // set off.
    engine::World::Scope scope(mWorld);
    // Activating and deactivating around SetText follows what a user does: enter the field, change
    // it, leave it. Keep the order, so that the field is left with the new text already in it.
    field->ActivateInputField();
    field->SetText(value);
    field->DeactivateInputField();
    return true;
}

}  // namespace app
