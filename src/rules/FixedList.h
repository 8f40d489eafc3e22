#pragma once

#include <array>
#include <cassert>

namespace rules {

// A list whose capacity is fixed at compile time, so that move generation never allocates.
// The capacities used by the rules are proven bounds (at most eight directions per piece), so
// overflowing one is a programming error, caught by the assertion in debug builds.
template <typename T, int CAPACITY>
class FixedList {
public:
    static constexpr int Capacity() { return CAPACITY; }

    void Clear() { mSize = 0; }
    void PushBack(const T& value) {
        assert(mSize < CAPACITY);
        mItems[mSize++] = value;
    }

    int Size() const { return mSize; }
    bool Empty() const { return mSize == 0; }

    const T& operator[](int index) const { return mItems[index]; }
    T& operator[](int index) { return mItems[index]; }

    const T* begin() const { return mItems.data(); }
    const T* end() const { return mItems.data() + mSize; }
    T* begin() { return mItems.data(); }
    T* end() { return mItems.data() + mSize; }

    bool Contains(const T& value) const {
        for (int i = 0; i < mSize; ++i) {
            if (mItems[i] == value) return true;
        }
        return false;
    }

private:
    std::array<T, CAPACITY> mItems{};
    int mSize = 0;
};

}  // namespace rules
