// GetNextPlayer in the three turn order modes, with missing and finished seats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/TurnOrder.h"

using namespace rules;

namespace {

SeatMask Seats(std::initializer_list<int> seats) {
    SeatMask mask = 0;
    for (int seat : seats) mask |= SeatBit(seat);
    return mask;
}

struct Turn {
    const char* name;
    int alternation;
    int seatCount;
    SeatMask playing;
    SeatMask finished;
    int current;
    int expected;
};

class NextPlayer : public ::testing::TestWithParam<Turn> {};

TEST_P(NextPlayer, FollowsTheTurnOrder) {
    const Turn& t = GetParam();
    EXPECT_EQ(GetNextPlayer(t.alternation, t.current, t.seatCount, t.playing, t.finished), t.expected);
}

const SeatMask ALL4 = Seats({1, 2, 3, 4});
const SeatMask ALL2 = Seats({1, 2});
const SeatMask WITHOUT_3 = Seats({1, 2, 4});

INSTANTIATE_TEST_SUITE_P(
    Modes, NextPlayer,
    ::testing::Values(
        // Two seats, ascending: seat 1 starts, then they alternate.
        Turn{"TwoSeatsFirst", 1, 2, ALL2, 0, 0, 1}, Turn{"TwoSeats1To2", 1, 2, ALL2, 0, 1, 2},
        Turn{"TwoSeats2To1", 1, 2, ALL2, 0, 2, 1},
        // Ascending, four seats: 1, 2, 3, 4, 1.
        Turn{"Asc1", 1, 4, ALL4, 0, 1, 2}, Turn{"Asc3", 1, 4, ALL4, 0, 3, 4},
        Turn{"Asc4", 1, 4, ALL4, 0, 4, 1},
        // Ascending with seats 1, 2 and 4: 1 -> 2 -> 4 -> 1.
        Turn{"AscMissing3From2", 1, 4, WITHOUT_3, 0, 2, 4},
        Turn{"AscMissing3From4", 1, 4, WITHOUT_3, 0, 4, 1},
        // A finished seat is passed like a missing one; the only seat left is its own successor.
        Turn{"AscFinished2", 1, 4, ALL4, Seats({2}), 1, 3},
        Turn{"AscOnlySelf", 1, 4, ALL4, Seats({1, 2, 4}), 3, 3}, Turn{"AscNone", 1, 4, ALL4, ALL4, 2, 0},
        Turn{"AscNoneTwoSeats", 1, 2, 0, 0, 0, 0},
        // Descending: seat 1 first, then 4, 3, 2, 1.
        Turn{"DescFirst", 2, 4, ALL4, 0, 0, 1}, Turn{"Desc1", 2, 4, ALL4, 0, 1, 4},
        Turn{"Desc4", 2, 4, ALL4, 0, 4, 3}, Turn{"Desc2", 2, 4, ALL4, 0, 2, 1},
        // Descending with seats 1, 2 and 4: 1 -> 4 -> 2 -> 1.
        Turn{"DescMissing3From1", 2, 4, WITHOUT_3, 0, 1, 4},
        Turn{"DescMissing3From4", 2, 4, WITHOUT_3, 0, 4, 2},
        Turn{"DescMissing3From2", 2, 4, WITHOUT_3, 0, 2, 1},
        // The first turn goes to the highest seat when seat 1 does not play.
        Turn{"DescFirstWithout1", 2, 4, Seats({2, 3}), 0, 0, 3}, Turn{"DescNone", 2, 4, ALL4, ALL4, 3, 0},
        Turn{"DescTwoSeats", 2, 2, ALL2, 0, 1, 2}, Turn{"DescTwoSeatsBack", 2, 2, ALL2, 0, 2, 1},
        // Opposite seats: 1 -> 3 -> 2 -> 4 -> 1, the first turn to seat 1.
        Turn{"OppFirst", 0, 4, ALL4, 0, 0, 1}, Turn{"Opp1", 0, 4, ALL4, 0, 1, 3},
        Turn{"Opp3", 0, 4, ALL4, 0, 3, 2}, Turn{"Opp2", 0, 4, ALL4, 0, 2, 4},
        Turn{"Opp4", 0, 4, ALL4, 0, 4, 1},
        // With seat 3 eliminated: 1 -> 2 -> 4 -> 1.
        Turn{"OppFinished3From1", 0, 4, ALL4, Seats({3}), 1, 2},
        Turn{"OppFinished3From2", 0, 4, ALL4, Seats({3}), 2, 4},
        Turn{"OppFinished3From4", 0, 4, ALL4, Seats({3}), 4, 1},
        // From 3: 2, else 4, else 1 without a test.
        Turn{"OppFrom3Second", 0, 4, Seats({1, 3, 4}), 0, 3, 4},
        Turn{"OppFrom3Third", 0, 4, Seats({1, 3}), 0, 3, 1},
        Turn{"OppFrom3ThirdUntested", 0, 4, Seats({3}), 0, 3, 1},
        // From 0: 1, else 3, else 2 without a test.
        Turn{"OppFirstWithout1", 0, 4, Seats({2, 3}), 0, 0, 3},
        Turn{"OppFirstOnly2And4", 0, 4, Seats({2, 4}), 0, 0, 2}, Turn{"OppFirstUntested", 0, 4, 0, 0, 0, 2},
        // Any value other than 1 and 2 is the opposite-seat order.
        Turn{"OtherValue", 7, 4, ALL4, 0, 1, 3}, Turn{"NegativeValue", -1, 4, ALL4, 0, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
