#pragma once

#include <filesystem>

namespace engine {

// The folder of the game's data: $DOTJUMP_ASSETS, the installed share folder beside the program
// (<prefix>/share/dotjump/assets), or the source tree's assets/ when run from a build tree.
std::filesystem::path AssetDir();

}  // namespace engine
