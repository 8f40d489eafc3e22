/*
 * Plays the game one action at a time on a Position and counts the action sequences that can
 * follow. Apply checks an action, changes the board, then either keeps the turn by setting
 * mMandatoryPieceId or hands over through NextPlayer, which clears it. Seats that run out of
 * pieces gather in mFinished, and once at most one seat is available, or none can act, mOver is
 * set. From then on the action queries come back empty and Apply rejects. Perft walks the tree on
 * copies, leaving its argument untouched.
 */
#include "rules/Game.h"

#include "rules/PerftSets.h"

namespace rules {

Game Game::Start(int variant, SeatMask playing, const RuleOptions& options, SkipList* skipped) {
    Game game;
    game.mPosition = Position::Start(variant, playing);
    game.mOptions = options;
    game.NextPlayer(skipped);
    return game;
}

Game::Game(const Position& position, SeatMask finished, int mandatoryPieceId, const RuleOptions& options)
    : mPosition(position), mOptions(options), mFinished(finished & AllSeats(position.SeatCount())) {
    // A playing seat without pieces has lost them all, which is what finished means.
    for (int seat = 1; seat <= mPosition.SeatCount(); ++seat) {
        if (mPosition.IsPlaying(seat) && mPosition.ActivePieceCount(seat) == 0) mFinished |= SeatBit(seat);
    }
    int seat = mPosition.CurrentSeat();
    // A piece that cannot capture must not stay mandatory: the seat would be held to captures that
    // do not exist, with every step refused.
    if (mandatoryPieceId != 0 && CanCapture(mPosition, seat, mandatoryPieceId))
        mMandatoryPieceId = mandatoryPieceId;
    if (SeatMaskCount(AvailableSeats()) <= 1) {
        mOver = true;
        return;
    }
    // The seat is validated first, so that SeatBit and IsAnyMovePossible are not asked about a
    // seat such as 0.
    bool canAct = mPosition.IsValidSeat(seat) && (AvailableSeats() & SeatBit(seat)) != 0 &&
                  IsAnyMovePossible(mPosition, seat);
    if (!canAct) NextPlayer(nullptr);
}

int Game::Winner() const {
    if (!mOver) return 0;
    SeatMask left = AvailableSeats();
    // No seat left gives 0 here, as does a blocked game, where two or more seats remain.
    if (SeatMaskCount(left) != 1) return 0;
    for (int seat = 1; seat <= mPosition.SeatCount(); ++seat) {
        if (left & SeatBit(seat)) return seat;
    }
    return 0;
}

void Game::GetActions(ActionList& out) const {
    if (mOver) {
        out.Clear();
        return;
    }
    rules::GetActions(mPosition, mPosition.CurrentSeat(), mMandatoryPieceId, out);
}

void Game::GetCaptureActions(ActionList& out) const {
    if (mOver) {
        out.Clear();
        return;
    }
    rules::GetCaptureActions(mPosition, mPosition.CurrentSeat(), mMandatoryPieceId, out);
}

int Game::CountActions() const {
    return mOver ? 0 : rules::CountActions(mPosition, mPosition.CurrentSeat(), mMandatoryPieceId);
}

// The current seat changes only once a seat that can act is found, so a game that ends here keeps
// the last mover as its current seat. If the turn order gives 2, then 3, and seat 2 is blocked,
// `skipped` holds 2 and seat 3 moves.
void Game::NextPlayer(SkipList* skipped) {
    mMandatoryPieceId = 0;
    if (skipped) skipped->Clear();
    SeatMask available = AvailableSeats();
    if (SeatMaskCount(available) <= 1) {
        mOver = true;
        return;
    }
    int seat = mPosition.CurrentSeat();
    bool checkedBlocked = false;
    // Every turn order reaches each available seat within one round, so two rounds are plenty.
    for (int tries = 0; tries < 2 * MAX_SEATS; ++tries) {
        seat = GetNextPlayer(mOptions.alternation, seat, mPosition.SeatCount(), mPosition.PlayingSeats(),
                             mFinished);
        if (seat == 0) break;
        if ((available & SeatBit(seat)) && IsAnyMovePossible(mPosition, seat)) {
            mPosition.SetCurrentSeat(seat);
            return;
        }
        // Before passing anyone over, make sure somebody can act at all; otherwise the game is
        // blocked and passing the turn round would never end.
        if (!checkedBlocked) {
            // Once is enough, since the board does not change inside this loop.
            checkedBlocked = true;
            bool anyone = false;
            for (int other = 1; other <= mPosition.SeatCount() && !anyone; ++other) {
                anyone = (available & SeatBit(other)) && IsAnyMovePossible(mPosition, other);
            }
            if (!anyone) break;
        }
        // At most one entry per try, so the 2 * MAX_SEATS capacity of SkipList cannot overflow.
        if (skipped && (available & SeatBit(seat))) skipped->PushBack(static_cast<int8_t>(seat));
    }
    // Nobody received the turn, so no seat counts as passed over.
    if (skipped) skipped->Clear();
    mOver = true;
}

void Game::OnSeatEmptied(int seat, ActionResult& result) {
    mFinished |= SeatBit(seat);
    result.finishedSeat = seat;
    if (SeatMaskCount(AvailableSeats()) <= 1) mOver = true;
}

ActionResult Game::Apply(Action action, SkipList* skipped) {
    ActionResult result;
    if (skipped) skipped->Clear();
    if (mOver) return result;
    int seat = mPosition.CurrentSeat();
    int id = action.pieceId;
    int target = action.target;
    // Every rejection comes before the first change to the board, which is what lets
    // ActionKind::None mean that nothing changed.
    if (!mPosition.IsActive(seat, id) || !mPosition.IsPlaying(seat)) return result;
    if (mMandatoryPieceId != 0 && id != mMandatoryPieceId) return result;
    if (!mPosition.Table().Contains(target) || !mPosition.IsFree(target)) return result;

    int captured = FindCapturedPoint(mPosition, seat, id, target);
    if (captured != NO_POINT) {
        int victimSeat = mPosition.OccupantSeat(captured);
        if (victimSeat == 0) return result;  // cannot happen: a captured point holds a piece
        mPosition.RemovePiece(victimSeat, mPosition.OccupantPieceId(captured));
        mPosition.MovePieceTo(seat, id, target);
        result.kind = ActionKind::Capture;
        result.captured = captured;
        result.capturedSeat = victimSeat;
        if (mPosition.ActivePieceCount(victimSeat) == 0) {
            OnSeatEmptied(victimSeat, result);
            if (mOver) return result;
        }
        // Asked after the removal and the move, because the answer depends on the new point and on
        // the board without the captured piece.
        if (mOptions.multipleCapture && CanCapture(mPosition, seat, id)) {
            mMandatoryPieceId = id;
            result.turnKept = true;
            return result;
        }
        NextPlayer(skipped);
        return result;
    }

    if (mMandatoryPieceId != 0) return result;  // a further capture offers no steps
    if (mOptions.forfeiture) {
        int forfeited = GetPieceWhichCanCapture(mPosition, seat);
        if (forfeited != 0) {
            result.kind = ActionKind::Forfeit;
            result.forfeitedPieceId = forfeited;
            // The landing has to be worked out while the piece is still on the board, hence before
            // RemovePiece. The chosen target plays no further part.
            result.forfeitLanding = GetForfeitureLanding(mPosition, seat, forfeited);
            mPosition.RemovePiece(seat, forfeited);
            if (mPosition.ActivePieceCount(seat) == 0) {
                OnSeatEmptied(seat, result);
                // With three seats available, losing one leaves two, so play goes on and the turn
                // still has to pass.
                if (mOver) return result;
            }
            NextPlayer(skipped);
            return result;
        }
    }
    mPosition.MovePieceTo(seat, id, target);
    result.kind = ActionKind::Step;
    NextPlayer(skipped);
    return result;
}

namespace {

// Adds the actions available at `ply` to counts[ply + 1]. With depth 3, plies 0 and 1 list and
// play their actions, and ply 2 only counts them into counts[3].
void PerftRecurse(const Game& game, int ply, int depth, PerftResult& result) {
    if (ply + 1 == depth) {
        // The last level is counted from the sets, neither listed nor played.
        result.counts[ply + 1] += static_cast<uint64_t>(game.CountActions());
        return;
    }
    ActionList actions;
    game.GetActions(actions);
    result.counts[ply + 1] += static_cast<uint64_t>(actions.Size());
    for (const Action& action : actions) {
        Game child = game;
        child.Apply(action);
        PerftRecurse(child, ply + 1, depth, result);
    }
}

}  // namespace

PerftResult Perft(const Game& game, int depth) {
    PerftResult result;
    depth = depth < 0 ? 0 : depth > MAX_PERFT_DEPTH ? MAX_PERFT_DEPTH : depth;
    result.counts[0] = 1;
    // Depth 0 must stay out of PerftRecurse, whose stopping test ply + 1 == depth would never
    // hold. The recursion adds to the counts, so it relies on them still being zero when
    // PerftBySets returns false.
    if (depth > 0 && !PerftBySets(game, depth, result)) PerftRecurse(game, 0, depth, result);
    for (int k = 1; k <= depth; ++k) result.nodes += result.counts[k];
    return result;
}

}  // namespace rules
