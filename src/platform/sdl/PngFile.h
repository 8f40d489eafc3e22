#pragma once

#include <string>

struct SDL_Surface;

namespace platform::sdl {

// Encodes the surface as a PNG in memory, then writes it with the engine's atomic writer: the file
// is the old picture or the new one, whole, never a truncated one (a full disk fails the write).
// A device or FIFO the user names (/dev/stdout) is written into. False with `error` on failure.
bool SavePngFile(SDL_Surface* surface, const std::string& file, std::string& error);

}  // namespace platform::sdl
