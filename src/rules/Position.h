#pragma once

// A compact, copyable snapshot of a game: which seats play, where every piece stands and whose
// turn it is. It knows nothing of the engine; the game's Player fills one from its pieces' current
// state before asking a rule question (see MoveGen.h), and perft copies it freely.
//
// Filling one from the scene, in either order per seat:
//   rules::Position position(rules::GetPossibleMoves(variant), seatCount, piecesPerSeat);
//   position.SetPlaying(seat, player.isPlaying);
//   position.PlacePiece(seat, piece.id, piece.active ? piece.position : rules::NO_POINT);
//   position.SetCurrentSeat(currentPlayerId);
// Only active pieces of playing seats occupy points; at most one may stand on a point.

#include <array>
#include <cstdint>

#include "rules/BoardMasks.h"
#include "rules/BoardTables.h"
#include "rules/PointSet.h"

namespace rules {

// A set of seats: bit (seat - 1) for seat 1 to 4.
using SeatMask = unsigned;
constexpr SeatMask SeatBit(int seat) {
    return 1u << (seat - 1);
}
constexpr SeatMask AllSeats(int seatCount) {
    return (1u << seatCount) - 1u;
}
int SeatMaskCount(SeatMask seats);

class Position {
public:
    // An empty 37-point board without seats; only useful as a value to assign to.
    Position();
    // An empty board of the given table with `seatCount` seats of `pieceCount` pieces, every
    // piece inactive, no seat playing, nobody's turn.
    Position(const NeighbourTable& table, int seatCount, int pieceCount);
    // The start of `variant` (table and layout chosen with the usual fall-through): every piece on
    // its starting point and the seats in `playing` taking part (others are ignored by the rules).
    // Nobody's turn yet: CurrentSeat() is 0.
    static Position Start(int variant, SeatMask playing);

    const NeighbourTable& Table() const { return *mTable; }
    const BoardMasks& Masks() const { return *mMasks; }
    int SeatCount() const { return mSeatCount; }
    int PieceCount() const { return mPieceCount; }
    bool IsValidSeat(int seat) const { return seat >= 1 && seat <= mSeatCount; }
    bool IsValidPiece(int seat, int pieceId) const {
        return IsValidSeat(seat) && pieceId >= 1 && pieceId <= mPieceCount;
    }

    // Seats that take part. The pieces of a seat that does not play are kept but are neither
    // obstacles nor prey, and such a seat has no moves.
    bool IsPlaying(int seat) const { return IsValidSeat(seat) && (mPlaying & SeatBit(seat)) != 0; }
    SeatMask PlayingSeats() const { return mPlaying; }
    // Returns false, changing nothing, when an active piece of the seat stands on a point that a
    // playing seat already occupies, or when the seat is out of range.
    bool SetPlaying(int seat, bool playing);

    // The point of a piece, or NO_POINT when it is inactive (captured or forfeited) or unknown.
    int PiecePoint(int seat, int pieceId) const {
        return IsValidPiece(seat, pieceId) ? mPoints[seat - 1][pieceId - 1] : NO_POINT;
    }
    bool IsActive(int seat, int pieceId) const { return PiecePoint(seat, pieceId) != NO_POINT; }
    int ActivePieceCount(int seat) const { return IsValidSeat(seat) ? mActiveCount[seat - 1] : 0; }
    // An active piece of this seat stands on the point (whether the seat plays or not).
    bool HasPieceOnPosition(int seat, int point) const;

    // Puts a piece on a point, or makes it inactive with NO_POINT. Returns false, changing
    // nothing, for an unknown piece or point, or a point that another active piece of a playing
    // seat holds (only checked when the piece's own seat plays).
    bool PlacePiece(int seat, int pieceId, int point);

    // Which piece of a playing seat stands on a point: its seat and id, 0 for a free point.
    int OccupantSeat(int point) const { return mTable->Contains(point) ? OccupantSeatAt(point) : 0; }
    int OccupantPieceId(int point) const;
    // Unchecked: `point` must be on the board.
    bool IsFree(int point) const { return !mOccupied.Has(point); }
    int OccupantSeatAt(int point) const {
        if (!mOccupied.Has(point)) return 0;
        for (int seat = 1; seat < mSeatCount; ++seat)
            if (mSeatPoints[seat - 1].Has(point)) return seat;
        return mSeatCount;
    }

    // The points held by active pieces of playing seats, all together and per seat (empty for a seat
    // that does not play). Unchecked: `seat` must be valid.
    const PointSet& Occupied() const { return mOccupied; }
    const PointSet& SeatPoints(int seat) const { return mSeatPoints[seat - 1]; }

    int CurrentSeat() const { return mCurrentSeat; }
    void SetCurrentSeat(int seat) { mCurrentSeat = static_cast<int8_t>(seat); }

    // Unchecked updates for the move generator's callers, who pass legal moves only: moving an
    // active piece of a playing seat to a free point, and removing an active piece.
    void MovePieceTo(int seat, int pieceId, int point) {
        int8_t& from = mPoints[seat - 1][pieceId - 1];
        PointSet change = PointSet::Of(from) | PointSet::Of(point);
        mOccupied = mOccupied ^ change;
        mSeatPoints[seat - 1] = mSeatPoints[seat - 1] ^ change;
        from = static_cast<int8_t>(point);
    }
    void RemovePiece(int seat, int pieceId) {
        int8_t& at = mPoints[seat - 1][pieceId - 1];
        if (IsPlaying(seat)) {
            mOccupied.Remove(at);
            mSeatPoints[seat - 1].Remove(at);
        }
        at = NO_POINT;
        --mActiveCount[seat - 1];
    }

    bool operator==(const Position& other) const;

private:
    const NeighbourTable* mTable;
    const BoardMasks* mMasks;
    PointSet mOccupied;
    std::array<PointSet, MAX_SEATS> mSeatPoints{};
    int8_t mSeatCount = 0;
    int8_t mPieceCount = 0;
    int8_t mCurrentSeat = 0;
    uint8_t mPlaying = 0;
    std::array<uint8_t, MAX_SEATS> mActiveCount{};
    std::array<std::array<int8_t, MAX_PIECES>, MAX_SEATS> mPoints{};
};

}  // namespace rules
