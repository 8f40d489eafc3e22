#pragma once

#include <algorithm>
#include <vector>

#include "rules/BoardTables.h"

// Points to set up positions with: pieces placed two links apart cannot reach each other.

// Whether q lies within two links of p.
inline bool WithinTwo(const rules::NeighbourTable& t, int p, int q) {
    if (p == q) return true;
    for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
        int m = t.Neighbour(p, d);
        if (m == q) return true;
        for (int e = 0; m >= 0 && e < rules::DIRECTION_COUNT; ++e)
            if (t.Neighbour(m, e) == q) return true;
    }
    return false;
}

inline bool NearAny(const rules::NeighbourTable& t, const std::vector<int>& used, int p) {
    return std::any_of(used.begin(), used.end(), [&](int u) { return WithinTwo(t, u, p); });
}

// The highest-numbered point more than two links from all of `used`; -1 if there is none.
inline int FarFrom(int variant, const std::vector<int>& used) {
    const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
    for (int p = t.pointCount - 1; p >= 0; --p)
        if (!NearAny(t, used, p)) return p;
    return -1;
}
