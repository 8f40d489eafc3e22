#pragma once

#include "engine/Math.h"

namespace game {

// The fixed seat palette: 36 swatches numbered from 1, six rows of six; row = (index - 1) / 6.
// The rows are families (reds, ambers, greens, blues, violets, neutrals), so that a free row gives a
// highlight colour unlike every seat's.
constexpr int PALETTE_SIZE = 36;
constexpr int PALETTE_ROW_LENGTH = 6;

engine::Color PaletteColor(int index);
constexpr int PaletteRow(int index) { return (index - 1) / PALETTE_ROW_LENGTH; }

}  // namespace game
