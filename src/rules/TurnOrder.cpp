/*
 * Picks the next seat by masking out the finished ones and scanning the rest in the order the mode
 * asks for; it keeps no state, so the caller supplies the current seat and both masks each time.
 */
#include "rules/TurnOrder.h"

namespace rules {

int GetNextPlayer(int alternation, int currentSeat, int seatCount, SeatMask playing, SeatMask finished) {
    SeatMask available = playing & ~finished;
    auto isAvailable = [&](int seat) {
        return seat >= 1 && seat <= seatCount && (available & SeatBit(seat));
    };

    if (alternation == ALTERNATION_ASCENDING) {
        for (int seat = currentSeat + 1; seat <= seatCount; ++seat) {
            if (isAvailable(seat)) return seat;
        }
        // Wraps round: after seat 4 of 4 the first loop is empty and the search restarts at 1,
        // reaching the current seat last.
        for (int seat = 1; seat <= seatCount; ++seat) {
            if (isAvailable(seat)) return seat;
        }
        return 0;
    }
    if (alternation == ALTERNATION_DESCENDING) {
        if (currentSeat == 0 && seatCount >= 1 && (playing & SeatBit(1))) return 1;
        for (int seat = currentSeat - 1; seat >= 1; --seat) {
            if (isAvailable(seat)) return seat;
        }
        for (int seat = seatCount; seat >= 1; --seat) {
            if (isAvailable(seat)) return seat;
        }
        return 0;
    }

    // Opposite seats take turns: top, bottom, right, left.
    static constexpr int CYCLE[4] = {1, 3, 2, 4};
    int index = 3;  // before the first turn, as after seat 4
    for (int i = 0; i < 4; ++i) {
        if (CYCLE[i] == currentSeat) index = i;
    }
    // After seat 3, index is 1 and the candidates are 2, 4 and 1, the modulo wrapping past the
    // end.
    int first = CYCLE[(index + 1) % 4];
    int second = CYCLE[(index + 2) % 4];
    int third = CYCLE[(index + 3) % 4];
    if (isAvailable(first)) return first;
    if (isAvailable(second)) return second;
    return third;
}

}  // namespace rules
