#include "rules/Evaluation.h"

#include <algorithm>

namespace rules {

namespace {

int FreeSteps(const Position& position, int seat) {
    const BoardMasks& masks = position.Masks();
    const PointSet free = ~position.Occupied();
    int steps = 0;
    for (PointSet pieces = position.SeatPoints(seat); pieces.Any();)
        steps += (masks.step[pieces.PopLowest()] & free).Count();
    return steps;
}

// The pieces of `victims` that a piece of `attackers` could jump right now.
int HangingTo(const Position& position, PointSet victims, const PointSet& attackers) {
    const BoardMasks& masks = position.Masks();
    const PointSet& occupied = position.Occupied();
    int hanging = 0;
    while (victims.Any()) {
        int at = victims.PopLowest();
        if ((masks.step[at] & attackers).Empty()) continue;
        for (int k = 0; k < masks.threatCount[at]; ++k) {
            const Threat& threat = masks.threats[at][k];
            if (attackers.Has(threat.from) && !occupied.Has(threat.landing)) {
                ++hanging;
                break;
            }
        }
    }
    return hanging;
}

PointSet PointsOf(const Position& position, SeatMask seats) {
    PointSet points;
    for (int seat = 1; seat <= position.SeatCount(); ++seat)
        if (seats & SeatBit(seat)) points |= position.SeatPoints(seat);
    return points;
}

// The sum over the pieces of `own` of the distance to the nearest piece of `enemies` (none for a
// piece that cannot reach any). With neighbours both ways, one search spreads out from all the
// enemy pieces at once, ring by ring, rather than comparing every pair.
int DistanceToEnemies(const Position& position, PointSet own, const PointSet& enemies) {
    const BoardMasks& masks = position.Masks();
    int total = 0;
    if (masks.symmetric) {
        PointSet reached = enemies, ring = enemies;
        own = own & ~enemies;
        for (int d = 1; own.Any() && ring.Any(); ++d) {
            PointSet next;
            while (ring.Any()) next |= masks.step[ring.PopLowest()];
            ring = next & ~reached;
            reached |= ring;
            const PointSet hit = own & ring;
            total += d * hit.Count();
            own = own & ~hit;
        }
        return total;
    }
    while (own.Any()) {
        int at = own.PopLowest();
        int nearest = UNREACHABLE;
        for (PointSet others = enemies; others.Any();) {
            int d = masks.distance[at][others.PopLowest()];
            nearest = d < nearest ? d : nearest;
        }
        total += nearest == UNREACHABLE ? 0 : nearest;
    }
    return total;
}

// One party of the evaluation: a seat, or the seats of a side. Its hanging pieces are weighed by
// whether their owner moves next (and may save them) or not.
struct Party {
    int pieces = 0;
    int steps = 0;
    int hanging = 0;  // weighted
};

Party PartyOf(const Position& position, SeatMask seats, int toMove, const EvalWeights& w) {
    Party party;
    const PointSet attackers = position.Occupied() & ~PointsOf(position, seats);
    for (int seat = 1; seat <= position.SeatCount(); ++seat) {
        if (!(seats & SeatBit(seat))) continue;
        party.pieces += position.ActivePieceCount(seat);
        party.steps += FreeSteps(position, seat);
        party.hanging += HangingTo(position, position.SeatPoints(seat), attackers) *
                         (toMove == seat ? w.hangingWaiting : w.hangingToMove);
    }
    return party;
}

}  // namespace

int HangingPieces(const Position& position, int seat) {
    if (!position.IsPlaying(seat)) return 0;
    return HangingTo(position, position.SeatPoints(seat), position.Occupied() & ~position.SeatPoints(seat));
}

int Evaluate(const Game& game, int seat, const EvalWeights& w, SeatMask partners) {
    const Position& position = game.GetPosition();
    if (!position.IsValidSeat(seat)) return 0;
    const int toMove = game.CurrentSeat();
    const SeatMask side = SeatBit(seat) | (partners & position.PlayingSeats());
    const SeatMask others = position.PlayingSeats() & ~side;
    // Alone, every other seat is an opponent; a side meets the other seats as one opponent. A
    // finished opponent still counts, with nothing left: averaging over the seats still in the
    // game would make knocking a weak seat out look like a loss.
    int opponents = 0;
    Party theirs;
    if (side == SeatBit(seat)) {
        for (int other = 1; other <= position.SeatCount(); ++other) {
            if (!(others & SeatBit(other))) continue;
            ++opponents;
            Party one = PartyOf(position, SeatBit(other), toMove, w);
            theirs.pieces += one.pieces;
            theirs.steps += one.steps;
            theirs.hanging += one.hanging;
        }
    } else if (others != 0) {
        opponents = 1;
        theirs = PartyOf(position, others, toMove, w);
    }
    const Party own = PartyOf(position, side, toMove, w);
    const int mine = own.pieces;
    if (opponents == 0) return w.piece * mine;
    // Averages over the opponents, kept in integers by scaling everything by their number.
    const int enemyPiece = opponents >= 2 ? w.piece * opponents * w.crowdEnemyPiece / 100 : w.piece;
    int score = w.piece * mine * opponents - enemyPiece * theirs.pieces;
    score += w.mobility * (own.steps * opponents - theirs.steps);
    score -= own.hanging * opponents;
    score += theirs.hanging;
    score /= opponents;

    const int theirAverage = theirs.pieces / opponents;
    const int onBoard = mine + theirs.pieces;
    if (onBoard > 0) score += w.trade * (mine - theirAverage) / onBoard;
    const int closeIn = onBoard <= w.endingPieces && mine > theirAverage ? w.closeIn
                        : opponents >= 2                                ? std::max(w.approach, w.crowdCloseIn)
                                                                        : w.approach;
    if (closeIn > 0) {
        const PointSet ownPoints = PointsOf(position, side);
        score -= closeIn * DistanceToEnemies(position, ownPoints, position.Occupied() & ~ownPoints);
    }
    return score;
}

}  // namespace rules
