/*
 * Answers which steps and jumps a piece or a seat has by scanning the direction entries of the
 * board's neighbour table. The functions keep no state: they read the position and write to the
 * caller's list, which is cleared first. Every capture question ends in JumpLanding, so listing,
 * testing and resolving a capture agree. Where several directions or pieces qualify, the lowest
 * index or id wins, and callers depend on that fixed order.
 */
#include "rules/MoveGen.h"

namespace rules {
namespace {

// A set of points; 128 bits hold every board.
struct PointSet {
    uint64_t bits[2] = {0, 0};
    // Adds the point; false when it was already there.
    bool Insert(int point) {
        // The low six bits pick the bit and the rest pick the word: point 70 is bit 6 of bits[1].
        // NO_POINT must be filtered out beforehand, since -1 would index outside the array.
        uint64_t bit = uint64_t{1} << (point & 63);
        uint64_t& word = bits[point >> 6];
        if (word & bit) return false;
        word |= bit;
        return true;
    }
};

// The point of an active piece of a playing seat, or NO_POINT when the question has no answer.
int ActivePoint(const Position& position, int seat, int pieceId) {
    if (!position.IsPlaying(seat)) return NO_POINT;
    return position.PiecePoint(seat, pieceId);
}

// The landing reached by jumping from `from` under direction `d`, or NO_POINT. The move generator's
// one definition of a capture.
inline int JumpLanding(const Position& position, int seat, int from, int d) {
    const NeighbourTable& table = position.Table();
    // A jump uses the same index twice: if d leads from 10 to 11 and from 11 to 12, the piece on
    // 11 is jumped and 12 is the landing. Each lookup is tested for NO_POINT before it serves as
    // the next index.
    int over = table.Neighbour(from, d);
    if (over == NO_POINT) return NO_POINT;
    int owner = position.OccupantSeatAt(over);
    // Owner 0 is a free point, with nothing to jump over, and a seat does not capture its own
    // pieces.
    if (owner == 0 || owner == seat) return NO_POINT;
    int landing = table.Neighbour(over, d);
    if (landing == NO_POINT || !position.IsFree(landing)) return NO_POINT;
    return landing;
}

inline bool HasStepFrom(const Position& position, int from) {
    const NeighbourTable& table = position.Table();
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        int to = table.Neighbour(from, d);
        if (to != NO_POINT && position.IsFree(to)) return true;
    }
    return false;
}

inline bool HasCaptureFrom(const Position& position, int seat, int from) {
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        if (JumpLanding(position, seat, from, d) != NO_POINT) return true;
    }
    return false;
}

// Captures from `from`, keyed by landing point, in direction order.
inline void CollectCaptures(const Position& position, int seat, int from, CaptureList& out) {
    const NeighbourTable& table = position.Table();
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        int landing = JumpLanding(position, seat, from, d);
        if (landing == NO_POINT) continue;
        // Two directions may end on the same landing, and the first one is kept. If one jumps over
        // 8 and a later one over 9, both landing on 20, the list holds just {8, 20}, and
        // FindCapturedPoint also answers 8 for 20.
        bool known = false;
        for (const Capture& capture : out) known = known || capture.landing == landing;
        if (!known) out.PushBack(Capture{table.Neighbour(from, d), landing});
    }
}

}  // namespace

void GetMovePositions(const Position& position, int seat, int pieceId, StepList& out) {
    out.Clear();
    int from = ActivePoint(position, seat, pieceId);
    if (from == NO_POINT) return;
    const NeighbourTable& table = position.Table();
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        int to = table.Neighbour(from, d);
        // Repeats are not filtered: a point listed under two directions would appear twice here,
        // whereas GetActions drops the second.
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
    StepList steps;
    CaptureList captures;
    GetMovePositions(position, seat, pieceId, steps);
    GetCapturePositions(position, seat, pieceId, captures);
    // Steps come before landings, and a point that is both is listed twice.
    for (int to : steps) out.PushBack(to);
    for (const Capture& capture : captures) out.PushBack(capture.landing);
}

int FindCapturedPoint(const Position& position, int seat, int pieceId, int landing) {
    int from = ActivePoint(position, seat, pieceId);
    // The landing test is needed because JumpLanding returns NO_POINT for a direction without a
    // jump, which would otherwise match a `landing` of NO_POINT and report a capture that does not
    // exist.
    if (from == NO_POINT || landing == NO_POINT) return NO_POINT;
    const NeighbourTable& table = position.Table();
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        // The first index in order that lands there, as in GetCapturePositions.
        if (JumpLanding(position, seat, from, d) == landing) return table.Neighbour(from, d);
    }
    return NO_POINT;
}

int GetForfeitureLanding(const Position& position, int seat, int pieceId) {
    int from = ActivePoint(position, seat, pieceId);
    if (from == NO_POINT) return NO_POINT;
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        int landing = JumpLanding(position, seat, from, d);
        // The lowest direction index decides, so this is the first landing that
        // GetCapturePositions lists for the same piece.
        if (landing != NO_POINT) return landing;
    }
    return NO_POINT;
}

bool CanCapture(const Position& position, int seat, int pieceId) {
    int from = ActivePoint(position, seat, pieceId);
    return from != NO_POINT && HasCaptureFrom(position, seat, from);
}

bool CanMove(const Position& position, int seat, int pieceId) {
    int from = ActivePoint(position, seat, pieceId);
    return from != NO_POINT && (HasStepFrom(position, from) || HasCaptureFrom(position, seat, from));
}

// Returns the lowest id able to capture, which is the piece Game::Apply forfeits. Ids start at 1,
// so 0 is free to mean none.
int GetPieceWhichCanCapture(const Position& position, int seat) {
    if (!position.IsPlaying(seat)) return 0;
    for (int id = 1; id <= position.PieceCount(); ++id) {
        int from = position.PiecePoint(seat, id);
        if (from != NO_POINT && HasCaptureFrom(position, seat, from)) return id;
    }
    return 0;
}

bool HasAnyCapture(const Position& position, int seat) {
    return GetPieceWhichCanCapture(position, seat) != 0;
}

// Stops at the first step or jump found, which makes it cheaper than building the action list when
// just the yes or no matters.
bool IsAnyMovePossible(const Position& position, int seat) {
    if (!position.IsPlaying(seat)) return false;
    for (int id = 1; id <= position.PieceCount(); ++id) {
        int from = position.PiecePoint(seat, id);
        if (from == NO_POINT) continue;
        if (HasStepFrom(position, from) || HasCaptureFrom(position, seat, from)) return true;
    }
    return false;
}

void GetActions(const Position& position, int seat, int onlyPieceId, ActionList& out) {
    out.Clear();
    if (!position.IsPlaying(seat)) return;
    const NeighbourTable& table = position.Table();
    // With 0 the loop runs over 1 to PieceCount; with 5 it runs over piece 5 alone. An id outside
    // the seat's range leaves the list empty.
    int firstId = onlyPieceId != 0 ? onlyPieceId : 1;
    int lastId = onlyPieceId != 0 ? onlyPieceId : position.PieceCount();
    if (firstId < 1 || lastId > position.PieceCount()) return;
    for (int id = firstId; id <= lastId; ++id) {
        int from = position.PiecePoint(seat, id);
        if (from == NO_POINT) continue;
        // Fresh for each piece, so two pieces may share a target while one piece lists a target
        // once.
        PointSet seen;
        // A piece that must capture again gets no steps, matching Apply, which rejects them.
        if (onlyPieceId == 0) {
            for (int d = 0; d < DIRECTION_COUNT; ++d) {
                int to = table.Neighbour(from, d);
                if (to != NO_POINT && position.IsFree(to) && seen.Insert(to)) {
                    out.PushBack(Action{static_cast<int8_t>(id), static_cast<int8_t>(to)});
                }
            }
        }
        // A landing already listed as a step is not added again. The single action left is still
        // played as a capture, because Apply looks for a captured point first.
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            int landing = JumpLanding(position, seat, from, d);
            if (landing != NO_POINT && seen.Insert(landing)) {
                // The narrowing loses nothing: ids go up to 16 and points up to 72.
                out.PushBack(Action{static_cast<int8_t>(id), static_cast<int8_t>(landing)});
            }
        }
    }
}

}  // namespace rules
