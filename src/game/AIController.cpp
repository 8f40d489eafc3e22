/*
 * Plays the computer's turns. AI starts a search for the seat and the coroutine AIMove; after the
 * pause, and once the search is done, AIMovePiece makes the searched action or, failing that, asks
 * the policy for a move. The search runs on a worker thread over its own copy of the game and
 * history, while scene objects are read and changed outside it. StopThinking joins that thread
 * before the data it uses goes away, so it has to run before a new search and before destruction.
 */
#include "game/AIController.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "services/Error.h"
#include "services/Prefs.h"

namespace game {

namespace {
// The pieces the seat may move now: only the mandatory one during a further capture.
std::vector<const Piece*> Candidates(const Player& seat, const GameController& game) {
    // Keeps the order of seat.pieces, on which RuleAiPolicy's choice of the first capable piece
    // rests. The pointers are borrowed from the seat.
    std::vector<const Piece*> out;
    for (const Piece* p : seat.pieces) {
        if (!p || !p->active) continue;
        if (game.mustCapturePiece() && p->id != game.MandatoryPieceId()) continue;
        out.push_back(p);
    }
    return out;
}

// An index below n. With one entry or none it draws nothing, so a forced choice does not advance
// the random sequence.
int Draw(engine::Random& rng, size_t n) { return n > 1 ? rng.Range(0, static_cast<int>(n)) : 0; }
}  // namespace

// The first piece that can capture ends the search, and steps gathered from earlier pieces are
// dropped. Without a capture the draw is over steps, not pieces: a piece with three steps is
// picked three times as often as one with a single step.
bool RuleAiPolicy::Choose(const Player& seat, const GameController& game, engine::Random& rng, AiMove& out) {
    std::vector<AiMove> steps;
    for (const Piece* p : Candidates(seat, game)) {
        std::vector<rules::Capture> captures = seat.GetCapturePositions(*p);
        if (!captures.empty()) {
            const rules::Capture& c = captures[static_cast<size_t>(Draw(rng, captures.size()))];
            out = {p->id, c.landing};
            return true;
        }
        for (int target : seat.GetMovePositions(*p)) steps.push_back({p->id, target});
    }
    if (steps.empty()) return false;
    out = steps[static_cast<size_t>(Draw(rng, steps.size()))];
    return true;
}

bool RandomAiPolicy::Choose(const Player& seat, const GameController& game, engine::Random& rng, AiMove& out) {
    std::vector<AiMove> all;
    for (const Piece* p : Candidates(seat, game)) {
        if (game.mustCapturePiece()) {
            for (const rules::Capture& c : seat.GetCapturePositions(*p)) all.push_back({p->id, c.landing});
        } else {
            for (int target : seat.GetAllPossiblePositions(*p)) {
                bool seen = false;
                // A target listed twice for one piece would otherwise be drawn twice as often.
                for (const AiMove& m : all) seen |= m.pieceId == p->id && m.target == target;
                if (!seen) all.push_back({p->id, target});
            }
        }
    }
    if (all.empty()) return false;
    out = all[static_cast<size_t>(Draw(rng, all.size()))];
    return true;
}

// One search on the worker thread. The thread writes `result` and then sets `done`; the main
// thread reads `result` only after it has seen `done` (or after the join).
struct AIController::Thought {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    // Filled before the thread starts; the main thread does not touch it afterwards.
    rules::Game game;
    std::vector<uint64_t> history;  // the worker's own copy
    rules::SearchResult result;
};

// Constructor and destructor are defined here because unique_ptr can delete a Thought only where
// the type is complete.
AIController::AIController() = default;
// Destroying a std::thread that is still joinable ends the program, and the worker also uses
// mSearcher, so it is joined before any member goes.
AIController::~AIController() { StopThinking(); }

AIController* AIController::Instance() { return engine::InstanceOf<AIController>(); }
void AIController::Awake() { GetWorld().SetInstance(this); }
void AIController::OnDestroy() {
    StopThinking();
    GetWorld().ClearInstance(this);
}

// False both when there is no search and when a finished one still waits to be played.
bool AIController::IsThinking() const { return mThinking && !mThinking->done.load(); }

// Slot 0 of the array stays unused, so seats index it directly.
void AIController::SetSeatLevel(int seat, rules::AiLevel level) {
    if (seat >= 1 && seat <= rules::MAX_SEATS) mSeatLevels[static_cast<size_t>(seat)] = rules::AiLevelFromInt(static_cast<int>(level));
}

rules::AiLevel AIController::SeatLevel(int seat) const {
    return seat >= 1 && seat <= rules::MAX_SEATS ? mSeatLevels[static_cast<size_t>(seat)] : rules::AiLevel::Classic;
}

std::string AIController::SeatLevelKey(int seatCount, int seat) {
    return "game_setup_" + std::to_string(seatCount) + "_player_" + std::to_string(seat) + "_ai_level";
}

rules::AiLevel AIController::LoadSeatLevel(int seatCount, int seat) {
    return rules::AiLevelFromInt(services::Prefs::Load(SeatLevelKey(seatCount, seat), 0));
}

void AIController::StoreSeatLevel(int seatCount, int seat, rules::AiLevel level) {
    services::Prefs::Save(SeatLevelKey(seatCount, seat), static_cast<int>(rules::AiLevelFromInt(static_cast<int>(level))));
}

rules::AiLevel AIController::NextLevel(rules::AiLevel level) {
    return rules::AiLevelFromInt((static_cast<int>(level) + 1) % rules::AI_LEVEL_COUNT);
}

// The result of StartThinking is not needed: without a search AIMove waits only for the pause and
// the policy decides.
void AIController::AI() {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->AIMoveEnabled()) {
        services::Error("AIController", "AI", "ai-move-not-enabled");
        return;
    }
    StartThinking();
    StartCoroutine(AIMove(true));
}

// The wait also ends when mThinking is gone, so a search stopped meanwhile cannot leave the
// coroutine waiting for ever.
engine::Routine AIController::AIMove(bool delayed) {
    if (delayed) co_await engine::Wait::Seconds(GameController::AI_DELAY * GameSettings::DurationScale(true));
    // A level that searches may need longer than the pause; the frames go on meanwhile.
    if (mThinking) co_await engine::Wait::Until([this] { return !mThinking || mThinking->done.load(); });
    if (!AIMovePiece()) services::Error("AIController", "AIMove", "no-move-possible");
}

namespace {

// The scene's game as the rules core sees it: the pieces, the seat to move, the finished seats,
// the piece that must capture again and the rule options.
bool ReadGame(const GameController& gc, rules::Game& out) {
    Board* board = Board::Instance();
    if (!board || gc.currentPlayerId < 1 || gc.currentPlayerId > rules::MAX_SEATS) return false;
    rules::SeatMask finished = 0;
    for (int s = 1; s <= board->PlayersCount() && s <= rules::MAX_SEATS; ++s)
        if (Player* p = board->GetPlayer(s); p && p->hasFinished) finished |= rules::SeatBit(s);
    rules::RuleOptions options;
    options.alternation = gc.PlayersTurnAlternation == 1 || gc.PlayersTurnAlternation == 2 ? gc.PlayersTurnAlternation
                                                                                            : rules::ALTERNATION_OPPOSITE;
    options.multipleCapture = gc.MultiplePieceCaptureAllowed;
    options.forfeiture = gc.PassingPiecesCaptureForfeiture;
    // 0 stands for no mandatory piece.
    int mandatory = gc.mustCapturePiece() ? gc.MandatoryPieceId() : 0;
    out = rules::Game(board->Snapshot(gc.currentPlayerId), finished, mandatory, options);
    // The rebuilt game must agree with the scene on the seat to move and the mandatory piece;
    // otherwise a search would answer for another position.
    return !out.IsOver() && out.CurrentSeat() == gc.currentPlayerId && out.MandatoryPieceId() == mandatory;
}

double SettingNumber(const char* key, double fallback, double lo, double hi) {
    engine::World* world = engine::World::Current();
    std::string text = world ? world->Setting(key) : std::string();
    char* end = nullptr;
    double value = text.empty() ? fallback : std::strtod(text.c_str(), &end);
    // The whole text must be a number within the limits. With 0.05 to 30, "2.5" is taken, while
    // "2s", "50" and "nan" give the fallback.
    if (!text.empty() && (end == text.c_str() || *end != '\0' || !(value >= lo && value <= hi))) value = fallback;
    return value;
}

}  // namespace

bool AIController::StartThinking() {
    StopThinking();
    GameController* gc = GameController::Instance();
    if (!gc) return false;
    rules::AiLevel level = SeatLevel(gc->currentPlayerId);
    if (level == rules::AiLevel::Classic) return false;
    auto thinking = std::make_unique<Thought>();
    if (!ReadGame(*gc, thinking->game)) return false;
    // Within a game every turn of the computer comes at a later ply than the one before.
    if (gc->Ply() <= mHistoryPly) mHistory.clear();
    // A ply not above the last one means a new game: after a search at ply 37, one at ply 2 has
    // just cleared the history.
    mHistoryPly = gc->Ply();
    mHistory.push_back(rules::PositionKey(thinking->game));
    thinking->history = mHistory;
    double seconds = SettingNumber(SETTING_THINK_SECONDS, 1.0, 0.05, 30.0);
    // With fixed nodes the time is passed as 0 and the node count sets the limit, so a run does
    // not depend on the machine's speed.
    rules::SearchLimits limits =
        mFixedNodes != 0 ? rules::LimitsForLevel(level, 0.0, mFixedNodes, 0) : rules::LimitsForLevel(level, seconds, 0, 0);
    // Drawn here, on the calling thread, so the worker never touches the world's generator.
    limits.seed = static_cast<uint64_t>(GetWorld().Rng().Range(0, 1 << 30));
    if (!mSearcher) mSearcher = std::make_unique<rules::Searcher>(18);
    // Moving the unique_ptr into mThinking below does not move the Thought itself, so this pointer
    // stays valid for the worker.
    Thought* t = thinking.get();
    rules::Searcher* searcher = mSearcher.get();
    thinking->thread = std::thread([t, searcher, limits]() mutable {
        limits.history = &t->history;
        t->result = searcher->Search(t->game, limits, &t->stop);
        t->done.store(true);
    });
    mThinking = std::move(thinking);
    return true;
}

// The order matters: ask the search to stop, wait for the thread, then free the flags and data it
// was using. The caller blocks until the search notices the flag.
void AIController::StopThinking() {
    if (!mThinking) return;
    mThinking->stop.store(true);
    if (mThinking->thread.joinable()) mThinking->thread.join();
    mThinking.reset();
}

// The searched action, made only if the scene still offers it to the seat; false leaves the move
// to the Classic rule.
bool AIController::MakeThoughtMove() {
    if (!mThinking) return false;
    // Waits for the search to end by its own limits if it is called before `done`; AIMove avoids
    // that by waiting first.
    if (mThinking->thread.joinable()) mThinking->thread.join();
    rules::SearchResult result = mThinking->result;
    mThinking.reset();
    GameController* gc = GameController::Instance();
    rules::Game now;
    // The scene is read again because it may have changed during the search; the action must be
    // legal in the game as it stands now.
    if (!gc || !result.found || !ReadGame(*gc, now)) return false;
    rules::ActionList legal;
    now.GetActions(legal);
    if (!legal.Contains(result.best)) return false;
    Player* seat = gc->CurrentPlayer();
    Piece* piece = seat ? seat->GetPieceById(result.best.pieceId) : nullptr;
    if (!piece) return false;
    // Applied to the rules copy only, to get the key of the position after the move; the scene
    // changes in MovePiece. Moves by the policy add no key.
    now.Apply(result.best);
    mHistory.push_back(rules::PositionKey(now));
    gc->MovePiece(*piece, result.best.target);
    return true;
}

// The policy covers a Classic seat as well as a search that found nothing or no longer fits. False
// means no seat, no policy or no move.
bool AIController::AIMovePiece() {
    if (MakeThoughtMove()) return true;
    GameController* gc = GameController::Instance();
    Player* seat = gc ? gc->CurrentPlayer() : nullptr;
    if (!seat || !mPolicy) return false;
    AiMove move;
    if (!mPolicy->Choose(*seat, *gc, GetWorld().Rng(), move)) return false;
    Piece* piece = seat->GetPieceById(move.pieceId);
    if (!piece) return false;
    gc->MovePiece(*piece, move.target);
    return true;
}

// Both are needed: dropping the search alone would satisfy AIMove's wait, and the coroutine would
// go on to make a policy move.
void AIController::Clear() {
    StopAllCoroutines();
    StopThinking();
}

}  // namespace game
