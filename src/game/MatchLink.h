#pragma once

#include <string>

namespace game {

// What the turn engine needs of a multiplayer match: which seat this device plays, and where to
// announce its own moves. The multiplayer layer installs one on the GameController.
class MatchLink {
public:
    virtual ~MatchLink() = default;
    // The local participant's selected seat, 0 when there is no local participant.
    virtual int LocalSeat() const = 0;
    virtual void MovePiece(int playerId, int pieceId, int position) = 0;
    virtual void ForfeiturePiece(int playerId, int pieceId, int position) = 0;
    virtual void ResetReadyToPlay() = 0;
    // The match part of the diagnostic text (state, participants), without a leading separator.
    virtual std::string DiagnosticText() const = 0;
};

}  // namespace game
