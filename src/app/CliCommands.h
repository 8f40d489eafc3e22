#pragma once

#include <CLI/CLI.hpp>

// Each subcommand of dotjump-cli registers itself on the root command. Its callback stores the
// process exit status in `exitCode`: 0 on success, 2 for arguments that parse but make no sense.
namespace app {
void RegisterPerftCommand(CLI::App& root, int& exitCode);
void RegisterSelfplayCommand(CLI::App& root, int& exitCode);
void RegisterGenBoardsCommand(CLI::App& root, int& exitCode);
void RegisterGenIconsCommand(CLI::App& root, int& exitCode);
void RegisterMatchCommand(CLI::App& root, int& exitCode);
}  // namespace app
