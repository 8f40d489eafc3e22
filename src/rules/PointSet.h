#pragma once

// A set of board points as two 64-bit words: the 73-point board is the largest, so one set holds
// any board, and the common operations are a handful of instructions on both words.

#include <bit>
#include <cstdint>

namespace rules {

struct PointSet {
    uint64_t lo = 0;  // points 0 to 63
    uint64_t hi = 0;  // points 64 to 127

    static PointSet Of(int point) {
        PointSet set;
        set.Add(point);
        return set;
    }

    bool Has(int point) const {
        uint64_t word = point < 64 ? lo : hi;
        return ((word >> (point & 63)) & 1u) != 0;
    }
    void Add(int point) {
        if (point < 64)
            lo |= uint64_t{1} << point;
        else
            hi |= uint64_t{1} << (point - 64);
    }
    void Remove(int point) {
        if (point < 64)
            lo &= ~(uint64_t{1} << point);
        else
            hi &= ~(uint64_t{1} << (point - 64));
    }
    bool Any() const { return (lo | hi) != 0; }
    bool Empty() const { return (lo | hi) == 0; }
    int Count() const { return std::popcount(lo) + std::popcount(hi); }
    // Removes and returns the lowest point; the set must not be empty.
    int PopLowest() {
        if (lo != 0) {
            int point = std::countr_zero(lo);
            lo &= lo - 1;
            return point;
        }
        int point = 64 + std::countr_zero(hi);
        hi &= hi - 1;
        return point;
    }

    PointSet operator&(const PointSet& o) const { return {lo & o.lo, hi & o.hi}; }
    PointSet operator|(const PointSet& o) const { return {lo | o.lo, hi | o.hi}; }
    PointSet operator^(const PointSet& o) const { return {lo ^ o.lo, hi ^ o.hi}; }
    PointSet operator~() const { return {~lo, ~hi}; }
    PointSet& operator&=(const PointSet& o) {
        lo &= o.lo;
        hi &= o.hi;
        return *this;
    }
    PointSet& operator|=(const PointSet& o) {
        lo |= o.lo;
        hi |= o.hi;
        return *this;
    }
    bool operator==(const PointSet&) const = default;
};

}  // namespace rules
