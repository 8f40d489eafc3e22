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
