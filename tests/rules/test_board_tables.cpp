// The neighbour tables and initial layouts, and their choice by variant.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/BoardTables.h"

using namespace rules;

namespace {

// Checks the five neighbour tables, the starting layouts and the choice of both by variant number.
// Parameterised suites receive functions that return a table or layout and run the same checks on
// each: structural rules on all five tables, stricter ones on the first four, and separate tests
// for the 33-point table. Other suites compare a table with the larger one it is cut from, or with
// a few links written out by hand. The layout suites compare rows piece by piece and work out
// which points stay empty. Some checks compare addresses, because different layouts can have equal
// contents.
struct NamedTable {
    const char* name;
    // A function and not a reference, so the table is first fetched while a test runs and not
    // while the static list below is being built.
    const NeighbourTable& (*table)();
    int pointCount;
};

// The order counts: CompassTable takes the first four entries, so the 33-point table has to stay
// last. The names become parts of test names and must be unique and made of letters, digits or
// underscores.
const NamedTable TABLES[] = {
    {"possibleMoves", &PossibleMoves, 37},   {"possibleMoves2", &PossibleMoves2, 49},
    {"possibleMoves3", &PossibleMoves3, 73}, {"possibleMoves4", &PossibleMoves4, 25},
    {"possibleMoves5", &PossibleMoves5, 33},
};

class EveryTable : public ::testing::TestWithParam<NamedTable> {};

TEST_P(EveryTable, EntriesAreOnTheBoardAndNeverThePointItself) {
    const NeighbourTable& table = GetParam().table();
    // Fatal on a mismatch, since the loops below trust pointCount as their bound.
    ASSERT_EQ(table.pointCount, GetParam().pointCount);
    for (int p = 0; p < table.pointCount; ++p) {
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            int q = table.Neighbour(p, d);
            EXPECT_TRUE(q == NO_POINT || (q >= 0 && q < table.pointCount)) << p << "/" << d;
            EXPECT_NE(q, p) << p << "/" << d;
        }
    }
}

// Not covered by BoardIsConnected, which needs only a link into each point: a point that is
// reached but has no way out would pass there and fail here.
TEST_P(EveryTable, EveryPointHasANeighbour) {
    const NeighbourTable& table = GetParam().table();
    for (int p = 0; p < table.pointCount; ++p) {
        bool any = false;
        for (int d = 0; d < DIRECTION_COUNT; ++d) any = any || table.Neighbour(p, d) != NO_POINT;
        EXPECT_TRUE(any) << p;
    }
}

// The board is one piece: every point can be reached from point 0.
TEST_P(EveryTable, BoardIsConnected) {
    const NeighbourTable& table = GetParam().table();
    std::vector<bool> seen(table.pointCount, false);
    std::vector<int> todo{0};
    seen[0] = true;
    while (!todo.empty()) {
        int p = todo.back();
        todo.pop_back();
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            int q = table.Neighbour(p, d);
            // A point is marked when it is pushed, not when it is taken out, so each one enters
            // the list at most once and the loop ends even though links run both ways.
            if (q != NO_POINT && !seen[q]) {
                seen[q] = true;
                todo.push_back(q);
            }
        }
    }
    for (int p = 0; p < table.pointCount; ++p) EXPECT_TRUE(seen[p]) << p;
}

INSTANTIATE_TEST_SUITE_P(Tables, EveryTable, ::testing::ValuesIn(TABLES),
                         [](const auto& info) { return std::string(info.param.name); });

class CompassTable : public ::testing::TestWithParam<NamedTable> {};

// On the grid boards and the squares board a link a -> b under d is mirrored as b -> a under 7 - d.
TEST_P(CompassTable, EveryLinkIsMirroredInTheOppositeDirection) {
    const NeighbourTable& table = GetParam().table();
    for (int a = 0; a < table.pointCount; ++a) {
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            int b = table.Neighbour(a, d);
            if (b == NO_POINT) continue;
            // The rule pairs 0 with 7, 1 with 6, 2 with 5 and 3 with 4, so no direction is its own
            // opposite. Renumbering the directions without keeping these pairs breaks it.
            EXPECT_EQ(table.Neighbour(b, 7 - d), a) << a << " -> " << b << " under " << d;
        }
    }
}

// So distinct directions reach distinct points there: no point lists a neighbour twice.
TEST_P(CompassTable, NoNeighbourIsListedTwice) {
    const NeighbourTable& table = GetParam().table();
    for (int a = 0; a < table.pointCount; ++a) {
        std::set<int> seen;
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            int b = table.Neighbour(a, d);
            if (b != NO_POINT) {
                EXPECT_TRUE(seen.insert(b).second) << a << " lists " << b << " twice";
            }
        }
    }
}

// Stops before the fifth table, whose points can list the same neighbour under two indices; the
// RoundBoardTable tests cover it with weaker rules.
INSTANTIATE_TEST_SUITE_P(Tables, CompassTable,
                         ::testing::ValuesIn(std::vector<NamedTable>(TABLES, TABLES + 4)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundBoardTable, EveryLinkIsMutualUnderSomeIndex) {
    const NeighbourTable& table = PossibleMoves5();
    for (int a = 0; a < table.pointCount; ++a) {
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            int b = table.Neighbour(a, d);
            if (b == NO_POINT) continue;
            bool back = false;
            // Any index will do for the way back: since point 0 lists 3, point 3 has to list 0
            // somewhere, but not under a particular direction.
            for (int e = 0; e < DIRECTION_COUNT; ++e) back = back || table.Neighbour(b, e) == a;
            EXPECT_TRUE(back) << a << " -> " << b;
        }
    }
}

TEST(RoundBoardTable, ExactlyTheKnownPointsListOneNeighbourTwice) {
    const NeighbourTable& table = PossibleMoves5();
    std::set<int> doubled;
    for (int a = 0; a < table.pointCount; ++a) {
        std::multiset<int> seen;
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            if (table.Neighbour(a, d) != NO_POINT) seen.insert(table.Neighbour(a, d));
        }
        // A doubled neighbour is met twice in this loop, but the set keeps its point once.
        for (int b : seen) {
            if (seen.count(b) > 1) doubled.insert(a);
        }
    }
    // The list is symmetric: with p it also holds 32 - p, as with 0 and 32 or 9 and 23. Code that
    // gathers targets over all directions has to expect the same neighbour twice from these
    // points.
    EXPECT_EQ(doubled, (std::set<int>{0, 2, 3, 4, 6, 7, 8, 9, 23, 24, 25, 26, 28, 29, 30, 32}));
    // Point 0 lists 3 under indices 3 and 6.
    EXPECT_EQ(table.Neighbour(0, 3), 3);
    EXPECT_EQ(table.Neighbour(0, 6), 3);
}

// The 49-point table is the 73-point one cut to 49 points, the 37-point table the 49-point one cut
// to 37: rows beyond the cut vanish, links beyond it become empty, and only the rows that touch the
// removed triangles change.
struct Cut {
    const char* name;
    const NeighbourTable& (*larger)();
    const NeighbourTable& (*smaller)();
    int points;
    // Points whose row differs between the two tables, counting only points that both tables have.
    std::set<int> changedRows;
};

class TableCut : public ::testing::TestWithParam<Cut> {};

TEST_P(TableCut, SmallerTableIsTheLargerCut) {
    const Cut& cut = GetParam();
    const NeighbourTable& larger = cut.larger();
    const NeighbourTable& smaller = cut.smaller();
    ASSERT_EQ(smaller.pointCount, cut.points);
    std::set<int> changed;
    for (int p = 0; p < cut.points; ++p) {
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            int big = larger.Neighbour(p, d);
            // An empty entry stays empty on either branch. In the 73-point table point 6 leads to
            // 53, which is beyond 49, so the link is expected to be empty and row 6 counts as
            // changed. Point 16 leads to 41, which survives the cut to 49 and vanishes in the cut
            // to 37.
            int expected = big >= cut.points ? NO_POINT : big;
            EXPECT_EQ(smaller.Neighbour(p, d), expected) << p << "/" << d;
            if (smaller.Neighbour(p, d) != big) changed.insert(p);
        }
    }
    // An exact comparison: it fails if another row changes and also if a listed row no longer
    // does.
    EXPECT_EQ(changed, cut.changedRows);
}

INSTANTIATE_TEST_SUITE_P(Tables, TableCut,
                         ::testing::Values(Cut{"To49", &PossibleMoves3, &PossibleMoves2, 49, {6, 10, 26, 30}},
                                           Cut{"To37", &PossibleMoves2, &PossibleMoves, 37, {16, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Spot checks of the shapes: the apex links of the triangles and the corner triangles.
TEST(GridTables, TriangleApexesLinkAsDrawn) {
    const NeighbourTable& t = PossibleMoves3();
    EXPECT_EQ(t.Neighbour(8, DIRECTION_UP_LEFT), 3);
    EXPECT_EQ(t.Neighbour(8, DIRECTION_UP), 4);
    EXPECT_EQ(t.Neighbour(8, DIRECTION_UP_RIGHT), 5);
    EXPECT_EQ(t.Neighbour(28, DIRECTION_DOWN_LEFT), 31);
    EXPECT_EQ(t.Neighbour(16, DIRECTION_LEFT), 41);
    EXPECT_EQ(t.Neighbour(20, DIRECTION_RIGHT), 44);
    EXPECT_EQ(t.Neighbour(6, DIRECTION_UP_LEFT), 53);
    EXPECT_EQ(t.Neighbour(30, DIRECTION_DOWN_RIGHT), 71);
    // The grid has diagonals only through points whose row plus column is even.
    EXPECT_EQ(t.Neighbour(11, DIRECTION_DOWN_RIGHT), NO_POINT);
    // Read points 6 to 30 as five rows of five, counted from 0. Point 11 is row 1, column 0, an
    // odd sum, so it has no diagonal. Point 12 is row 1, column 1, and its diagonal leads to row
    // 2, column 2, which is point 18.
    EXPECT_EQ(t.Neighbour(12, DIRECTION_DOWN_RIGHT), 18);
    // The squares board's centre has diagonal neighbours only.
    const NeighbourTable& s = PossibleMoves4();
    EXPECT_EQ(s.Neighbour(12, DIRECTION_UP), NO_POINT);
    EXPECT_EQ(s.Neighbour(12, DIRECTION_LEFT), NO_POINT);
    // With 25 points in rows of five, 12 is row 2, column 2, and up-left of it is row 1, column 1,
    // which is 6.
    EXPECT_EQ(s.Neighbour(12, DIRECTION_UP_LEFT), 6);
}

struct VariantTables {
    int variant;
    const NeighbourTable& (*table)();
    const InitLayout& (*layout)();
    int seats;
    int pieces;
};

class VariantSelection : public ::testing::TestWithParam<VariantTables> {};

TEST_P(VariantSelection, ChoosesTableAndLayout) {
    const VariantTables& v = GetParam();
    // Addresses are compared, not contents: the layouts of variants 1, 2 and 3 hold equal rows, so
    // only the identity of the object shows which one was chosen.
    EXPECT_EQ(&GetPossibleMoves(v.variant), &v.table());
    EXPECT_EQ(&GetInitPositions(v.variant), &v.layout());
    EXPECT_EQ(GetInitPositions(v.variant).seatCount, v.seats);
    EXPECT_EQ(GetInitPositions(v.variant).pieceCount, v.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, VariantSelection,
    ::testing::Values(VariantTables{1, &PossibleMoves, &InitPositions, 2, 16},
                      VariantTables{2, &PossibleMoves2, &InitPositions2, 2, 16},
                      VariantTables{3, &PossibleMoves3, &InitPositions3, 2, 16},
                      VariantTables{4, &PossibleMoves4, &InitPositions4, 2, 9},
                      VariantTables{5, &PossibleMoves5, &InitPositions5, 2, 13},
                      VariantTables{11, &PossibleMoves2, &InitPositions11, 4, 9},
                      VariantTables{12, &PossibleMoves3, &InitPositions12, 4, 9},
                      VariantTables{13, &PossibleMoves5, &InitPositions13, 4, 6},
                      // Everything else falls through to the 33-point table and the 4 x 6 layout.
                      VariantTables{0, &PossibleMoves5, &InitPositions13, 4, 6},
                      VariantTables{6, &PossibleMoves5, &InitPositions13, 4, 6},
                      VariantTables{10, &PossibleMoves5, &InitPositions13, 4, 6},
                      VariantTables{14, &PossibleMoves5, &InitPositions13, 4, 6},
                      VariantTables{-1, &PossibleMoves5, &InitPositions13, 4, 6}),
    [](const auto& info) {
        // Test names may not contain a minus sign, so -1 is spelled out. Another negative variant
        // would get the same name and clash with it.
        return "Variant" +
               (info.param.variant < 0 ? std::string("Minus1") : std::to_string(info.param.variant));
    });

TEST(VariantSelection, KnownVariants) {
    std::set<int> known;
    for (int v = -5; v < 40; ++v) {
        // The selection functions answer for unknown numbers too, with the fallback pair, so this
        // predicate is what tells a real variant 13 from a stray 14.
        if (IsKnownVariant(v)) known.insert(v);
    }
    EXPECT_EQ(known, (std::set<int>{1, 2, 3, 4, 5, 11, 12, 13}));
}

// Layouts that share rows are the same rows but separate objects.
TEST(InitLayouts, SharedRowsAreSeparateEqualCopies) {
    // The address checks in VariantSelection depend on this: if two variants shared one layout
    // object, a wrong choice between them would go unnoticed.
    EXPECT_NE(&InitPositions(), &InitPositions2());
    EXPECT_NE(&InitPositions2(), &InitPositions3());
    EXPECT_NE(&InitPositions11(), &InitPositions12());
    EXPECT_EQ(InitPositions().points, InitPositions2().points);
    EXPECT_EQ(InitPositions().points, InitPositions3().points);
    EXPECT_EQ(InitPositions11().points, InitPositions12().points);
}

struct LayoutRow {
    const char* name;
    const InitLayout& (*layout)();
    int seat;
    std::vector<int> points;
};

class InitLayoutRows : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(InitLayoutRows, RowInPieceIdOrder) {
    const LayoutRow& row = GetParam();
    const InitLayout& layout = row.layout();
    // With equal counts, row.points[id - 1] below stays in range for every id.
    ASSERT_EQ(layout.pieceCount, static_cast<int>(row.points.size()));
    for (int id = 1; id <= layout.pieceCount; ++id)
        EXPECT_EQ(layout.Point(row.seat, id), row.points[id - 1]) << id;
    // Piece ids start at 1. The ids just outside the range, 0 and 10 on a nine-piece layout, give
    // NO_POINT and not a neighbouring piece's point.
    EXPECT_EQ(layout.Point(row.seat, 0), NO_POINT);
    EXPECT_EQ(layout.Point(row.seat, layout.pieceCount + 1), NO_POINT);
}

// Rows are compared by piece id, so the same points in another order fail. On the squares board
// the two seats mirror each other: the points of pieces with equal ids add up to 24, as 0 and 24
// or 8 and 16.
INSTANTIATE_TEST_SUITE_P(
    Layouts, InitLayoutRows,
    ::testing::Values(
        LayoutRow{"Classic1", &InitPositions, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        LayoutRow{
            "Classic2", &InitPositions, 2, {34, 35, 36, 31, 32, 33, 26, 27, 28, 29, 30, 21, 22, 23, 24, 25}},
        LayoutRow{"Square1", &InitPositions4, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        LayoutRow{"Square2", &InitPositions4, 2, {24, 23, 22, 21, 20, 19, 18, 17, 16}},
        LayoutRow{"Round1", &InitPositions5, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        LayoutRow{"Round2", &InitPositions5, 2, {30, 31, 32, 25, 26, 27, 28, 29, 23, 24, 20, 21, 22}},
        LayoutRow{"Sides1", &InitPositions11, 1, {0, 1, 2, 3, 4, 5, 7, 8, 9}},
        LayoutRow{"Sides2", &InitPositions11, 2, {48, 47, 46, 45, 44, 43, 25, 20, 15}},
        LayoutRow{"Sides3", &InitPositions11, 3, {34, 35, 36, 31, 32, 33, 27, 28, 29}},
        LayoutRow{"Sides4", &InitPositions11, 4, {37, 38, 39, 40, 41, 42, 11, 16, 21}},
        LayoutRow{"Round4P1", &InitPositions13, 1, {0, 1, 2, 4, 5, 6}},
        LayoutRow{"Round4P2", &InitPositions13, 2, {29, 19, 7, 24, 18, 9}},
        LayoutRow{"Round4P3", &InitPositions13, 3, {30, 31, 32, 26, 27, 28}},
        LayoutRow{"Round4P4", &InitPositions13, 4, {3, 13, 25, 8, 14, 23}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two-seat boards leave the middle row empty; the grid variants 2 and 3 and the four-seat 73-point
// game leave the side and corner triangles empty.
struct EmptyPoints {
    int variant;
    std::vector<int> empty;
};

class StartEmptyPoints : public ::testing::TestWithParam<EmptyPoints> {};

TEST_P(StartEmptyPoints, ExactlyThesePointsStartEmpty) {
    const EmptyPoints& e = GetParam();
    const InitLayout& layout = GetInitPositions(e.variant);
    std::set<int> used;
    for (int seat = 1; seat <= layout.seatCount; ++seat) {
        // The insertion fails when two pieces start on one point, so the test also shows that the
        // rows of all seats are disjoint.
        for (int id = 1; id <= layout.pieceCount; ++id)
            EXPECT_TRUE(used.insert(layout.Point(seat, id)).second);
    }
    std::set<int> empty;
    // What no piece occupies is empty. The point count comes from the variant's table and the
    // pieces from its layout, so a mismatched pair shows up here as well.
    for (int p = 0; p < GetPossibleMoves(e.variant).pointCount; ++p) {
        if (!used.count(p)) empty.insert(p);
    }
    EXPECT_EQ(empty, std::set<int>(e.empty.begin(), e.empty.end()));
}

// Both ends are included, so Range(16, 20) gives five points; a start above the end gives an empty
// list.
std::vector<int> Range(int from, int to) {
    std::vector<int> points;
    for (int p = from; p <= to; ++p) points.push_back(p);
    return points;
}
// The first list is taken by value and extended, so the caller's own list stays as it was.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The lengths can be checked by counting: variant 1 has 37 points and 2 x 16 pieces, which leaves
// 5, and variant 12 has 73 points and 4 x 9 pieces, which leaves 37, the 13 listed singly and the
// 24 from 49 to 72.
INSTANTIATE_TEST_SUITE_P(
    Variants, StartEmptyPoints,
    ::testing::Values(EmptyPoints{1, Range(16, 20)}, EmptyPoints{2, Join(Range(16, 20), Range(37, 48))},
                      EmptyPoints{3, Join(Range(16, 20), Range(37, 72))}, EmptyPoints{4, Range(9, 15)},
                      EmptyPoints{5, Range(13, 19)},
                      EmptyPoints{11, {6, 10, 12, 13, 14, 17, 18, 19, 22, 23, 24, 26, 30}},
                      EmptyPoints{12,
                                  Join({6, 10, 12, 13, 14, 17, 18, 19, 22, 23, 24, 26, 30}, Range(49, 72))},
                      EmptyPoints{13, {10, 11, 12, 15, 16, 17, 20, 21, 22}}),
    [](const auto& info) { return "Variant" + std::to_string(info.param.variant); });

}  // namespace
