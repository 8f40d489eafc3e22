#pragma once

// How good a game state is for one seat, in hundredths of a piece: what the search maximises.
// Terms: material (own pieces against the opponents' average), mobility (free steps), safety
// (pieces that an opponent could jump now, and the seat to move gets the first chance), a trade
// bonus when ahead (an even trade brings a won game closer) and, in the ending, closing in on the
// opponents' pieces so that a won ending is finished rather than walked round.

#include "rules/Game.h"

namespace rules {

struct EvalWeights {
    int piece = 100;
    int mobility = 3;
    int hangingToMove = 70;   // a piece the seat to move may jump now
    int hangingWaiting = 25;  // a piece that could be jumped once its owner's opponent moves
    int trade = 150;          // scaled by the material lead over the pieces left
    int closeIn = 4;          // per step of distance, in the ending, for the seat ahead
    int endingPieces = 10;    // at or below this many pieces on the board the ending has begun
    // Among three or four seats an opponent's piece counts this many hundredths of an own piece:
    // less than one, since a trade also helps the seats that stay out of it, but not so little
    // that the computer never trades.
    int crowdEnemyPiece = 60;
    int crowdCloseIn = 1;  // per step of distance, for every seat, while three or more play
    // Per step of distance to the nearest enemy piece, whenever closing in does not apply: contact
    // is where a deeper search wins material, and two careful players that keep apart never meet.
    int approach = 0;
};

// The score of `game` for `seat`; positive is good for it. Finished games are the search's
// business: here they score like any other state. `partners` are playing seats on the seat's side
// (as in a match between levels): the side's pieces count as one, against the other seats taken
// together. Without partners every other seat is an opponent, as in the game.
int Evaluate(const Game& game, int seat, const EvalWeights& weights = EvalWeights{}, SeatMask partners = 0);

// The seat's pieces that some piece of another playing seat could jump right now.
int HangingPieces(const Position& position, int seat);

}  // namespace rules
