#pragma once

// Whose turn follows whose. A seat is available when it plays and has not finished (lost all its
// pieces). Passing over available seats that cannot move is the caller's loop (Game::NextPlayer
// here; GameController.NextPlayer in the game), since each passed-over seat is shown in turn.

#include "rules/Position.h"

namespace rules {

// Turn order modes (GameController.PlayersTurnAlternation).
inline constexpr int ALTERNATION_OPPOSITE = 0;    // 1 -> 3 -> 2 -> 4 -> 1; any value but 1 and 2
inline constexpr int ALTERNATION_ASCENDING = 1;   // 1 -> 2 -> 3 -> 4 -> 1
inline constexpr int ALTERNATION_DESCENDING = 2;  // 1 -> 4 -> 3 -> 2 -> 1

// The seat after `currentSeat` (0 before the first turn) among seats 1 to `seatCount`:
// - ascending: the first available seat among current + 1 ... seatCount, else among 1 ...
//   seatCount (possibly the current seat itself);
// - descending: seat 1 on the first turn when it plays; else the first available seat among
//   current - 1 down to 1, else among seatCount down to 1;
// - any other mode: in the cycle 1, 3, 2, 4 the first of the next two candidates that is
//   available, else the third candidate untested (this mode assumes four seats).
// Returns 0 when ascending or descending order find no available seat (the caller reports it).
int GetNextPlayer(int alternation, int currentSeat, int seatCount, SeatMask playing, SeatMask finished);

}  // namespace rules
