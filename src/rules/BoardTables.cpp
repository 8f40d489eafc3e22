/*
 * Holds the neighbour tables of the boards and the starting points of the pieces as compile-time
 * constants, and picks the right ones for a game variant. GetPossibleMoves and GetInitPositions
 * are meant to be asked with the same variant, since a layout's numbers are points of that
 * variant's board. Both return references to static data, which stay valid for the whole run and
 * cost no copying. The grid boards share one numbering because the smaller ones are cut from the
 * largest, and static_asserts stop the build if a layout leaves its board or puts two pieces on
 * one point.
 */
#include "rules/BoardTables.h"

#include <cstddef>

namespace rules {
namespace {

// A table is indexed by point and then by direction, and -1 marks a direction without a neighbour.
// In the 73-point table, row 8 is {3, 4, 5, 7, 9, 12, 13, 14}, so a step D from point 8 leads to
// 13, whose own U entry is 8 again.
template <std::size_t N>
using Rows = std::array<NeighbourRow, N>;

// The 73-point board: the 5 x 5 grid (points 6 to 30), the triangles above (0 to 5) and below
// (31 to 36), the side triangles (37 to 42 at 16, 43 to 48 at 20) and the corner triangles (49 to
// 54 at 6, 55 to 60 at 10, 61 to 66 at 26, 67 to 72 at 30). Columns: UL, U, UR, L, R, DL, D, DR.
constexpr Rows<73> ROWS_73 = {{
    {{-1, -1, -1, -1, 1, -1, -1, 3}},    // 0
    {{-1, -1, -1, 0, 2, -1, 4, -1}},     // 1
    {{-1, -1, -1, 1, -1, 5, -1, -1}},    // 2
    {{0, -1, -1, -1, 4, -1, -1, 8}},     // 3
    {{-1, 1, -1, 3, 5, -1, 8, -1}},      // 4
    {{-1, -1, 2, 4, -1, 8, -1, -1}},     // 5
    {{53, 52, -1, 54, 7, -1, 11, 12}},   // 6
    {{-1, -1, -1, 6, 8, -1, 12, -1}},    // 7
    {{3, 4, 5, 7, 9, 12, 13, 14}},       // 8
    {{-1, -1, -1, 8, 10, -1, 14, -1}},   // 9
    {{-1, 58, 59, 9, 60, 14, 15, -1}},   // 10
    {{-1, 6, -1, -1, 12, -1, 16, -1}},   // 11
    {{6, 7, 8, 11, 13, 16, 17, 18}},     // 12
    {{-1, 8, -1, 12, 14, -1, 18, -1}},   // 13
    {{8, 9, 10, 13, 15, 18, 19, 20}},    // 14
    {{-1, 10, -1, 14, -1, -1, 20, -1}},  // 15
    {{40, 11, 12, 41, 17, 42, 21, 22}},  // 16
    {{-1, 12, -1, 16, 18, -1, 22, -1}},  // 17
    {{12, 13, 14, 17, 19, 22, 23, 24}},  // 18
    {{-1, 14, -1, 18, 20, -1, 24, -1}},  // 19
    {{14, 15, 43, 19, 44, 24, 25, 45}},  // 20
    {{-1, 16, -1, -1, 22, -1, 26, -1}},  // 21
    {{16, 17, 18, 21, 23, 26, 27, 28}},  // 22
    {{-1, 18, -1, 22, 24, -1, 28, -1}},  // 23
    {{18, 19, 20, 23, 25, 28, 29, 30}},  // 24
    {{-1, 20, -1, 24, -1, -1, 30, -1}},  // 25
    {{-1, 21, 22, 64, 27, 65, 66, -1}},  // 26
    {{-1, 22, -1, 26, 28, -1, -1, -1}},  // 27
    {{22, 23, 24, 27, 29, 31, 32, 33}},  // 28
    {{-1, 24, -1, 28, 30, -1, -1, -1}},  // 29
    {{24, 25, -1, 29, 72, -1, 70, 71}},  // 30
    {{-1, -1, 28, -1, 32, 34, -1, -1}},  // 31
    {{-1, 28, -1, 31, 33, -1, 35, -1}},  // 32
    {{28, -1, -1, 32, -1, -1, -1, 36}},  // 33
    {{-1, -1, 31, -1, 35, -1, -1, -1}},  // 34
    {{-1, 32, -1, 34, 36, -1, -1, -1}},  // 35
    {{33, -1, -1, 35, -1, -1, -1, -1}},  // 36
    {{-1, -1, -1, -1, -1, -1, 38, 40}},  // 37
    {{-1, 37, -1, -1, 41, -1, 39, -1}},  // 38
    {{-1, 38, 42, -1, -1, -1, -1, -1}},  // 39
    {{37, -1, -1, -1, -1, -1, 41, 16}},  // 40
    {{-1, 40, -1, 38, 16, -1, 42, -1}},  // 41
    {{-1, 41, 16, -1, -1, 39, -1, -1}},  // 42
    {{-1, -1, 46, -1, -1, 20, 44, -1}},  // 43
    {{-1, 43, -1, 20, 47, -1, 45, -1}},  // 44
    {{20, 44, -1, -1, -1, -1, -1, 48}},  // 45
    {{-1, -1, -1, -1, -1, 43, 47, -1}},  // 46
    {{-1, 46, -1, 44, -1, -1, 48, -1}},  // 47
    {{45, 47, -1, -1, -1, -1, -1, -1}},  // 48
    {{-1, -1, -1, -1, -1, 50, 52, -1}},  // 49
    {{-1, -1, 49, -1, -1, 51, -1, 53}},  // 50
    {{-1, -1, 50, -1, 54, -1, -1, -1}},  // 51
    {{-1, 49, -1, -1, -1, 53, 6, -1}},   // 52
    {{50, -1, 52, -1, -1, 54, -1, 6}},   // 53
    {{-1, -1, 53, 51, 6, -1, -1, -1}},   // 54
    {{-1, -1, -1, -1, -1, -1, 58, 56}},  // 55
    {{55, -1, -1, -1, -1, 59, -1, 57}},  // 56
    {{56, -1, -1, 60, -1, -1, -1, -1}},  // 57
    {{-1, 55, -1, -1, -1, -1, 10, 59}},  // 58
    {{58, -1, 56, -1, -1, 10, -1, 60}},  // 59
    {{59, -1, -1, 10, 57, -1, -1, -1}},  // 60
    {{-1, -1, -1, -1, 64, -1, -1, 62}},  // 61
    {{61, -1, 65, -1, -1, -1, -1, 63}},  // 62
    {{62, 66, -1, -1, -1, -1, -1, -1}},  // 63
    {{-1, -1, -1, 61, 26, -1, -1, 65}},  // 64
    {{64, -1, 26, -1, -1, 62, -1, 66}},  // 65
    {{65, 26, -1, -1, -1, -1, 63, -1}},  // 66
    {{-1, 70, 68, -1, -1, -1, -1, -1}},  // 67
    {{71, -1, 69, -1, -1, 67, -1, -1}},  // 68
    {{-1, -1, -1, 72, -1, 68, -1, -1}},  // 69
    {{-1, 30, 71, -1, -1, -1, 67, -1}},  // 70
    {{30, -1, 72, -1, -1, 70, -1, 68}},  // 71
    {{-1, -1, -1, 30, 69, 71, -1, -1}},  // 72
}};

// The smaller grid boards are the larger one cut to its first points, dropping every link that
// leaves them, so that the three tables can never drift apart.
template <std::size_t N, std::size_t M>
constexpr Rows<N> CutTo(const Rows<M>& table) {
    // A larger N would read rows past the end of the source table.
    static_assert(N <= M);
    Rows<N> cut{};
    for (std::size_t point = 0; point < N; ++point) {
        for (std::size_t d = 0; d < DIRECTION_COUNT; ++d) {
            int8_t next = table[point][d];
            // Entries below N, the -1 ones included, are copied as they are, and links to points
            // that were cut off become NO_POINT. Cut to 49, row 6 loses 53, 52 and 54 and keeps 7,
            // 11 and 12. The cast of N needs it to be at most 127, the largest int8_t.
            cut[point][d] = next >= static_cast<int8_t>(N) ? static_cast<int8_t>(NO_POINT) : next;
        }
    }
    return cut;
}

// Drops points 49 to 72, which are the four corner triangles.
constexpr Rows<49> ROWS_49 = CutTo<49>(ROWS_73);
// Drops points 37 to 48 as well, the side triangles: row 16 loses 40, 41 and 42 and keeps 11, 12,
// 17, 21 and 22.
constexpr Rows<37> ROWS_37 = CutTo<37>(ROWS_49);

// The 25-point board: three nested squares and the centre 12, which has diagonal neighbours only.
constexpr Rows<25> ROWS_25 = {{
    {{-1, -1, -1, -1, 1, -1, 9, 3}},     // 0
    {{-1, -1, -1, 0, 2, -1, 4, -1}},     // 1
    {{-1, -1, -1, 1, -1, 5, 15, -1}},    // 2
    {{0, -1, -1, -1, 4, -1, 10, 6}},     // 3
    {{-1, 1, -1, 3, 5, -1, 7, -1}},      // 4
    {{-1, -1, 2, 4, -1, 8, 14, -1}},     // 5
    {{3, -1, -1, -1, 7, -1, 11, 12}},    // 6
    {{-1, 4, -1, 6, 8, -1, -1, -1}},     // 7
    {{-1, -1, 5, 7, -1, 12, 13, -1}},    // 8
    {{-1, 0, -1, -1, 10, -1, 22, -1}},   // 9
    {{-1, 3, -1, 9, 11, -1, 19, -1}},    // 10
    {{-1, 6, -1, 10, -1, -1, 16, -1}},   // 11
    {{6, -1, 8, -1, -1, 16, -1, 18}},    // 12
    {{-1, 8, -1, -1, 14, -1, 18, -1}},   // 13
    {{-1, 5, -1, 13, 15, -1, 21, -1}},   // 14
    {{-1, 2, -1, 14, -1, -1, 24, -1}},   // 15
    {{-1, 11, 12, -1, 17, 19, -1, -1}},  // 16
    {{-1, -1, -1, 16, 18, -1, 20, -1}},  // 17
    {{12, 13, -1, 17, -1, -1, -1, 21}},  // 18
    {{-1, 10, 16, -1, 20, 22, -1, -1}},  // 19
    {{-1, 17, -1, 19, 21, -1, 23, -1}},  // 20
    {{18, 14, -1, 20, -1, -1, -1, 24}},  // 21
    {{-1, 9, 19, -1, 23, -1, -1, -1}},   // 22
    {{-1, 20, -1, 22, 24, -1, -1, -1}},  // 23
    {{21, 15, -1, 23, -1, -1, -1, -1}},  // 24
}};

// The 33-point board: centre 16 and three rings. Here an index names a line, not a compass
// direction, and 16 points list one neighbour under two indices that continue along two lines.
constexpr Rows<33> ROWS_33 = {{
    {{-1, -1, -1, 3, 1, -1, 3, 4}},      // 0
    {{-1, -1, -1, 0, 2, -1, 5, -1}},     // 1
    {{-1, -1, -1, 1, 7, 6, 7, -1}},      // 2
    {{-1, 0, -1, -1, 0, -1, 13, 8}},     // 3
    {{-1, 0, -1, 8, 5, -1, 8, 10}},      // 4
    {{-1, 1, -1, 4, 6, -1, 11, -1}},     // 5
    {{-1, 2, -1, 5, 9, 12, 9, -1}},      // 6
    {{-1, 2, -1, 2, -1, 9, 19, -1}},     // 7
    {{3, 4, -1, -1, 4, -1, 14, 10}},     // 8
    {{-1, 6, 7, 6, -1, 12, 18, -1}},     // 9
    {{8, 4, -1, -1, 11, -1, 15, 16}},    // 10
    {{-1, 5, -1, 10, 12, -1, 16, -1}},   // 11
    {{-1, 6, 9, 11, -1, 16, 17, -1}},    // 12
    {{-1, 3, -1, -1, 14, -1, 25, -1}},   // 13
    {{-1, 8, -1, 13, 15, -1, 23, -1}},   // 14
    {{-1, 10, -1, 14, 16, -1, 20, -1}},  // 15
    {{10, 11, 12, 15, 17, 20, 21, 22}},  // 16
    {{-1, 12, -1, 16, 18, -1, 22, -1}},  // 17
    {{-1, 9, -1, 17, 19, -1, 24, -1}},   // 18
    {{-1, 7, -1, 18, -1, -1, 29, -1}},   // 19
    {{-1, 15, 16, -1, 21, 23, 26, -1}},  // 20
    {{-1, 16, -1, 20, 22, -1, 27, -1}},  // 21
    {{16, 17, -1, 21, -1, -1, 28, 24}},  // 22
    {{-1, 14, 20, -1, 26, 25, 26, -1}},  // 23
    {{22, 18, -1, 28, -1, -1, 28, 29}},  // 24
    {{-1, 13, 23, -1, 30, -1, 30, -1}},  // 25
    {{-1, 23, 20, 23, 27, -1, 30, -1}},  // 26
    {{-1, 21, -1, 26, 28, -1, 31, -1}},  // 27
    {{22, 24, -1, 27, 24, -1, 32, -1}},  // 28
    {{24, 19, -1, 32, -1, -1, 32, -1}},  // 29
    {{-1, 25, 26, 25, 31, -1, -1, -1}},  // 30
    {{-1, 27, -1, 30, 32, -1, -1, -1}},  // 31
    {{28, 29, -1, 31, 29, -1, -1, -1}},  // 32
}};

// Each table pairs a point count with a pointer to its first row. The count is written by hand and
// must equal the size of the row array, because the bare pointer carries no length.
constexpr NeighbourTable TABLE_37{37, ROWS_37.data()};
constexpr NeighbourTable TABLE_49{49, ROWS_49.data()};
constexpr NeighbourTable TABLE_73{73, ROWS_73.data()};
constexpr NeighbourTable TABLE_25{25, ROWS_25.data()};
constexpr NeighbourTable TABLE_33{33, ROWS_33.data()};

// The callers may give fewer seats and pieces than the array holds; the language fills the rest
// with 0, which is also the number of a real point. The two counts therefore decide which entries
// mean something.
constexpr InitLayout MakeLayout(int seatCount, int pieceCount,
                                std::array<std::array<int8_t, MAX_PIECES>, MAX_SEATS> points) {
    InitLayout layout;
    layout.seatCount = seatCount;
    layout.pieceCount = pieceCount;
    layout.points = points;
    // Columns past the piece count are padding; keep them visibly empty.
    for (int seat = 0; seat < MAX_SEATS; ++seat) {
        for (int piece = 0; piece < MAX_PIECES; ++piece) {
            // Replaces those filled-in zeros, which would otherwise read as pieces on point 0. For
            // LAYOUT_4, with 2 seats of 9 pieces, this clears the columns from index 9 on for both
            // seats and the whole row of every further seat.
            if (seat >= seatCount || piece >= pieceCount) layout.points[seat][piece] = NO_POINT;
        }
    }
    return layout;
}

// Two-seat grid boards: seat 1 on the top triangle and the first two grid rows, seat 2 likewise at
// the bottom, the middle row empty. Variants 2 and 3 leave the side and corner triangles empty.
constexpr InitLayout LAYOUT_CLASSIC =
    MakeLayout(2, 16,
               {{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                 {34, 35, 36, 31, 32, 33, 26, 27, 28, 29, 30, 21, 22, 23, 24, 25}}});
// Seat 2 is listed backwards, so piece k of seat 1 on point k faces piece k of seat 2 on point 24
// - k. Points 9 to 15 start empty.
constexpr InitLayout LAYOUT_4 =
    MakeLayout(2, 9, {{{0, 1, 2, 3, 4, 5, 6, 7, 8}, {24, 23, 22, 21, 20, 19, 18, 17, 16}}});
// Seat 1 fills points 0 to 12 and seat 2 fills 20 to 32, though not in numeric order. The seven
// points 13 to 19, with the centre 16 among them, start empty.
constexpr InitLayout LAYOUT_5 = MakeLayout(
    2, 13,
    {{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {30, 31, 32, 25, 26, 27, 28, 29, 23, 24, 20, 21, 22}}});
// Four seats: top, right, bottom, left. Variant 12 uses the same rows, so the corner triangles of
// the 73-point board start empty.
constexpr InitLayout LAYOUT_11 = MakeLayout(4, 9,
                                            {{{0, 1, 2, 3, 4, 5, 7, 8, 9},
                                              {48, 47, 46, 45, 44, 43, 25, 20, 15},
                                              {34, 35, 36, 31, 32, 33, 27, 28, 29},
                                              {37, 38, 39, 40, 41, 42, 11, 16, 21}}});
// Four seats of six pieces take 24 of the 33 points. The nine left empty are the centre 16 and its
// eight neighbours 10, 11, 12, 15, 17, 20, 21 and 22.
constexpr InitLayout LAYOUT_13 = MakeLayout(
    4, 6, {{{0, 1, 2, 4, 5, 6}, {29, 19, 7, 24, 18, 9}, {30, 31, 32, 26, 27, 28}, {3, 13, 25, 8, 14, 23}}});

// The tables that share rows are separate objects, as the game expects them to be.
constexpr InitLayout INIT_POSITIONS = LAYOUT_CLASSIC;
// The layout uses points 0 to 36 only, and these keep their numbers on the 49-point and 73-point
// boards, so the same rows serve all three.
constexpr InitLayout INIT_POSITIONS_2 = LAYOUT_CLASSIC;
constexpr InitLayout INIT_POSITIONS_3 = LAYOUT_CLASSIC;
constexpr InitLayout INIT_POSITIONS_11 = LAYOUT_11;
constexpr InitLayout INIT_POSITIONS_12 = LAYOUT_11;

// Every layout must stand on its own board, one piece per point.
template <std::size_t N>
constexpr bool LayoutFits(const InitLayout& layout, const Rows<N>&) {
    // The board argument serves only to supply N; its links are not looked at. The flags start out
    // false and are shared by all seats, so two seats on one point are caught as well as two
    // pieces of one seat.
    bool used[N] = {};
    for (int seat = 0; seat < layout.seatCount; ++seat) {
        for (int piece = 0; piece < layout.pieceCount; ++piece) {
            int point = layout.points[seat][piece];
            // The range tests come first so that used[point] is read only with a valid index. In a
            // static_assert, the false returned here stops the build.
            if (point < 0 || point >= static_cast<int>(N) || used[point]) return false;
            used[point] = true;
        }
    }
    return true;
}
// Each distinct layout is checked once, on the smallest board it is played on. The larger grid
// boards contain all points of the smaller ones, so a layout that fits 37 points also fits 49 and
// 73, and LAYOUT_11, checked on 49, also fits 73.
static_assert(LayoutFits(LAYOUT_CLASSIC, ROWS_37));
static_assert(LayoutFits(LAYOUT_4, ROWS_25));
static_assert(LayoutFits(LAYOUT_5, ROWS_33));
static_assert(LayoutFits(LAYOUT_11, ROWS_49));
static_assert(LayoutFits(LAYOUT_13, ROWS_33));

}  // namespace

const NeighbourTable& PossibleMoves() {
    return TABLE_37;
}
const NeighbourTable& PossibleMoves2() {
    return TABLE_49;
}
const NeighbourTable& PossibleMoves3() {
    return TABLE_73;
}
const NeighbourTable& PossibleMoves4() {
    return TABLE_25;
}
const NeighbourTable& PossibleMoves5() {
    return TABLE_33;
}

const InitLayout& InitPositions() {
    return INIT_POSITIONS;
}
const InitLayout& InitPositions2() {
    return INIT_POSITIONS_2;
}
const InitLayout& InitPositions3() {
    return INIT_POSITIONS_3;
}
const InitLayout& InitPositions4() {
    return LAYOUT_4;
}
const InitLayout& InitPositions5() {
    return LAYOUT_5;
}
const InitLayout& InitPositions11() {
    return INIT_POSITIONS_11;
}
const InitLayout& InitPositions12() {
    return INIT_POSITIONS_12;
}
const InitLayout& InitPositions13() {
    return LAYOUT_13;
}

// The four-seat variants borrow the boards of the two-seat ones: 11 plays on the 49 points of
// variant 2, and 12 on the 73 points of variant 3. A new variant needs a case both here and in
// GetInitPositions, with a layout that fits the board chosen.
const NeighbourTable& GetPossibleMoves(int variant) {
    switch (variant) {
        case GAME_VARIANT_1:
            return PossibleMoves();
        case GAME_VARIANT_2:
        case GAME_VARIANT_11:
            return PossibleMoves2();
        case GAME_VARIANT_3:
        case GAME_VARIANT_12:
            return PossibleMoves3();
        case GAME_VARIANT_4:
            return PossibleMoves4();
        // Variants 5 and 13 end here, and so does any unknown number; a caller that must tell them
        // apart asks IsKnownVariant first.
        default:
            return PossibleMoves5();
    }
}

const InitLayout& GetInitPositions(int variant) {
    switch (variant) {
        case GAME_VARIANT_1:
            return InitPositions();
        case GAME_VARIANT_2:
            return InitPositions2();
        case GAME_VARIANT_3:
            return InitPositions3();
        case GAME_VARIANT_4:
            return InitPositions4();
        case GAME_VARIANT_5:
            return InitPositions5();
        case GAME_VARIANT_11:
            return InitPositions11();
        case GAME_VARIANT_12:
            return InitPositions12();
        // Variant 13 and any unknown number get the four-seat layout of the 33-point board.
        // GetPossibleMoves falls back to that same board, so the two answers still fit together.
        default:
            return InitPositions13();
    }
}

// The range tests rely on the numbers within each of the two groups being consecutive; a variant
// numbered outside both groups needs its own condition here.
bool IsKnownVariant(int variant) {
    return (variant >= GAME_VARIANT_1 && variant <= GAME_VARIANT_5) ||
           (variant >= GAME_VARIANT_11 && variant <= GAME_VARIANT_13);
}

}  // namespace rules
