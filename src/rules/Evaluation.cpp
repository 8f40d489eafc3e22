#include "rules/Evaluation.h"

namespace rules {

int HangingPieces(const Position& position, int seat) {
    if (!position.IsPlaying(seat)) return 0;
    const BoardMasks& masks = position.Masks();
    const PointSet& occupied = position.Occupied();
    const PointSet enemies = occupied & ~position.SeatPoints(seat);
    int hanging = 0;
    for (PointSet pieces = position.SeatPoints(seat); pieces.Any();) {
        int at = pieces.PopLowest();
        if ((masks.step[at] & enemies).Empty()) continue;
        for (int k = 0; k < masks.threatCount[at]; ++k) {
            const Threat& threat = masks.threats[at][k];
            if (enemies.Has(threat.from) && !occupied.Has(threat.landing)) {
                ++hanging;
                break;
            }
        }
    }
    return hanging;
}

namespace {

int FreeSteps(const Position& position, int seat) {
    const BoardMasks& masks = position.Masks();
    const PointSet free = ~position.Occupied();
    int steps = 0;
    for (PointSet pieces = position.SeatPoints(seat); pieces.Any();)
        steps += (masks.step[pieces.PopLowest()] & free).Count();
    return steps;
}

// The sum over the seat's pieces of the distance to the nearest enemy piece.
int DistanceToEnemies(const Position& position, int seat) {
    const BoardMasks& masks = position.Masks();
    const PointSet enemies = position.Occupied() & ~position.SeatPoints(seat);
    int total = 0;
    for (PointSet pieces = position.SeatPoints(seat); pieces.Any();) {
        int at = pieces.PopLowest();
        int nearest = UNREACHABLE;
        for (PointSet others = enemies; others.Any();) {
            int d = masks.distance[at][others.PopLowest()];
            nearest = d < nearest ? d : nearest;
        }
        total += nearest == UNREACHABLE ? 0 : nearest;
    }
    return total;
}

}  // namespace

int Evaluate(const Game& game, int seat, const EvalWeights& w) {
    const Position& position = game.GetPosition();
    if (!position.IsValidSeat(seat)) return 0;
    const SeatMask available = game.AvailableSeats();
    const int toMove = game.CurrentSeat();
    int opponents = 0, theirPieces = 0, theirSteps = 0, theirHanging = 0;
    for (int other = 1; other <= position.SeatCount(); ++other) {
        if (other == seat || !(available & SeatBit(other))) continue;
        ++opponents;
        theirPieces += position.ActivePieceCount(other);
        theirSteps += FreeSteps(position, other);
        int hanging = HangingPieces(position, other);
        theirHanging += hanging * (toMove == other ? w.hangingWaiting : w.hangingToMove);
    }
    const int mine = position.ActivePieceCount(seat);
    if (opponents == 0) return w.piece * mine;
    // Averages over the opponents, kept in integers by scaling everything by their number.
    const int enemyPiece = opponents >= 2 ? w.piece * opponents * w.crowdEnemyPiece / 100 : w.piece;
    int score = w.piece * mine * opponents - enemyPiece * theirPieces;
    score += w.mobility * (FreeSteps(position, seat) * opponents - theirSteps);
    int myHanging = HangingPieces(position, seat);
    score -= myHanging * (toMove == seat ? w.hangingWaiting : w.hangingToMove) * opponents;
    score += theirHanging;
    score /= opponents;

    const int theirAverage = theirPieces / opponents;
    const int onBoard = mine + theirPieces;
    if (onBoard > 0) score += w.trade * (mine - theirAverage) / onBoard;
    if (onBoard <= w.endingPieces && mine > theirAverage)
        score -= w.closeIn * DistanceToEnemies(position, seat);
    else if (opponents >= 2)
        score -= w.crowdCloseIn * DistanceToEnemies(position, seat);
    return score;
}

}  // namespace rules
