/*
 * Describes a picture as a draw list and paints it on the CPU into a new surface. Coordinates are
 * fractions of the requested side, so one description serves each size. The list is painted in the
 * order it is built: tile, grid, resting piece, ring, dots, then the lifted piece on top.
 * RenderIcon hands back the surface and releases what it made along the way.
 */
#include "platform/sdl/Icon.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/Sprite.h"
#include "platform/sdl/SdlRenderer.h"

namespace platform::sdl {

namespace {

// Takes 0xRRGGBB; the narrowing casts drop the higher bytes. Alpha is rounded, so 0.35 becomes 89.
engine::Color Hex(uint32_t rgb, float a = 1) {
    return engine::ColorFromBytes(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                  static_cast<uint8_t>(rgb), static_cast<uint8_t>(std::lround(a * 255)));
}

}  // namespace

void BuildIconDrawList(engine::DrawList& list, int size) {
    using engine::Vector2;
    list.Clear();
    list.SetSize(size, size);
    const float s = static_cast<float>(size);
    list.AddRoundedRect({s * 0.03f, s * 0.03f, s * 0.94f, s * 0.94f}, s * 0.2f, Hex(0x1d2333));
    list.AddRoundedRect({s * 0.06f, s * 0.06f, s * 0.88f, s * 0.88f}, s * 0.17f, Hex(0x262e44));

    // A 3 × 3 corner of the board with its diagonals.
    auto point = [&](int col, int row) {
        // Columns and rows fall at 0.26, 0.50 and 0.74 of the side, which centres the grid: at
        // size 100, point(2, 0) is (74, 26).
        return Vector2{s * (0.26f + 0.24f * static_cast<float>(col)),
                       s * (0.26f + 0.24f * static_cast<float>(row))};
    };
    const engine::Color line = Hex(0x8d97b5);
    // At size 32 the fraction gives 0.83, so the floor of 1 applies; at 256 it gives about 6.7.
    const float lw = std::max(1.0f, s * 0.026f);
    for (int i = 0; i < 3; ++i) {
        list.AddLine(point(i, 0), point(i, 2), lw, line);
        list.AddLine(point(0, i), point(2, i), lw, line);
    }
    list.AddLine(point(0, 0), point(2, 2), lw, line);
    list.AddLine(point(2, 0), point(0, 2), lw, line);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) list.AddCircle(point(c, r), s * 0.036f, Hex(0xc9cfdf));

    const float piece = s * 0.092f;
    // The piece to be jumped in the middle, the free landing point ringed, and the jumper lifted
    // off its point with the path of its jump dotted over the middle.
    list.AddCircle(point(1, 1), piece, Hex(0x3bb4c1));
    list.AddCircle(point(1, 1), piece * 0.55f, Hex(0x62d0da));
    list.AddEllipseRing(point(2, 0), {piece, 0}, {0, piece}, 0.76f, 0.76f, Hex(0xf4f1e8, 0.95f));
    // A quadratic Bézier whose control point is pulled up and left of the centre to bow the path.
    // At size 100 the control is (30, 30) and the curve passes (40, 40) at t = 0.5.
    Vector2 from = point(0, 2), to = point(2, 0), control = point(1, 1) + Vector2{-s * 0.2f, -s * 0.2f};
    // t covers 0.25 to 0.75 only, so the dots stay clear of the lifted piece and the ring.
    for (int i = 3; i <= 9; ++i) {
        float t = static_cast<float>(i) / 12.0f;
        Vector2 p = from * ((1 - t) * (1 - t)) + control * (2 * t * (1 - t)) + to * (t * t);
        list.AddCircle(p, s * 0.016f, Hex(0xf4f1e8, 0.85f));
    }
    list.AddCircle(from + Vector2{s * 0.015f, s * 0.045f}, piece * 1.05f, Hex(0x000000, 0.35f), s * 0.05f);
    list.AddCircle(from, piece * 1.12f, Hex(0xf2a541));
    list.AddCircle(from, piece * 0.62f, Hex(0xf7c47a));
}

SDL_Surface* RenderIcon(int size) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    {
        // This scope ends the SdlRenderer before SDL_DestroyRenderer, because its destructor
        // releases textures that belong to the renderer.
        engine::DrawList list;
        BuildIconDrawList(list, size);
        SdlRenderer sdl(renderer, {});
        sdl.Render(list);
        // SDL queues draw calls; flushing puts them into the surface before the renderer goes.
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyRenderer(renderer);
    return surface;
}

}  // namespace platform::sdl
