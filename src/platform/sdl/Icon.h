#pragma once

#include "engine/render/DrawList.h"

struct SDL_Surface;

namespace platform::sdl {

// The game's icon, drawn by code: a rounded tile with a corner of the board, a piece jumping
// over another towards a free point.
void BuildIconDrawList(engine::DrawList& list, int size);

// The icon rendered at size × size pixels with a transparent surround; null if SDL cannot make
// the surface. The caller frees it.
SDL_Surface* RenderIcon(int size);

}  // namespace platform::sdl
