// dotjump-cli gen-boards: writes the scene content of the five boards (assets/scenes/boards.yaml)
// from the rules' neighbour tables, so the picture is regenerated rather than edited by hand.
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/CliChecks.h"
#include "app/CliCommands.h"
#include "engine/io/AtomicFile.h"
#include "scene/BoardGeometry.h"

namespace app {

void RegisterGenBoardsCommand(CLI::App& root, int& exitCode) {
    auto* command =
        root.add_subcommand("gen-boards", "Write the scene file of the boards (to stdout by default)");
    auto out = std::make_shared<std::string>();
    command->add_option("--out", *out, "File to write instead of printing");
    command->callback([out, &exitCode] {
        std::string yaml;
        try {
            yaml = scene::GenerateBoardsYaml();
        } catch (const std::logic_error& e) {
            // The tables and the picture disagree: nothing half-made may reach the file.
            std::cerr << "gen-boards: " << e.what() << "\n";
            exitCode = 1;
            return;
        }
        if (out->empty()) {
            std::cout << yaml;
            exitCode = OutputWritten("gen-boards") ? 0 : 1;
            return;
        }
        // Written beside the target and renamed over it, so a failed write leaves the old file whole.
        std::string error;
        if (!engine::WriteFileAtomically(*out, yaml, error, {.mode = 0644, .allowSpecial = true})) {
            std::cerr << "gen-boards: " << error << "\n";
            exitCode = 1;
            return;
        }
        exitCode = 0;
    });
}

}  // namespace app
