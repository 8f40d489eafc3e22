#pragma once

// Perft on the point sets alone: the same rules as Game (see Game.h), played on a small value of
// per-seat sets with piece ids left out, which is all the counts depend on without forfeiture (the
// forfeited piece is chosen by id, so that option keeps Game's own recursion). One ply above the
// last, a child's count is the parent's count of the seat to move next, corrected for the pieces
// near the points the action changed, instead of copying the state and counting it afresh.

#include "rules/Game.h"

namespace rules {

// Fills `result` (counts and nodes, depth already clamped and above 0) and returns true, or returns
// false and changes nothing when the state uses an option this path does not play (forfeiture).
bool PerftBySets(const Game& game, int depth, PerftResult& result);

}  // namespace rules
