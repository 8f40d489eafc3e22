#pragma once

// The constant tables of the rules: one neighbour table per board shape and one initial layout per
// game variant, plus the choice of both by variant number. Every movement and capture rule is
// defined on these tables alone.

#include <array>
#include <cstdint>

namespace rules {

// Direction indices 0 to 7. On the 37-, 49-, 73- and 25-point boards they are compass directions
// (up is the side of points 0 to 2) and every link a -> b under d is mirrored by b -> a under
// 7 - d. On the 33-point board an index names a line through the point, not a direction.
inline constexpr int DIRECTION_COUNT = 8;
inline constexpr int DIRECTION_UP_LEFT = 0;
inline constexpr int DIRECTION_UP = 1;
inline constexpr int DIRECTION_UP_RIGHT = 2;
inline constexpr int DIRECTION_LEFT = 3;
inline constexpr int DIRECTION_RIGHT = 4;
inline constexpr int DIRECTION_DOWN_LEFT = 5;
inline constexpr int DIRECTION_DOWN = 6;
inline constexpr int DIRECTION_DOWN_RIGHT = 7;

// No point: an empty table entry, or the point of an inactive piece.
inline constexpr int NO_POINT = -1;

// The largest board has 73 points, so every set of points fits in 128 bits.
inline constexpr int MAX_POINTS = 73;
inline constexpr int MAX_SEATS = 4;
inline constexpr int MAX_PIECES = 16;

inline constexpr int GAME_VARIANT_CUSTOM_GAME = 0;
inline constexpr int GAME_VARIANT_1 = 1;
inline constexpr int GAME_VARIANT_2 = 2;
inline constexpr int GAME_VARIANT_3 = 3;
inline constexpr int GAME_VARIANT_4 = 4;
inline constexpr int GAME_VARIANT_5 = 5;
inline constexpr int GAME_VARIANT_11 = 11;
inline constexpr int GAME_VARIANT_12 = 12;
inline constexpr int GAME_VARIANT_13 = 13;

using NeighbourRow = std::array<int8_t, DIRECTION_COUNT>;

// For each point of one board shape, the neighbour under each direction index, or NO_POINT.
struct NeighbourTable {
    int pointCount = 0;
    const NeighbourRow* rows = nullptr;

    // The neighbour of `point` under `direction`; NO_POINT for an empty entry. Both arguments must
    // be in range (see Contains); the move generator relies on that and checks nothing.
    int Neighbour(int point, int direction) const { return rows[point][direction]; }
    bool Contains(int point) const { return point >= 0 && point < pointCount; }
};

// Starting point of every piece of every seat: entry [seat - 1][pieceId - 1]. The column order
// gives the piece ids, which the forfeiture rule and the computer player scan in order.
struct InitLayout {
    int seatCount = 0;
    int pieceCount = 0;
    std::array<std::array<int8_t, MAX_PIECES>, MAX_SEATS> points{};

    // The starting point of piece `pieceId` (1-based) of `seat` (1-based); NO_POINT out of range.
    int Point(int seat, int pieceId) const {
        if (seat < 1 || seat > seatCount || pieceId < 1 || pieceId > pieceCount) return NO_POINT;
        return points[seat - 1][pieceId - 1];
    }
};

// The tables by the names the game's PositionsSettings gives them.
const NeighbourTable& PossibleMoves();   // 37-point board
const NeighbourTable& PossibleMoves2();  // 49-point board: the 73-point table cut to 49 points
const NeighbourTable& PossibleMoves3();  // 73-point board
const NeighbourTable& PossibleMoves4();  // 25-point board
const NeighbourTable& PossibleMoves5();  // 33-point board

const InitLayout& InitPositions();    // variant 1: 2 seats x 16 on 37 points
const InitLayout& InitPositions2();   // variant 2: the same rows on 49 points
const InitLayout& InitPositions3();   // variant 3: the same rows on 73 points
const InitLayout& InitPositions4();   // variant 4: 2 seats x 9 on 25 points
const InitLayout& InitPositions5();   // variant 5: 2 seats x 13 on 33 points
const InitLayout& InitPositions11();  // variant 11: 4 seats x 9 on 49 points
const InitLayout& InitPositions12();  // variant 12: the same rows on 73 points
const InitLayout& InitPositions13();  // variant 13: 4 seats x 6 on 33 points

// Selection by variant number. Unknown numbers, GAME_VARIANT_CUSTOM_GAME included, fall through to
// the 33-point table and the four-seat 33-point layout (initPositions13).
const NeighbourTable& GetPossibleMoves(int variant);
const InitLayout& GetInitPositions(int variant);

// The variants that exist as games: 1 to 5 and 11 to 13.
bool IsKnownVariant(int variant);

}  // namespace rules
