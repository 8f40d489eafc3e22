/*
 * Turns a swatch number, counted from 1, into a colour from a fixed table laid out in the rows
 * that PaletteRow computes. Swatches must keep their order, since a number means nothing but a
 * place in the table.
 */
#include "game/Palette.h"

namespace game {

namespace {
constexpr engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

constexpr engine::Color PALETTE[PALETTE_SIZE] = {
    // reds
    Rgb(255, 138, 128), Rgb(239, 83, 80), Rgb(229, 57, 53), Rgb(198, 40, 40), Rgb(236, 64, 122), Rgb(173, 20, 87),
    // ambers and oranges
    Rgb(255, 224, 130), Rgb(255, 202, 40), Rgb(255, 160, 0), Rgb(251, 140, 0), Rgb(244, 81, 30), Rgb(191, 54, 12),
    // greens
    Rgb(174, 213, 129), Rgb(124, 179, 66), Rgb(67, 160, 71), Rgb(46, 125, 50), Rgb(0, 137, 123), Rgb(0, 96, 100),
    // blues
    Rgb(129, 212, 250), Rgb(41, 182, 246), Rgb(3, 155, 229), Rgb(30, 136, 229), Rgb(21, 101, 192), Rgb(40, 53, 147),
    // violets
    Rgb(206, 147, 216), Rgb(186, 104, 200), Rgb(171, 71, 188), Rgb(142, 36, 170), Rgb(106, 27, 154), Rgb(74, 20, 140),
    // neutrals
    Rgb(250, 250, 250), Rgb(224, 224, 224), Rgb(189, 189, 189), Rgb(141, 110, 99), Rgb(97, 97, 97), Rgb(38, 50, 56),
};
}  // namespace

engine::Color PaletteColor(int index) {
    // Out-of-range numbers, 0 included, give opaque white instead of reading outside the table: 36
    // is the last swatch, 37 is white.
    if (index < 1 || index > PALETTE_SIZE) return {1, 1, 1, 1};
    return PALETTE[index - 1];
}

}  // namespace game
