/*
 * Counts the actions at each ply of the game tree, with the pieces held as one point set per seat
 * and no piece ids. Run copies a game into a State, and Recurse generates the actions, adds their
 * number to the shared result and descends into the child states that Make builds by value. The
 * last ply is never listed: its counts come straight from sets, and CountChildren reuses work
 * between sibling positions. The template runs the same code on a single word or on a PointSet.
 */
#include "rules/PerftSets.h"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace rules {
namespace {

// Boards of up to 64 points run on one word, the 73-point board on a PointSet.
inline bool Has(uint64_t set, int point) {
    // The point must be below 64, since shifting a 64-bit word by its width or more is undefined.
    return ((set >> point) & 1u) != 0;
}
inline bool Has(const PointSet& set, int point) {
    return set.Has(point);
}
inline int Count(uint64_t set) {
    return std::popcount(set);
}
inline int Count(const PointSet& set) {
    return set.Count();
}
inline bool Any(uint64_t set) {
    return set != 0;
}
inline bool Any(const PointSet& set) {
    return set.Any();
}
inline int PopLowest(uint64_t& set) {
    // An empty set would give 64 here, so callers test Any first.
    int point = std::countr_zero(set);
    set &= set - 1;
    return point;
}
inline int PopLowest(PointSet& set) {
    return set.PopLowest();
}
// The two versions differ only in return type, which overloading cannot tell apart, so the caller
// names S.
template <typename S>
inline S Bit(int point) {
    if constexpr (std::is_same_v<S, uint64_t>)
        return uint64_t{1} << point;
    else
        return PointSet::Of(point);
}
template <typename S>
inline S Load(const PointSet& set) {
    if constexpr (std::is_same_v<S, uint64_t>)
        return set.lo;
    else
        return set;
}

template <typename S>
struct State {
    S seats[MAX_SEATS] = {};
    // Kept beside the seat sets to avoid joining them at each use; a change to one has to be made
    // in the other too.
    S occupied = {};
    int8_t current = 0;
    int8_t mandatory = NO_POINT;  // the point of the piece that must capture again
    uint8_t finished = 0;
    bool over = false;
};

// One action: `over` is the captured point, NO_POINT for a step.
struct SetAction {
    int8_t from;
    int8_t to;
    int8_t over;
};

template <typename S>
class SetPerft {
public:
    SetPerft(const BoardMasks& masks, const RuleOptions& options, int seatCount, SeatMask playing,
             PerftResult& result, int depth)
        : mMasks(masks), mOptions(options), mSeatCount(seatCount), mPlaying(playing), mResult(result),
          mDepth(depth) {}

    void Recurse(const State<S>& state, int ply) {
        // Reached only for a depth of 1, because deeper walks stop one ply earlier at the test
        // below. With depth 3, ply 0 fills counts[1], and ply 1 fills counts[2] and, through
        // CountChildren, counts[3].
        if (ply + 1 == mDepth) {
            mResult.counts[ply + 1] += static_cast<uint64_t>(LeafCount(state));
            return;
        }
        if (state.over) return;
        SetAction actions[MAX_ACTIONS];
        int n = Generate(state, actions);
        mResult.counts[ply + 1] += static_cast<uint64_t>(n);
        if (ply + 2 == mDepth) {
            mResult.counts[ply + 2] += CountChildren(state, actions, n);
            return;
        }
        for (int i = 0; i < n; ++i) Recurse(Make(state, actions[i]), ply + 1);
    }

private:
    // Holds the landings of all jumps from one point over another, which can be two: from 8 over 4
    // it can give 0 and 5.
    S Via(int from, int over) const {
        if constexpr (std::is_same_v<S, uint64_t>)
            return mMasks.viaLo[from][over];
        else
            return PointSet{mMasks.viaLo[from][over], mMasks.viaHi[from][over]};
    }

    // Only the neighbours held by prey are looked at: usually one or two, not all eight jumps.
    S OpenLandings(int from, S occupied, S prey) const {
        S out{};
        for (S overs = Load<S>(mMasks.step[from]) & prey; Any(overs);) out |= Via(from, PopLowest(overs));
        // Occupancy is taken out once for all jumps together, and a landing reached over two prey
        // pieces is already merged.
        return out & ~occupied;
    }

    int PieceTargets(int from, S occupied, S prey) const {
        S step = Load<S>(mMasks.step[from]);
        // The union is built before counting, so a point that is both step and landing counts
        // once, matching the number of actions Generate lists.
        return Count((step & ~occupied) | OpenLandings(from, occupied, prey));
    }

    bool CanCaptureFrom(int from, S occupied, S prey) const {
        return Any(OpenLandings(from, occupied, prey));
    }

    bool AnyMove(const State<S>& state, int seat) const {
        const S own = state.seats[seat - 1];
        const S free = ~state.occupied;
        for (S pieces = own; Any(pieces);) {
            if (Any(Load<S>(mMasks.step[PopLowest(pieces)]) & free)) return true;
        }
        const S prey = state.occupied & ~own;
        for (S pieces = own; Any(pieces);) {
            if (CanCaptureFrom(PopLowest(pieces), state.occupied, prey)) return true;
        }
        return false;
    }

    int SeatTargets(const State<S>& state, int seat) const {
        const S own = state.seats[seat - 1];
        const S prey = state.occupied & ~own;
        int count = 0;
        for (S pieces = own; Any(pieces);) count += PieceTargets(PopLowest(pieces), state.occupied, prey);
        return count;
    }

    int LeafCount(const State<S>& state) const {
        if (state.over) return 0;
        if (state.mandatory != NO_POINT) {
            const S prey = state.occupied & ~state.seats[state.current - 1];
            return Count(OpenLandings(state.mandatory, state.occupied, prey));
        }
        return SeatTargets(state, state.current);
    }

    // As Game::NextPlayer.
    void NextPlayer(State<S>& state) const {
        state.mandatory = NO_POINT;
        const SeatMask available = mPlaying & ~state.finished;
        if (SeatMaskCount(available) <= 1) {
            state.over = true;
            return;
        }
        int seat = state.current;
        bool checkedBlocked = false;
        // The search goes on from the seat just skipped, not from the one that moved, and the
        // limit ends it if the order keeps returning blocked seats.
        for (int tries = 0; tries < 2 * MAX_SEATS; ++tries) {
            seat = GetNextPlayer(mOptions.alternation, seat, mSeatCount, mPlaying, state.finished);
            if (seat == 0) break;
            if ((available & SeatBit(seat)) && AnyMove(state, seat)) {
                state.current = static_cast<int8_t>(seat);
                return;
            }
            // The first seat that cannot act triggers one check of all available seats. If none
            // can move, the game ends at once; otherwise the position stays the same, so the check
            // need not be repeated.
            if (!checkedBlocked) {
                checkedBlocked = true;
                bool anyone = false;
                for (int other = 1; other <= mSeatCount && !anyone; ++other)
                    anyone = (available & SeatBit(other)) && AnyMove(state, other);
                if (!anyone) break;
            }
        }
        state.over = true;
    }

    int Generate(const State<S>& state, SetAction* out) const {
        const S own = state.seats[state.current - 1];
        const S occupied = state.occupied;
        const S prey = occupied & ~own;
        const bool stepsToo = state.mandatory == NO_POINT;
        int n = 0;
        // A pending further capture narrows the loop to the one piece that must go on, and its
        // steps are skipped below.
        for (S pieces = stepsToo ? own : Bit<S>(state.mandatory); Any(pieces);) {
            const int from = PopLowest(pieces);
            const S step = Load<S>(mMasks.step[from]);
            S landed{};
            if (Any(step & prey)) {
                const Jump* jumps = mMasks.jumps[from];
                for (int k = 0, count = mMasks.jumpCount[from]; k < count; ++k) {
                    const int over = jumps[k].over;
                    const int landing = jumps[k].landing;
                    if (!Has(prey, over) || Has(occupied, landing) || Has(landed, landing)) continue;
                    landed |= Bit<S>(landing);
                    out[n++] = SetAction{static_cast<int8_t>(from), static_cast<int8_t>(landing),
                                         static_cast<int8_t>(over)};
                }
            }
            if (!stepsToo) continue;
            // A point already listed as a landing is left out, so moving there counts as a
            // capture, as in FindCapturedPoint. Captures come before steps here, which does not
            // affect the counts.
            for (S targets = step & ~occupied & ~landed; Any(targets);)
                out[n++] = SetAction{static_cast<int8_t>(from), static_cast<int8_t>(PopLowest(targets)), NO_POINT};
        }
        return n;
    }

    int VictimOf(const State<S>& state, int point) const {
        // The caller passes a point held by prey, so if no earlier seat has it the last one must.
        // With four seats, 1 to 3 are tested and 4 is returned untested.
        for (int seat = 1; seat < mSeatCount; ++seat)
            if (Has(state.seats[seat - 1], point)) return seat;
        return mSeatCount;
    }

    // As Game::Apply for a legal action without forfeiture.
    State<S> Make(const State<S>& state, const SetAction& action) const {
        State<S> child = state;
        const int seat = state.current;
        // The start is set and the target is free, so one XOR with both bits moves the piece: from
        // 8 to 0, bit 8 goes off and bit 0 goes on.
        const S move = Bit<S>(action.from) | Bit<S>(action.to);
        child.seats[seat - 1] = child.seats[seat - 1] ^ move;
        child.occupied = child.occupied ^ move;
        if (action.over == NO_POINT) {
            NextPlayer(child);
            return child;
        }
        const int victim = VictimOf(state, action.over);
        const S taken = Bit<S>(action.over);
        child.seats[victim - 1] = child.seats[victim - 1] ^ taken;
        child.occupied = child.occupied ^ taken;
        // Losing the last piece finishes the victim. This comes before the test for a further
        // capture, because with one seat left the game ends even if another jump is open.
        if (!Any(child.seats[victim - 1])) {
            child.finished = static_cast<uint8_t>(child.finished | SeatBit(victim));
            if (SeatMaskCount(mPlaying & ~child.finished) <= 1) {
                child.over = true;
                return child;
            }
        }
        if (mOptions.multipleCapture &&
            CanCaptureFrom(action.to, child.occupied, child.occupied & ~child.seats[seat - 1])) {
            child.mandatory = action.to;
            return child;
        }
        NextPlayer(child);
        return child;
    }

    // The sum of the children's action counts. The seat that moves after this one (when no seat is
    // finished and it can act) counts its targets in each child as here, except for its pieces
    // near the points the action changed, which are counted again.
    uint64_t CountChildren(const State<S>& state, const SetAction* actions, int n) const {
        const int seat = state.current;
        const int next = GetNextPlayer(mOptions.alternation, seat, mSeatCount, mPlaying, state.finished);
        // The mover is excluded because its own pieces change with each action, and the shared
        // counts below assume an unchanged set.
        const bool nextKnown = next != 0 && next != seat && ((mPlaying & ~state.finished) & SeatBit(next)) != 0;
        // Filled only at the points of the next seat's pieces; other entries stay unset and must
        // not be read.
        int8_t targets[MAX_POINTS];
        int base = 0;
        S nextPieces{};
        if (nextKnown) {
            nextPieces = state.seats[next - 1];
            const S prey = state.occupied & ~nextPieces;
            for (S pieces = nextPieces; Any(pieces);) {
                const int from = PopLowest(pieces);
                targets[from] = static_cast<int8_t>(PieceTargets(from, state.occupied, prey));
                base += targets[from];
            }
        }
        // Takes out the old counts of the pieces near the change and adds their new ones: with a
        // base of 20, old counts 3 and 5 and new counts 4 and 2, the result is 18. The influence
        // masks must cover each piece whose count can change.
        auto nextCount = [&](S occupied, S near, S piecesAfter) {
            int count = base;
            for (S pieces = nextPieces & near; Any(pieces);) count -= targets[PopLowest(pieces)];
            const S prey = occupied & ~piecesAfter;
            for (S pieces = piecesAfter & near; Any(pieces);) count += PieceTargets(PopLowest(pieces), occupied, prey);
            return count;
        };
        uint64_t total = 0;
        for (int i = 0; i < n; ++i) {
            const SetAction& action = actions[i];
            const S move = Bit<S>(action.from) | Bit<S>(action.to);
            S near = Load<S>(mMasks.influence[action.from]) | Load<S>(mMasks.influence[action.to]);
            if (action.over == NO_POINT) {
                if (nextKnown) {
                    int count = nextCount(state.occupied ^ move, near, nextPieces);
                    // Zero means the next seat is blocked and the turn passes on, so that child is
                    // played out below.
                    if (count > 0) {
                        total += static_cast<uint64_t>(count);
                        continue;
                    }
                }
            } else {
                const int victim = VictimOf(state, action.over);
                const S taken = Bit<S>(action.over);
                const S victimAfter = state.seats[victim - 1] ^ taken;
                // An eliminated victim changes the turn order or ends the game, so such a child
                // skips the shortcuts.
                if (Any(victimAfter)) {
                    const S occupied = state.occupied ^ move ^ taken;
                    if (mOptions.multipleCapture) {
                        const S prey = occupied & ~(state.seats[seat - 1] ^ move);
                        // Tested before the next seat, because an open further capture keeps the
                        // turn and these landings are then the child's only actions.
                        int again = Count(OpenLandings(action.to, occupied, prey));
                        if (again > 0) {
                            total += static_cast<uint64_t>(again);
                            continue;
                        }
                    }
                    if (nextKnown) {
                        near |= Load<S>(mMasks.influence[action.over]);
                        int count = nextCount(occupied, near, victim == next ? victimAfter : nextPieces);
                        if (count > 0) {
                            total += static_cast<uint64_t>(count);
                            continue;
                        }
                    }
                }
            }
            // Slow path for children no shortcut settled, with Make working out the turn order in
            // full.
            total += static_cast<uint64_t>(LeafCount(Make(state, action)));
        }
        return total;
    }

    const BoardMasks& mMasks;
    const RuleOptions mOptions;
    const int mSeatCount;
    const SeatMask mPlaying;
    PerftResult& mResult;
    const int mDepth;
};

template <typename S>
void Run(const Game& game, int depth, PerftResult& result) {
    const Position& position = game.GetPosition();
    State<S> state;
    for (int seat = 1; seat <= position.SeatCount(); ++seat) state.seats[seat - 1] = Load<S>(position.SeatPoints(seat));
    state.occupied = Load<S>(position.Occupied());
    state.current = static_cast<int8_t>(position.CurrentSeat());
    state.finished = static_cast<uint8_t>(game.FinishedSeats());
    state.over = game.IsOver();
    // The game names the piece by id, while the sets know only points, so it is translated once
    // here.
    if (game.MandatoryPieceId() != 0)
        state.mandatory = static_cast<int8_t>(position.PiecePoint(position.CurrentSeat(), game.MandatoryPieceId()));
    SetPerft<S> perft(position.Masks(), game.Options(), position.SeatCount(), position.PlayingSeats(), result, depth);
    perft.Recurse(state, 0);
}

}  // namespace

bool PerftBySets(const Game& game, int depth, PerftResult& result) {
    // Returns before `result` is touched, so the caller can still count such a game by other
    // means.
    if (game.Options().forfeiture) return false;
    if (game.GetPosition().Masks().pointCount <= 64)
        Run<uint64_t>(game, depth, result);
    else
        Run<PointSet>(game, depth, result);
    return true;
}

}  // namespace rules
