#pragma once

// Runs dotjump-cli as a user does and keeps what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct CliRun {
    int status = -1;
    std::string output;  // stdout and stderr together
};

inline CliRun RunCli(const std::string& arguments) {
    std::string command = std::string(DOTJUMP_BIN_DIR) + "/dotjump-cli " + arguments + " 2>&1";
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}
