#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace app {

// One line of an automation script: a verb and its arguments.
struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;  // split on blanks
    std::string rest;               // everything after the verb, for commands that take free text
};

// Limits of a script, so that a few bytes of input cannot ask for hours of work or gigabytes.
// Scripts are typed by hand or written by tests: a few kilobytes; 4 MiB leaves room for generated ones.
constexpr size_t MAX_SCRIPT_BYTES = 4u << 20;
// An hour of game at 60 frames a second: longer than any scripted scene needs, and a few minutes of work.
constexpr int MAX_FRAMES_PER_COMMAND = 216000;
// The same hour for `wait`; the frames it takes at the run's time step count against the limit above.
constexpr double MAX_WAIT_SECONDS = 3600;
// A minute of finger movement at 60 frames a second for `drag` and `pinch`.
constexpr int MAX_GESTURE_FRAMES = 3600;
// The largest texture side common GPUs take; the window and --screen share it.
constexpr int MAX_SCREEN_SIDE = 16384;
// An 8K frame: a screenshot is drawn in memory, and a 16384-square one would take gigabytes.
constexpr long long MAX_SCREENSHOT_PIXELS = 7680LL * 4320;

// Parses and checks a whole script before anything runs, so a typo late in a script fails at once.
// On failure `error` is "script:LINE: reason". A byte-order mark at the start is skipped, a line
// with a control character is refused, and text that is not valid UTF-8 is repaired (U+FFFD).
bool ParseScript(std::istream& in, std::vector<ScriptCommand>& out, std::string& error);
bool ParseScriptText(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);
// Reads (at most MAX_SCRIPT_BYTES, never waiting on the open) and parses a script file; a folder or
// an unreadable file is "script:0: cannot read FILE: reason".
bool LoadScriptFile(const std::filesystem::path& file, std::vector<ScriptCommand>& out, std::string& error);

class HeadlessRunner;

// A script command that a subsystem adds from its own file (for example "mp" or "net"): its
// argument counts (maxArgs -1: free text after the verb), a check run when the script is parsed
// (empty: fine, else the reason) and the step that runs it (false with `reason` on failure).
struct ScriptVerb {
    int minArgs = 0;
    int maxArgs = -1;
    std::function<std::string(const ScriptCommand&)> check;
    std::function<bool(HeadlessRunner&, engine::World&, const ScriptCommand&, std::string& reason)> run;
};
// Registered at start-up (RegisterAll), before any script is parsed; a built-in verb cannot be replaced.
void RegisterScriptVerb(const std::string& name, ScriptVerb verb);

// Drives a world with a fixed time step from script commands. Input commands run the frames they
// need (a tap is two frames: down, then up), `frames` and `wait` run more.
class HeadlessRunner {
public:
    HeadlessRunner(engine::World& world, float deltaTime, std::ostream& out);

    // Runs the commands in order; stops at the first failing one with `error` as "script:LINE: reason".
    bool Run(const std::vector<ScriptCommand>& commands, std::string& error);

    void RunFrames(int n);
    // Paces frames to the wall clock (one time step per step of real time), for runs that talk to
    // another process: its time-outs and ours then mean the same seconds. Network commands set it.
    void SetRealtime(bool on) { mRealtime = on; }
    bool Realtime() const { return mRealtime; }
    // A command failed at run time, not for bad input (the programs then exit 1, not 2).
    void FailRun() { mWriteFailed = true; }
    // True once a command failed because its output (dump, screenshot) could not be written, as
    // opposed to bad input: the programs exit 1 for the one and 2 for the other.
    bool WriteFailed() const { return mWriteFailed; }
    // Renders the current frame to a PNG; set by the drawing layer when it is linked in.
    std::function<bool(engine::World&, const std::string& file, std::string& error)> screenshot;

private:
    bool Execute(const ScriptCommand& c, std::string& reason);
    bool Click(const std::string& path, std::string& reason);
    bool TapBoard(const ScriptCommand& c, std::string& reason);
    bool SetInputText(const std::string& path, const std::string& value, std::string& reason);

    engine::World& mWorld;
    float mDeltaTime;
    std::ostream& mOut;
    bool mWriteFailed = false;
    bool mRealtime = false;
    double mNextFrameAt = 0;  // seconds on the steady clock
    void PaceFrame();
};

}  // namespace app
