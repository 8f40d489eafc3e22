#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/World.h"

namespace app {

// One line of an automation script: a verb and its arguments.
struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;  // split on blanks
    std::string rest;               // everything after the verb, for commands that take free text
};

// Parses and checks a whole script before anything runs, so a typo late in a script fails at once.
// On failure `error` is "script:LINE: reason".
bool ParseScript(std::istream& in, std::vector<ScriptCommand>& out, std::string& error);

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
};

}  // namespace app
