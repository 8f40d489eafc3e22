#pragma once

// Rule questions about one seat's pieces, answered from a Position. This is the single definition
// of steps and captures: the game's Player, GameController and AIController ask here, and so do
// perft and the benchmarks. Nothing allocates; results go into caller-provided fixed lists.
//
// The rules, on the neighbour table of the board:
// - A step goes from point p to q = Neighbour(p, d) when no active piece of a playing seat stands
//   on q.
// - A capture jumps from p over m = Neighbour(p, d), held by a piece of another playing seat, to
//   l = Neighbour(m, d) under the same index, when l exists and is free. Seats that do not play
//   are neither obstacles nor prey; eliminated seats have no pieces left and so do not matter.
// - Capturing is allowed, not compulsory (the forfeiture option decides what a passed-up capture
//   costs; see Game.h).
//
// Opponents are taken relative to the piece's own seat. The game only ever asks about the seat
// whose turn it is, for which this is the same as "every other playing seat".
//
// On the 33-point board a point may list one neighbour under two indices that continue along two
// lines, so one captured point can have two landing points (from 8 over 4 to 0 or 5, from 9 over 6
// to 2 or 5, from 23 over 26 to 27 or 30, from 24 over 28 to 27 or 32). Captures are therefore
// keyed by landing point: both landings are offered when both are free, and a chosen landing
// names exactly one captured point.
//
// Every function here checks its seat and piece arguments and yields nothing for unknown ones, or
// for a seat that does not play or a piece that is inactive.
//
// What the game's Player calls for each of its operations (seat = Player.id, id = Piece.id):
//   GetMovePositions(piece)        -> GetMovePositions(position, seat, id, steps)
//   GetCapturePositions(piece)     -> GetCapturePositions(position, seat, id, captures)
//   GetAllPossiblePositions(piece) -> GetAllPossiblePositions(position, seat, id, targets)
//   IsAnyMovePossible()            -> IsAnyMovePossible(position, seat)
//   GetPieceWhichCanCapture()      -> GetPieceWhichCanCapture(position, seat)   (piece id, 0 = none)
//   MovePiece(piece, point)        -> FindCapturedPoint(position, seat, id, point): the captured
//                                     point when `point` is a landing (a capture), else NO_POINT
//                                     (a step; then, with forfeiture on, GetPieceWhichCanCapture
//                                     names the piece to forfeit instead)
//   ForfeiturePiece(piece)         -> GetForfeitureLanding(position, seat, id): where the
//                                     forfeited piece slides, NO_POINT when it has no capture
//   HasPieceOnPosition(point)      -> position.HasPieceOnPosition(seat, point)

#include <cstdint>

#include "rules/FixedList.h"
#include "rules/Position.h"

namespace rules {

// One capture: the point of the piece jumped over and the point the capturing piece lands on.
struct Capture {
    int captured = NO_POINT;
    int landing = NO_POINT;
    bool operator==(const Capture&) const = default;
};

// Step targets in direction-index order. A neighbour listed under two indices (33-point board)
// appears twice, as the game's highlighting expects.
using StepList = FixedList<int, DIRECTION_COUNT>;
// Captures in direction-index order, at most one per landing point (the first index wins).
using CaptureList = FixedList<Capture, DIRECTION_COUNT>;
// Step targets followed by landing points.
using TargetList = FixedList<int, 2 * DIRECTION_COUNT>;

void GetMovePositions(const Position& position, int seat, int pieceId, StepList& out);
void GetCapturePositions(const Position& position, int seat, int pieceId, CaptureList& out);
void GetAllPossiblePositions(const Position& position, int seat, int pieceId, TargetList& out);

// The point captured by moving the piece to `landing`, or NO_POINT when `landing` is no landing
// point of the piece (the move is then a step).
int FindCapturedPoint(const Position& position, int seat, int pieceId, int landing);
// The landing point of the piece's first capture in direction-index order, or NO_POINT.
int GetForfeitureLanding(const Position& position, int seat, int pieceId);

bool CanCapture(const Position& position, int seat, int pieceId);
bool CanMove(const Position& position, int seat, int pieceId);  // a step or a capture
// The first active piece, in id order, that can capture; 0 when none can.
int GetPieceWhichCanCapture(const Position& position, int seat);
bool HasAnyCapture(const Position& position, int seat);
// Some active piece of the seat has a step or a capture.
bool IsAnyMovePossible(const Position& position, int seat);

// One choice of the seat to move: a piece and the point it goes to (a step target or a landing).
struct Action {
    int8_t pieceId = 0;
    int8_t target = NO_POINT;
    bool operator==(const Action&) const = default;
};
// Each piece has at most 8 step targets and 8 landings.
inline constexpr int MAX_ACTIONS = MAX_PIECES * 2 * DIRECTION_COUNT;
using ActionList = FixedList<Action, MAX_ACTIONS>;

// The step targets and landing points of a piece as a set (only landings without `stepsToo`).
PointSet TargetsOf(const Position& position, int seat, int pieceId, bool stepsToo);
// The number of actions GetActions would list, counted from sets without listing them.
int CountActions(const Position& position, int seat, int onlyPieceId);

// The distinct (piece id, target) pairs of the seat, pieces in id order and each piece's targets
// as GetAllPossiblePositions orders them, duplicates dropped. With `onlyPieceId` not 0 (a further
// capture), only that piece's landing points.
void GetActions(const Position& position, int seat, int onlyPieceId, ActionList& out);
// Only the captures among those actions, in the same order.
void GetCaptureActions(const Position& position, int seat, int onlyPieceId, ActionList& out);

}  // namespace rules
