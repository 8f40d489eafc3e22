#pragma once

#include "engine/core/Math.h"

namespace game {

// The fixed seat palette: 36 swatches numbered from 1, six rows of six; row = (index - 1) / 6.
// The rows are families (reds, ambers, greens, blues, pinks, whites and greys), so that a free row
// gives a highlight colour unlike every seat's. The families' middle shades stay apart for the
// common red-green colour-vision deficiencies too, and no colour melts into a board's background.
constexpr int PALETTE_SIZE = 36;
constexpr int PALETTE_ROW_LENGTH = 6;

engine::Color PaletteColor(int index);
constexpr int PaletteRow(int index) { return (index - 1) / PALETTE_ROW_LENGTH; }

}  // namespace game
