// dotjump-cli: tools that run without a window (perft, self-play, benchmarks).
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/CliCommands.h"
#include "engine/core/BuildInfo.h"

int main(int argc, char** argv) {
    CLI::App root{"dotjump command-line tools", "dotjump-cli"};
    root.set_version_flag("--version", std::string(engine::BUILD_VERSION), "Print the version and exit");
    root.require_subcommand(1);
    int exitCode = 0;
    app::RegisterPerftCommand(root, exitCode);
    app::RegisterSelfplayCommand(root, exitCode);
    app::RegisterGenBoardsCommand(root, exitCode);
    app::RegisterGenIconsCommand(root, exitCode);
    app::RegisterMatchCommand(root, exitCode);
    // Without this CLI11 answers a misspelt command with "A subcommand is required".
    if (argc > 1 && argv[1][0] != '-') {
        std::string known;
        bool found = false;
        for (const CLI::App* sub : root.get_subcommands({})) {
            found = found || sub->check_name(argv[1]);
            known += (known.empty() ? "" : ", ") + sub->get_name();
        }
        if (!found) {
            std::cerr << "dotjump-cli: unknown command \"" << argv[1] << "\" (known: " << known << ")\n";
            return 2;
        }
    }
    try {
        root.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return root.exit(e);
    } catch (const CLI::ParseError& e) {
        // Usage errors all share one status so scripts can tell them from a failed run.
        root.exit(e);
        return e.get_exit_code() == 0 ? 0 : 2;
    }
    return exitCode;
}
