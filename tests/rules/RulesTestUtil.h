#pragma once

// Small helpers shared by the rules tests.
#include <gtest/gtest.h>

#include <vector>

#include "rules/Game.h"

namespace rules_test {

// A position on `table` where seat s (1-based) has its pieces, in id order, on points[s - 1];
// pieces beyond a row's length are inactive. Every seat with a row plays unless `playing` says
// otherwise.
inline rules::Position Build(const rules::NeighbourTable& table, int pieceCount,
                             const std::vector<std::vector<int>>& points, rules::SeatMask playing = ~0u,
                             int currentSeat = 1) {
    int seatCount = static_cast<int>(points.size());
    rules::Position position(table, seatCount, pieceCount);
    for (int seat = 1; seat <= seatCount; ++seat) {
        EXPECT_TRUE(position.SetPlaying(seat, (playing & rules::SeatBit(seat)) != 0));
        const std::vector<int>& row = points[seat - 1];
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            EXPECT_TRUE(position.PlacePiece(seat, i + 1, row[i])) << "seat " << seat << " piece " << i + 1;
        }
    }
    position.SetCurrentSeat(currentSeat);
    return position;
}

template <typename List>
std::vector<int> Points(const List& list) {
    return std::vector<int>(list.begin(), list.end());
}

inline std::vector<std::pair<int, int>> Pairs(const rules::CaptureList& list) {
    std::vector<std::pair<int, int>> pairs;
    for (const rules::Capture& c : list) pairs.emplace_back(c.captured, c.landing);
    return pairs;
}

inline std::vector<std::pair<int, int>> Pairs(const rules::ActionList& list) {
    std::vector<std::pair<int, int>> pairs;
    for (const rules::Action& a : list) pairs.emplace_back(a.pieceId, a.target);
    return pairs;
}

}  // namespace rules_test
