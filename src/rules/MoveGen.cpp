/*
 * Answers where a seat's pieces can step or capture, from the occupancy sets of a position and the
 * precomputed masks of its board. Questions about one piece first turn its id into a point, then
 * take the seat's prey from the occupied points and test the jumps of that point in direction
 * order. The list functions keep that order, while the counting functions merge targets in sets
 * and must agree with GetActions. Nothing is kept between calls, and the position is only read.
 */
#include "rules/MoveGen.h"

#include <bit>

namespace rules {
namespace {

// The point of an active piece of a playing seat, or NO_POINT when the question has no answer.
int ActivePoint(const Position& position, int seat, int pieceId) {
    // Callers use the result as an index into the board masks, so they test for NO_POINT before
    // touching them.
    if (!position.IsPlaying(seat)) return NO_POINT;
    return position.PiecePoint(seat, pieceId);
}

// The points a seat may jump over: pieces of every other playing seat.
inline PointSet Prey(const Position& position, int seat) {
    return position.Occupied() & ~position.SeatPoints(seat);
}

// The move generator's one definition of a capture: the jump over a prey piece to a free point.
inline bool JumpOpen(const Jump& jump, const PointSet& prey, const PointSet& occupied) {
    return prey.Has(jump.over) && !occupied.Has(jump.landing);
}

inline bool HasStepFrom(const Position& position, int from) {
    return (position.Masks().step[from] & ~position.Occupied()).Any();
}

inline bool HasCaptureFrom(const Position& position, const PointSet& prey, int from) {
    const BoardMasks& masks = position.Masks();
    // A jumped piece is a neighbour of the start, so without prey among the neighbours no jump can
    // be open and the loop is skipped.
    if ((masks.step[from] & prey).Empty()) return false;
    const PointSet& occupied = position.Occupied();
    for (int k = 0; k < masks.jumpCount[from]; ++k) {
        if (JumpOpen(masks.jumps[from][k], prey, occupied)) return true;
    }
    return false;
}

// Captures from `from`, keyed by landing point, in direction order.
inline void CollectCaptures(const Position& position, int seat, int from, CaptureList& out) {
    const BoardMasks& masks = position.Masks();
    const PointSet prey = Prey(position, seat);
    const PointSet& occupied = position.Occupied();
    PointSet landed;
    for (int k = 0; k < masks.jumpCount[from]; ++k) {
        const Jump& jump = masks.jumps[from][k];
        // A landing is marked only after its jump proved open, so a closed jump cannot hide a
        // later open one to the same point. Of two open jumps the first names the captured point.
        if (!JumpOpen(jump, prey, occupied) || landed.Has(jump.landing)) continue;
        landed.Add(jump.landing);
        out.PushBack(Capture{jump.over, jump.landing});
    }
}

}  // namespace

void GetMovePositions(const Position& position, int seat, int pieceId, StepList& out) {
    out.Clear();
    int from = ActivePoint(position, seat, pieceId);
    if (from == NO_POINT) return;
    const NeighbourTable& table = position.Table();
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        // Walks the neighbour table and not the step mask, since a set would lose the direction
        // order and the repeated neighbours.
        int to = table.Neighbour(from, d);
        if (to != NO_POINT && position.IsFree(to)) out.PushBack(to);
    }
}

void GetCapturePositions(const Position& position, int seat, int pieceId, CaptureList& out) {
    out.Clear();
    int from = ActivePoint(position, seat, pieceId);
    if (from == NO_POINT) return;
    CollectCaptures(position, seat, from, out);
}

void GetAllPossiblePositions(const Position& position, int seat, int pieceId, TargetList& out) {
    out.Clear();
    // Both calls clear their output, so handing them `out` directly would lose the steps. A point
    // that is both a step and a landing is listed twice.
    StepList steps;
    CaptureList captures;
    GetMovePositions(position, seat, pieceId, steps);
    GetCapturePositions(position, seat, pieceId, captures);
    for (int to : steps) out.PushBack(to);
    for (const Capture& capture : captures) out.PushBack(capture.landing);
}

int FindCapturedPoint(const Position& position, int seat, int pieceId, int landing) {
    int from = ActivePoint(position, seat, pieceId);
    if (from == NO_POINT || landing == NO_POINT) return NO_POINT;
    const BoardMasks& masks = position.Masks();
    // The landing mask ignores who stands where and rejects targets that no jump from here
    // reaches. NO_POINT also comes back for an illegal target, so it does not prove that a step is
    // legal.
    if (!masks.landings[from].Has(landing)) return NO_POINT;
    const PointSet prey = Prey(position, seat);
    // The first index in order that lands there, as in GetCapturePositions.
    for (int k = 0; k < masks.jumpCount[from]; ++k) {
        const Jump& jump = masks.jumps[from][k];
        // A closed jump to this landing lets the search go on to later indices. From 8 to a free 5
        // with prey on 4, the result is 4.
        if (jump.landing == landing && JumpOpen(jump, prey, position.Occupied())) return jump.over;
    }
    return NO_POINT;
}

int GetForfeitureLanding(const Position& position, int seat, int pieceId) {
    int from = ActivePoint(position, seat, pieceId);
    if (from == NO_POINT) return NO_POINT;
    const BoardMasks& masks = position.Masks();
    const PointSet prey = Prey(position, seat);
    for (int k = 0; k < masks.jumpCount[from]; ++k) {
        if (JumpOpen(masks.jumps[from][k], prey, position.Occupied())) return masks.jumps[from][k].landing;
    }
    return NO_POINT;
}

bool CanCapture(const Position& position, int seat, int pieceId) {
    int from = ActivePoint(position, seat, pieceId);
    return from != NO_POINT && HasCaptureFrom(position, Prey(position, seat), from);
}

bool CanMove(const Position& position, int seat, int pieceId) {
    int from = ActivePoint(position, seat, pieceId);
    // The step test is a single mask operation, so prey is built only for a piece that has no
    // step.
    return from != NO_POINT &&
           (HasStepFrom(position, from) || HasCaptureFrom(position, Prey(position, seat), from));
}

int GetPieceWhichCanCapture(const Position& position, int seat) {
    if (!position.IsPlaying(seat)) return 0;
    const PointSet prey = Prey(position, seat);
    if (prey.Empty()) return 0;
    for (int id = 1; id <= position.PieceCount(); ++id) {
        int from = position.PiecePoint(seat, id);
        if (from != NO_POINT && HasCaptureFrom(position, prey, from)) return id;
    }
    return 0;
}

PointSet TargetsOf(const Position& position, int seat, int pieceId, bool stepsToo) {
    PointSet targets;
    int from = ActivePoint(position, seat, pieceId);
    if (from == NO_POINT) return targets;
    const BoardMasks& masks = position.Masks();
    const PointSet& occupied = position.Occupied();
    // Steps and landings share one set, so a point reached both ways counts once and jumps to the
    // same landing need no check.
    if (stepsToo) targets = masks.step[from] & ~occupied;
    const PointSet prey = Prey(position, seat);
    for (int k = 0; k < masks.jumpCount[from]; ++k) {
        const Jump& jump = masks.jumps[from][k];
        if (JumpOpen(jump, prey, occupied)) targets.Add(jump.landing);
    }
    return targets;
}

namespace {

// Boards of up to 64 points keep every set in its low word, which halves the work of a count.
int CountActionsOneWord(const Position& position, int seat) {
    // Expects a playing seat and at most 64 points, both checked in CountActions; the high words
    // are never read.
    const BoardMasks& masks = position.Masks();
    const uint64_t occupied = position.Occupied().lo;
    const uint64_t free = ~occupied;
    const uint64_t mine = position.SeatPoints(seat).lo;
    const uint64_t prey = occupied & ~mine;
    // Where a landing may also be a step target, the two must be merged per piece before counting,
    // or that point would count twice.
    if (masks.landingMayBeStep) {
        int count = 0;
        // The update clears the lowest set bit, so each round takes one piece: 1010 becomes 1000,
        // then 0.
        for (uint64_t pieces = mine; pieces != 0; pieces &= pieces - 1) {
            int from = std::countr_zero(pieces);
            uint64_t step = masks.step[from].lo;
            uint64_t targets = step & free;
            if (step & prey) {
                for (int k = 0; k < masks.jumpCount[from]; ++k) {
                    const Jump& jump = masks.jumps[from][k];
                    if (((prey >> jump.over) & 1u) && !((occupied >> jump.landing) & 1u))
                        targets |= uint64_t{1} << jump.landing;
                }
            }
            count += std::popcount(targets);
        }
        return count;
    }
    // Steps and landings never meet: count the steps from whichever side has fewer points (the
    // free points, early in a game), then the landings of the pieces next to prey.
    const uint64_t freeOnBoard = free & masks.all.lo;
    int count = 0;
    // Counting from the free side needs symmetric steps: only then does a piece next to a free
    // point have that point as a step. With 5 free points and 12 own pieces, 5 rounds give the
    // same sum as 12.
    bool fromFree = masks.symmetric && std::popcount(freeOnBoard) < std::popcount(mine);
    uint64_t nearPrey = 0;
    if (fromFree) {
        for (uint64_t points = freeOnBoard; points != 0; points &= points - 1)
            count += std::popcount(masks.step[std::countr_zero(points)].lo & mine);
        // By the same symmetry, the neighbours of prey that belong to the seat are the pieces that
        // may have a capture.
        for (uint64_t points = prey; points != 0; points &= points - 1)
            nearPrey |= masks.step[std::countr_zero(points)].lo;
        nearPrey &= mine;
    } else {
        for (uint64_t pieces = mine; pieces != 0; pieces &= pieces - 1) {
            uint64_t step = masks.step[std::countr_zero(pieces)].lo;
            count += std::popcount(step & free);
            // Isolates the lowest set bit, which is the piece of this round: 1100 gives 0100.
            if (step & prey) nearPrey |= pieces & (~pieces + 1);
        }
    }
    for (; nearPrey != 0; nearPrey &= nearPrey - 1) {
        int from = std::countr_zero(nearPrey);
        // The set makes two jumps to one landing count once. It needs no merge with the steps, as
        // no landing is a step target in this branch.
        uint64_t landings = 0;
        for (int k = 0; k < masks.jumpCount[from]; ++k) {
            const Jump& jump = masks.jumps[from][k];
            if (((prey >> jump.over) & 1u) && !((occupied >> jump.landing) & 1u))
                landings |= uint64_t{1} << jump.landing;
        }
        count += std::popcount(landings);
    }
    return count;
}

}  // namespace

int CountActions(const Position& position, int seat, int onlyPieceId) {
    if (!position.IsPlaying(seat)) return 0;
    if (onlyPieceId != 0) return TargetsOf(position, seat, onlyPieceId, false).Count();
    const BoardMasks& masks = position.Masks();
    if (masks.pointCount <= 64) return CountActionsOneWord(position, seat);
    const PointSet& occupied = position.Occupied();
    const PointSet free = ~occupied;
    const PointSet prey = Prey(position, seat);
    int count = 0;
    PointSet pieces = position.SeatPoints(seat);
    while (pieces.Any()) {
        int from = pieces.PopLowest();
        PointSet targets = masks.step[from] & free;
        if ((masks.step[from] & prey).Any()) {
            for (int k = 0; k < masks.jumpCount[from]; ++k) {
                const Jump& jump = masks.jumps[from][k];
                if (JumpOpen(jump, prey, occupied)) targets.Add(jump.landing);
            }
        }
        count += targets.Count();
    }
    return count;
}

bool HasAnyCapture(const Position& position, int seat) {
    return GetPieceWhichCanCapture(position, seat) != 0;
}

bool IsAnyMovePossible(const Position& position, int seat) {
    if (!position.IsPlaying(seat)) return false;
    const BoardMasks& masks = position.Masks();
    const PointSet free = ~position.Occupied();
    PointSet pieces = position.SeatPoints(seat);
    // Steps of all pieces are tried before any capture, as a mask test is cheaper than walking
    // jumps. Scanning a copy keeps `pieces` full for the second pass.
    for (PointSet scan = pieces; scan.Any();) {
        if ((masks.step[scan.PopLowest()] & free).Any()) return true;
    }
    const PointSet prey = Prey(position, seat);
    if (prey.Empty()) return false;
    while (pieces.Any()) {
        if (HasCaptureFrom(position, prey, pieces.PopLowest())) return true;
    }
    return false;
}

void GetActions(const Position& position, int seat, int onlyPieceId, ActionList& out) {
    out.Clear();
    if (!position.IsPlaying(seat)) return;
    const NeighbourTable& table = position.Table();
    const BoardMasks& masks = position.Masks();
    const PointSet& occupied = position.Occupied();
    const PointSet prey = Prey(position, seat);
    int firstId = onlyPieceId != 0 ? onlyPieceId : 1;
    int lastId = onlyPieceId != 0 ? onlyPieceId : position.PieceCount();
    if (firstId < 1 || lastId > position.PieceCount()) return;
    for (int id = firstId; id <= lastId; ++id) {
        int from = position.PiecePoint(seat, id);
        if (from == NO_POINT) continue;
        // Starting from the occupied points lets one test reject both blocked points and repeats.
        // It restarts for each piece, since two pieces may share a target.
        PointSet seen = occupied;
        if (onlyPieceId == 0) {
            for (int d = 0; d < DIRECTION_COUNT; ++d) {
                int to = table.Neighbour(from, d);
                if (to == NO_POINT || seen.Has(to)) continue;
                seen.Add(to);
                out.PushBack(Action{static_cast<int8_t>(id), static_cast<int8_t>(to)});
            }
        }
        if ((masks.step[from] & prey).Empty()) continue;
        for (int k = 0; k < masks.jumpCount[from]; ++k) {
            const Jump& jump = masks.jumps[from][k];
            // The set holds this piece's steps by now, so a landing that is also a step target is
            // not listed again.
            if (!prey.Has(jump.over) || seen.Has(jump.landing)) continue;
            seen.Add(jump.landing);
            out.PushBack(Action{static_cast<int8_t>(id), jump.landing});
        }
    }
}

void GetCaptureActions(const Position& position, int seat, int onlyPieceId, ActionList& out) {
    out.Clear();
    if (!position.IsPlaying(seat)) return;
    const BoardMasks& masks = position.Masks();
    const PointSet& occupied = position.Occupied();
    const PointSet prey = Prey(position, seat);
    if (prey.Empty()) return;
    int firstId = onlyPieceId != 0 ? onlyPieceId : 1;
    int lastId = onlyPieceId != 0 ? onlyPieceId : position.PieceCount();
    if (firstId < 1 || lastId > position.PieceCount()) return;
    for (int id = firstId; id <= lastId; ++id) {
        int from = position.PiecePoint(seat, id);
        if (from == NO_POINT || (masks.step[from] & prey).Empty()) continue;
        // Steps are not added to this set, so a landing that is also a step target is still
        // listed.
        PointSet seen = occupied;
        for (int k = 0; k < masks.jumpCount[from]; ++k) {
            const Jump& jump = masks.jumps[from][k];
            if (!prey.Has(jump.over) || seen.Has(jump.landing)) continue;
            seen.Add(jump.landing);
            out.PushBack(Action{static_cast<int8_t>(id), jump.landing});
        }
    }
}

}  // namespace rules
