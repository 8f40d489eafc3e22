#pragma once

// Tables derived once from a neighbour table so that rule questions become set operations: the
// step targets of every point as a set, the jumps from every point, and the jumps over every
// point (who could capture a piece standing there, and where it would land).

#include <cstdint>

#include "rules/BoardTables.h"
#include "rules/PointSet.h"

namespace rules {

// A jump from some point over `over` to `landing`, both under one direction index.
struct Jump {
    int8_t over = NO_POINT;
    int8_t landing = NO_POINT;
};

// A jump over a point: from `from` to `landing`.
struct Threat {
    int8_t from = NO_POINT;
    int8_t landing = NO_POINT;
};

struct BoardMasks {
    int pointCount = 0;
    PointSet all;               // every point of the board
    PointSet step[MAX_POINTS];  // neighbours of each point under any index
    // Jumps from each point in direction-index order, identical ones listed once.
    Jump jumps[MAX_POINTS][DIRECTION_COUNT];
    uint8_t jumpCount[MAX_POINTS] = {};
    // Jumps over each point; at most one per direction index of each neighbour.
    Threat threats[MAX_POINTS][2 * DIRECTION_COUNT];
    uint8_t threatCount[MAX_POINTS] = {};
    // The landing points of the jumps from each point.
    PointSet landings[MAX_POINTS];
    // The point itself and every point whose piece steps onto, jumps over or lands on it: the
    // pieces whose targets can change when this point is taken or freed.
    PointSet influence[MAX_POINTS];
    // The landing points of the jumps from a point over one of its neighbours, as the two words of
    // a PointSet kept apart, so that one-word boards read eight bytes per entry.
    uint64_t viaLo[MAX_POINTS][MAX_POINTS] = {};
    uint64_t viaHi[MAX_POINTS][MAX_POINTS] = {};
    // Every neighbour relation goes both ways, so "my pieces next to q" equals "q next to my
    // pieces" and step targets can be counted from either side.
    bool symmetric = true;
    // Some jump lands on a neighbour of its own starting point, so that a piece's step targets and
    // landings can coincide and must be merged before counting.
    bool landingMayBeStep = false;
    // Fewest steps between two points over an empty board; UNREACHABLE when no path exists.
    uint8_t distance[MAX_POINTS][MAX_POINTS] = {};
};

inline constexpr uint8_t UNREACHABLE = 255;

// The masks of one of the five tables (built on first use, safe from any thread).
const BoardMasks& MasksOf(const NeighbourTable& table);

}  // namespace rules
