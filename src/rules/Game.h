#pragma once

// The turn engine as a value type: a Position plus whose turn it is, which seats have finished,
// whether a piece must capture again, and the rule options. It plays one action at a time exactly
// as the game's GameController and Player do, without animations, and serves perft, self-play
// checks and any search. Copying it is cheap and nothing allocates.
//
// An action (see MoveGen.h) is one choice of the seat to move, a distinct (piece id, target point)
// pair from its step targets and landing points; during a further capture only the capturing
// piece's landings. Applying it:
// - Target is a landing point: a capture. The captured piece is removed; a seat that so loses its
//   last piece is finished, and when at most one seat is left playing and not finished the game is
//   over with that seat as winner. Otherwise, with multiple capture on and the same piece able to
//   capture again from its landing point, the turn stays with it (it must capture again: only its
//   landings are offered). Otherwise the turn passes.
// - Otherwise a step. With forfeiture on and some piece of the seat able to capture, the step is not
//   made: the first such piece in id order (maybe the one chosen) is forfeited, that is removed,
//   and the turn passes. A seat that so loses its last piece is finished, and the game can end as
//   after a capture. Without forfeiture (or without any capture) the piece steps and the turn
//   passes. A step never keeps the turn, even when the piece could capture from its new point.
// Passing the turn: seats are taken in the turn order (TurnOrder.h) among the seats that play and
// have not finished; seats without a legal action are passed over. When none of them has a legal
// action, the game is over without a winner (a blocked game, Winner() is 0), instead of passing
// the turn round for ever.

#include "rules/MoveGen.h"
#include "rules/TurnOrder.h"

namespace rules {

struct RuleOptions {
    int alternation = ALTERNATION_ASCENDING;  // PlayersTurnAlternation
    bool multipleCapture = true;              // MultiplePieceCaptureAllowed
    bool forfeiture = false;                  // PassingPiecesCaptureForfeiture
    bool operator==(const RuleOptions&) const = default;
};

enum class ActionKind : uint8_t {
    None,  // rejected: the game is over, or the action is impossible; nothing changed
    Step,
    Capture,
    Forfeit,  // a step chosen while a capture was possible, with forfeiture on
};

struct ActionResult {
    ActionKind kind = ActionKind::None;
    int captured = NO_POINT;        // Capture: the point of the captured piece
    int capturedSeat = 0;           // Capture: its seat
    int forfeitedPieceId = 0;       // Forfeit: the forfeited piece of the moving seat
    int forfeitLanding = NO_POINT;  // Forfeit: where that piece would have landed (its slide)
    int finishedSeat = 0;           // a seat that lost its last piece by this action, else 0
    bool turnKept = false;          // Capture: the same piece must capture again
};

// Seats passed over while the turn passed, in the order they were tried.
using SkipList = FixedList<int8_t, 2 * MAX_SEATS>;

class Game {
public:
    Game() = default;
    // The start of `variant` with the seats in `playing` taking part; the first turn has been
    // given (seats without a legal action passed over, reported in `skipped` if given).
    static Game Start(int variant, SeatMask playing, const RuleOptions& options, SkipList* skipped = nullptr);
    // Any state: `position` with its current seat, the finished seats and the piece that must
    // capture again (0 for a free choice). The state is settled as the game would leave it: a
    // playing seat without active pieces counts as finished; over when at most one seat is left
    // playing and not finished; a must-capture piece that cannot capture is dropped; when the
    // current seat cannot act (0, finished, not playing, or without a legal action) the turn passes.
    Game(const Position& position, SeatMask finished, int mandatoryPieceId, const RuleOptions& options);

    const Position& GetPosition() const { return mPosition; }
    const RuleOptions& Options() const { return mOptions; }
    int CurrentSeat() const { return mPosition.CurrentSeat(); }
    // The piece id that must capture again, or 0.
    int MandatoryPieceId() const { return mMandatoryPieceId; }
    SeatMask FinishedSeats() const { return mFinished; }
    // Seats that play and have not finished.
    SeatMask AvailableSeats() const { return mPosition.PlayingSeats() & ~mFinished; }
    bool IsOver() const { return mOver; }
    // When over: the one seat left playing and not finished, or 0 for a blocked game.
    int Winner() const;

    // The legal actions of the seat to move; empty once the game is over.
    void GetActions(ActionList& out) const;
    // Only the captures among the legal actions.
    void GetCaptureActions(ActionList& out) const;
    // How many actions GetActions would list, without listing them.
    int CountActions() const;
    // Plays an action of the seat to move (see the top of this file). An action that is not legal
    // is still played when it makes sense, as the game does for a remote seat's announced move: a
    // target that is no landing point but free is stepped to. A target off the board or taken, an
    // inactive or unknown piece, a step during a further capture, or a finished game give
    // ActionKind::None and change nothing. Seats passed over afterwards go into `skipped`.
    ActionResult Apply(Action action, SkipList* skipped = nullptr);

    bool operator==(const Game& other) const = default;

private:
    // Gives the turn to the next seat that can act, or ends the game.
    void NextPlayer(SkipList* skipped);
    // A seat lost its last piece; ends the game when at most one seat is left.
    void OnSeatEmptied(int seat, ActionResult& result);

    Position mPosition;
    RuleOptions mOptions;
    SeatMask mFinished = 0;
    int mMandatoryPieceId = 0;
    bool mOver = false;
};

// Perft: the number of action sequences of each length from a state.
inline constexpr int MAX_PERFT_DEPTH = 20;
struct PerftResult {
    // counts[k] for k = 1 ... depth: the sequences of exactly k actions; counts[0] is 1.
    uint64_t counts[MAX_PERFT_DEPTH + 1] = {};
    // The sum of counts[1 ... depth]: every node of the tree below the root.
    uint64_t nodes = 0;
};
// `depth` is clamped to 0 ... MAX_PERFT_DEPTH.
PerftResult Perft(const Game& game, int depth);

}  // namespace rules
