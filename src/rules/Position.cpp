/*
 * Keeps a board state in two forms that must agree: mPoints, which records where each piece
 * stands, and the point sets, which hold just the pieces of playing seats for quick tests.
 * SetPlaying and PlacePiece update both together and check for clashes before they write, so a
 * refused call leaves the state as it was. Start builds a position through these same two calls,
 * and the lookups scan mPoints when they need a piece id or must see a seat that does not play.
 */
#include "rules/Position.h"

#include <bit>

namespace rules {

int SeatMaskCount(SeatMask seats) {
    return std::popcount(seats);
}

Position::Position() : mTable(&PossibleMoves()), mMasks(&MasksOf(PossibleMoves())) {
    for (auto& seat : mPoints) seat.fill(static_cast<int8_t>(NO_POINT));
}

Position::Position(const NeighbourTable& table, int seatCount, int pieceCount)
    : mTable(&table), mMasks(&MasksOf(table)) {
    // Both counts later bound loops and indices into fixed arrays, so a negative count becomes 0
    // and one that is too large becomes the array's maximum.
    mSeatCount = static_cast<int8_t>(seatCount < 0 ? 0 : seatCount > MAX_SEATS ? MAX_SEATS : seatCount);
    mPieceCount = static_cast<int8_t>(pieceCount < 0 ? 0 : pieceCount > MAX_PIECES ? MAX_PIECES : pieceCount);
    for (auto& seat : mPoints) seat.fill(static_cast<int8_t>(NO_POINT));
}

Position Position::Start(int variant, SeatMask playing) {
    const InitLayout& layout = GetInitPositions(variant);
    Position position(GetPossibleMoves(variant), layout.seatCount, layout.pieceCount);
    for (int seat = 1; seat <= layout.seatCount; ++seat) {
        position.SetPlaying(seat, (playing & SeatBit(seat)) != 0);
        for (int id = 1; id <= layout.pieceCount; ++id) position.PlacePiece(seat, id, layout.Point(seat, id));
    }
    return position;
}

bool Position::SetPlaying(int seat, bool playing) {
    if (!IsValidSeat(seat)) return false;
    if (playing == IsPlaying(seat)) return true;
    const auto& points = mPoints[seat - 1];
    if (playing) {
        // The whole seat is checked before the first Add, since a clash found halfway would leave
        // some of its pieces in the sets.
        for (int i = 0; i < mPieceCount; ++i) {
            if (points[i] != NO_POINT && mOccupied.Has(points[i])) return false;
        }
        for (int i = 0; i < mPieceCount; ++i) {
            if (points[i] != NO_POINT) mSeatPoints[seat - 1].Add(points[i]);
        }
        mOccupied |= mSeatPoints[seat - 1];
        mPlaying = static_cast<uint8_t>(mPlaying | SeatBit(seat));
    } else {
        // Playing seats never share a point, so clearing this seat's bits frees nobody else's.
        // mPoints stays filled, which lets the seat join again later.
        mOccupied = mOccupied & ~mSeatPoints[seat - 1];
        mSeatPoints[seat - 1] = PointSet{};
        mPlaying = static_cast<uint8_t>(mPlaying & ~SeatBit(seat));
    }
    return true;
}

int Position::OccupantPieceId(int point) const {
    int seat = OccupantSeat(point);
    if (seat == 0) return 0;
    for (int i = 0; i < mPieceCount; ++i)
        if (mPoints[seat - 1][i] == point) return i + 1;
    return 0;
}

// Reads mPoints because the sets are empty for a seat that does not play. NO_POINT is turned away
// first, or an inactive piece would match it.
bool Position::HasPieceOnPosition(int seat, int point) const {
    if (!IsValidSeat(seat) || point == NO_POINT) return false;
    for (int i = 0; i < mPieceCount; ++i) {
        if (mPoints[seat - 1][i] == point) return true;
    }
    return false;
}

bool Position::PlacePiece(int seat, int pieceId, int point) {
    if (!IsValidPiece(seat, pieceId)) return false;
    if (point != NO_POINT && !mTable->Contains(point)) return false;
    int8_t& at = mPoints[seat - 1][pieceId - 1];
    // Must come before the occupancy test, which would find the piece itself on the point and
    // refuse.
    if (point == at) return true;
    bool playing = IsPlaying(seat);
    if (point != NO_POINT) {
        if (playing && mOccupied.Has(point)) return false;
        // A seat that does not play keeps no occupancy, but it must still not stack its own pieces,
        // or it could not join later.
        if (!playing && HasPieceOnPosition(seat, point)) return false;
    }
    // The old point is released before the new one is taken; a plain move lowers the active count
    // here and raises it again below.
    if (at != NO_POINT) {
        if (playing) {
            mOccupied.Remove(at);
            mSeatPoints[seat - 1].Remove(at);
        }
        --mActiveCount[seat - 1];
    }
    at = static_cast<int8_t>(point);
    if (point != NO_POINT) {
        if (playing) {
            mOccupied.Add(point);
            mSeatPoints[seat - 1].Add(point);
        }
        ++mActiveCount[seat - 1];
    }
    return true;
}

bool Position::operator==(const Position& other) const {
    // The occupancy and counts follow from the rest.
    return mTable == other.mTable && mSeatCount == other.mSeatCount && mPieceCount == other.mPieceCount &&
           mCurrentSeat == other.mCurrentSeat && mPlaying == other.mPlaying && mPoints == other.mPoints;
}

}  // namespace rules
