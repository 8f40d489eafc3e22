// dotjump-cli gen-icons: renders the game's icon at the sizes a desktop theme asks for, into a
// hicolor tree that `make install` copies; the pictures are made at build time, never stored.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "app/CliCommands.h"
#include "platform/sdl/Icon.h"
#include "platform/sdl/PngFile.h"

namespace app {

namespace {

constexpr int ICON_SIZES[] = {16, 32, 48, 64, 128, 256, 512};

bool WriteIcon(int size, const std::filesystem::path& file, std::string& error) {
    SDL_Surface* surface = platform::sdl::RenderIcon(size);
    if (!surface) {
        error = std::string("cannot draw the icon: ") + SDL_GetError();
        return false;
    }
    // Written beside the target and renamed over it, so an interrupted build leaves no half picture.
    bool ok = platform::sdl::SavePngFile(surface, file.string(), error);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace

void RegisterGenIconsCommand(CLI::App& root, int& exitCode) {
    auto* command = root.add_subcommand("gen-icons", "Render the icon as DIR/hicolor/NxN/apps/dotjump.png, 16 to 512 px");
    auto out = std::make_shared<std::string>();
    command->add_option("--out", *out, "Folder to write the hicolor tree into")->required();
    command->callback([out, &exitCode] {
        for (int size : ICON_SIZES) {
            std::string name = std::to_string(size) + "x" + std::to_string(size);
            std::filesystem::path dir = std::filesystem::path(*out) / "hicolor" / name / "apps";
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            std::string error;
            if (ec) error = "cannot make " + dir.string() + ": " + ec.message();
            if (!ec && WriteIcon(size, dir / "dotjump.png", error)) continue;
            std::cerr << "gen-icons: " << error << "\n";
            exitCode = 1;
            return;
        }
        exitCode = 0;
    });
}

}  // namespace app
