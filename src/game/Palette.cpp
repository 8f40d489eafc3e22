/*
 * Keeps the seat colours in a constant table and hands them out by a number counted from 1.
 */
#include "game/Palette.h"

namespace game {

namespace {
constexpr engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// The order matters: PaletteRow takes six entries in a row as one family, so index 7, the first
// amber, is in row 1.
constexpr engine::Color PALETTE[PALETTE_SIZE] = {
    // reds
    Rgb(255, 150, 130), Rgb(240, 96, 70), Rgb(210, 40, 25), Rgb(190, 30, 30), Rgb(255, 80, 60), Rgb(170, 20, 40),
    // ambers and yellows
    Rgb(255, 235, 130), Rgb(255, 215, 70), Rgb(255, 190, 0), Rgb(240, 160, 0), Rgb(250, 130, 20), Rgb(205, 110, 0),
    // greens
    Rgb(150, 220, 120), Rgb(90, 200, 90), Rgb(0, 160, 120), Rgb(20, 140, 70), Rgb(0, 175, 125), Rgb(0, 135, 100),
    // blues
    Rgb(140, 205, 255), Rgb(85, 165, 250), Rgb(30, 110, 235), Rgb(20, 80, 200), Rgb(70, 140, 255), Rgb(25, 65, 170),
    // pinks and magentas
    Rgb(255, 170, 220), Rgb(250, 120, 200), Rgb(225, 60, 170), Rgb(190, 30, 140), Rgb(240, 90, 220), Rgb(160, 30, 110),
    // whites and greys
    Rgb(245, 245, 245), Rgb(250, 250, 235), Rgb(255, 255, 255), Rgb(115, 115, 115), Rgb(95, 100, 110), Rgb(125, 115, 105),
};
}  // namespace

// Index 1 reads PALETTE[0] and 36 reads PALETTE[35]; any other index, 0 included, gives opaque
// white.
engine::Color PaletteColor(int index) {
    if (index < 1 || index > PALETTE_SIZE) return {1, 1, 1, 1};
    return PALETTE[index - 1];
}

}  // namespace game
