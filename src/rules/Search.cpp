/*
 * Picks an action for the seat to move, by tree search or by a simple random rule. Search deepens
 * one ply at a time: for each root action it copies the game, applies the action and calls
 * AlphaBeta, which recurses and hands over to Quiesce at the horizon. Scores are kept from the
 * searching side's view throughout, so a node maximises or minimises by whose turn it is. The
 * table and the history outlive a search and steer Order, while the side, the limits and the abort
 * flag are set by Search before the first node is visited.
 */
#include "rules/Search.h"

#include <algorithm>
#include <cctype>

namespace rules {

namespace {

// Lies outside the win scores, yet still fits the int16_t that a table entry stores, whose top is
// 32767.
constexpr int INF = 30000;
// The ply is taken off a win, so one at ply 3 scores 19997 and beats one at ply 5 with 19995;
// losses mirror this, and the later loss is preferred.
constexpr int WIN = 20000;
// Scores beyond this are wins or losses at some distance.
constexpr int WIN_BOUND = WIN - 1000;
// Bounds the recursion of Quiesce: at this many captures past the horizon the static score is
// returned even if more captures remain.
constexpr int MAX_QUIESCENCE = 24;
constexpr uint8_t BOUND_EXACT = 1, BOUND_LOWER = 2, BOUND_UPPER = 3;

// Advances `state` and returns a scrambled copy of it, so successive calls yield a fixed sequence
// for a given start.
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// One random key per feature of a state, combined by XOR. The seed is fixed and the fill order
// matters: the same keys in each run keep position keys and node-limited searches repeatable. The
// arrays with one extra slot leave index 0 for "none", such as no piece that must capture.
struct Zobrist {
    uint64_t piece[MAX_SEATS][MAX_POINTS];
    uint64_t toMove[MAX_SEATS + 1];
    uint64_t root[MAX_SEATS + 1];
    uint64_t mandatory[MAX_PIECES + 1];
    uint64_t partner[MAX_SEATS + 1];
    Zobrist() {
        uint64_t state = 0x5EEDF00Dull;
        for (auto& seat : piece)
            for (uint64_t& key : seat) key = SplitMix(state);
        for (uint64_t& key : toMove) key = SplitMix(state);
        for (uint64_t& key : root) key = SplitMix(state);
        for (uint64_t& key : mandatory) key = SplitMix(state);
        for (uint64_t& key : partner) key = SplitMix(state);
    }
};

const Zobrist& Keys() {
    static const Zobrist keys;
    return keys;
}

}  // namespace

const char* AiLevelName(AiLevel level) {
    switch (level) {
        case AiLevel::Easy:
            return "Easy";
        case AiLevel::Medium:
            return "Medium";
        case AiLevel::Hard:
            return "Hard";
        default:
            return "Classic";
    }
}

// Both sides are lowered before comparing, so "HARD" and "3" give the same level. Spaces are not
// trimmed, and `level` is left alone on failure. The cast to unsigned char is needed because
// tolower is undefined for negative char values.
bool ParseAiLevel(const std::string& text, AiLevel& level) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < AI_LEVEL_COUNT; ++i) {
        std::string name = AiLevelName(static_cast<AiLevel>(i));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == name || lower == std::to_string(i)) {
            level = static_cast<AiLevel>(i);
            return true;
        }
    }
    return false;
}

AiLevel AiLevelFromInt(int value) {
    return value >= 0 && value < AI_LEVEL_COUNT ? static_cast<AiLevel>(value) : AiLevel::Classic;
}

// Pieces are hashed by seat and point, not by id, so two pieces of one seat that trade places give
// the same key. A captured piece simply contributes nothing. The loop empties a copy of the set,
// not the position's own.
uint64_t PositionKey(const Game& game) {
    const Zobrist& keys = Keys();
    const Position& position = game.GetPosition();
    uint64_t key = keys.toMove[game.CurrentSeat()] ^ keys.mandatory[game.MandatoryPieceId()];
    for (int seat = 1; seat <= position.SeatCount(); ++seat) {
        for (PointSet points = position.SeatPoints(seat); points.Any();)
            key ^= keys.piece[seat - 1][points.PopLowest()];
    }
    return key;
}

SearchLimits LimitsForLevel(AiLevel level, double hardSeconds, uint64_t hardNodes, uint64_t seed) {
    SearchLimits limits;
    limits.seed = seed;
    switch (level) {
        case AiLevel::Easy:
            // One move ahead, no look at the answers, and a fair amount of blur: it takes what is
            // offered and leaves pieces hanging now and then.
            limits.maxDepth = 1;
            limits.quiescence = false;
            limits.noise = 60;
            break;
        case AiLevel::Medium:
            limits.maxDepth = 2;
            limits.noise = 8;
            break;
        case AiLevel::Hard:
            // With both hardSeconds and hardNodes at 0, this depth is the one limit left.
            limits.maxDepth = 64;
            limits.maxSeconds = hardSeconds;
            limits.maxNodes = hardNodes;
            // Tuned in matches against Medium: keep making contact, since careful players that
            // keep apart never meet; when ahead, trade freely and close in on what is left, so a
            // won game is finished well before the move limit; mobility barely counts, as it
            // rewards the keeping apart.
            limits.weights.approach = 4;
            limits.weights.closeIn = 5;
            limits.weights.endingPieces = 2 * MAX_PIECES * MAX_SEATS;
            limits.weights.mobility = 1;
            limits.weights.trade = 800;
            break;
        default:
            // Classic is played by ChooseClassic; if these limits reach Search all the same, it
            // raises the depth to 1.
            limits.maxDepth = 0;
            break;
    }
    return limits;
}

Searcher::Searcher(int tableBits) {
    // The size is a power of two so that masking a key's low bits gives an index: 18 bits make
    // 262,144 entries and a mask of 0x3FFFF.
    tableBits = std::clamp(tableBits, 10, 26);
    mTable.resize(size_t{1} << tableBits);
    mMask = (uint64_t{1} << tableBits) - 1;
}

void Searcher::ClearTable() {
    std::fill(mTable.begin(), mTable.end(), Entry{});
    for (auto& row : mHistory)
        for (int& h : row) h = 0;
}

// Stored scores belong to one side, so the searching seat and its partners go into the key;
// otherwise a score found for one seat could be read back as another's.
uint64_t Searcher::Key(const Game& game) const {
    uint64_t key = PositionKey(game) ^ Keys().root[mRoot];
    for (int seat = 1; seat <= MAX_SEATS; ++seat)
        if (seat != mRoot && (mSide & SeatBit(seat))) key ^= Keys().partner[seat];
    return key;
}

// Once set, mAborted stays set until the next Search, so the recursion unwinds quickly. The stop
// flag and the clock are read only when the node count is a multiple of 1024, which keeps their
// cost off the other nodes.
bool Searcher::OutOfBudget() {
    if (mAborted) return true;
    if (mLimits.maxNodes != 0 && mNodes >= mLimits.maxNodes) mAborted = true;
    if ((mNodes & 1023) == 0) {
        if (mStop && mStop->load(std::memory_order_relaxed)) mAborted = true;
        if (mHasDeadline && std::chrono::steady_clock::now() >= mDeadline) mAborted = true;
    }
    return mAborted;
}

bool Searcher::IsDecided(const Game& game) const {
    const SeatMask available = game.AvailableSeats();
    return game.IsOver() || !(available & mSide) || !(available & ~mSide);
}

// Call only when IsDecided holds: past the first test it takes for granted that just one of the
// two sides still has seats. A finished game without a winner scores 0, and a partner's win counts
// as a win.
int Searcher::Terminal(const Game& game, int ply) const {
    if (game.IsOver()) {
        int winner = game.Winner();
        if (winner == 0) return 0;
        return (mSide & SeatBit(winner)) ? WIN - ply : -WIN + ply;
    }
    // The side is out while others play on, or only the side is left.
    return (game.AvailableSeats() & mSide) ? WIN - ply : -WIN + ply;
}

// Captures first (a capture that ends in a further capture higher), then the table's move at the
// very front, then steps by history.
void Searcher::Order(const Game& game, ActionList& actions, Action first, int* scores) const {
    const Position& position = game.GetPosition();
    const int seat = game.CurrentSeat();
    for (int i = 0; i < actions.Size(); ++i) {
        const Action& a = actions[i];
        int from = position.PiecePoint(seat, a.pieceId);
        int score = 0;
        // The scores form bands: the table's move, then captures, then steps by history. With no
        // table move, `first` has piece id 0 and matches no action.
        if (a == first) {
            score = 1 << 30;
        } else if (FindCapturedPoint(position, seat, a.pieceId, a.target) != NO_POINT) {
            score = 1 << 28;
        } else if (from != NO_POINT) {
            score = mHistory[from][a.target];
        }
        scores[i] = score;
    }
    // Insertion sort: the lists are short.
    for (int i = 1; i < actions.Size(); ++i) {
        Action a = actions[i];
        int s = scores[i];
        int j = i - 1;
        // The strict comparison keeps equal scores in the order the rules generated them, so the
        // result is repeatable.
        while (j >= 0 && scores[j] < s) {
            actions[j + 1] = actions[j];
            scores[j + 1] = scores[j];
            --j;
        }
        actions[j + 1] = a;
        scores[j + 1] = s;
    }
}

// Searches captures alone, so that the static score is not taken in the middle of an exchange.
// `ply` measures the distance from the root for win scores, `qply` the captures since the horizon.
int Searcher::Quiesce(const Game& game, int alpha, int beta, int ply, int qply) {
    ++mNodes;
    if (OutOfBudget()) return 0;
    if (IsDecided(game)) return Terminal(game, ply);
    const bool maximising = (mSide & SeatBit(game.CurrentSeat())) != 0;
    const bool mustCapture = game.MandatoryPieceId() != 0;
    ActionList captures;
    game.GetCaptureActions(captures);
    // Standing pat is leaving the captures alone, which a must-capture chain cannot, and which
    // costs a piece when forfeiture is on.
    const bool standPat = !mustCapture && !(game.Options().forfeiture && !captures.Empty());
    // Without standing pat this stays at the infinity, so the result has to come from one of the
    // captures.
    int best = maximising ? -INF : INF;
    if (standPat || captures.Empty() || qply >= MAX_QUIESCENCE) {
        int eval = Evaluate(game, mRoot, mLimits.weights, mSide);
        if (captures.Empty() || qply >= MAX_QUIESCENCE) return eval;
        best = eval;
        if (maximising) {
            // The option to leave the captures alone already reaches the bound: with beta 50 and a
            // static score of 60, no capture needs trying.
            if (eval >= beta) return eval;
            alpha = std::max(alpha, eval);
        } else {
            if (eval <= alpha) return eval;
            beta = std::min(beta, eval);
        }
    }
    for (const Action& a : captures) {
        Game child = game;
        child.Apply(a);
        int value = Quiesce(child, alpha, beta, ply + 1, qply + 1);
        // After an abort the child's 0 is no score, so it must be dropped before it touches best
        // or the window.
        if (mAborted) return 0;
        if (maximising) {
            best = std::max(best, value);
            alpha = std::max(alpha, value);
        } else {
            best = std::min(best, value);
            beta = std::min(beta, value);
        }
        if (alpha >= beta) break;
    }
    return best;
}

// Returns the score of `game` searched `depth` moves deep, exact if it falls inside alpha to beta
// and otherwise a bound. Sides are told apart by the seat to move rather than by negating scores,
// because the turn may stay with a seat or pass between two opponents.
int Searcher::AlphaBeta(const Game& game, int depth, int alpha, int beta, int ply) {
    if (IsDecided(game)) {
        ++mNodes;
        return Terminal(game, ply);
    }
    if (depth <= 0) {
        if (mLimits.quiescence) return Quiesce(game, alpha, beta, ply, 0);
        ++mNodes;
        return Evaluate(game, mRoot, mLimits.weights, mSide);
    }
    ++mNodes;
    if (OutOfBudget()) return 0;

    const uint64_t key = Key(game);
    Entry& entry = mTable[key & mMask];
    Action tableMove{0, NO_POINT};
    // Many positions share a slot, so the full key is compared. The move is copied out now, as a
    // deeper node may overwrite the entry before the loop below ends.
    if (entry.key == key) {
        tableMove = entry.move;
        // A result from a shallower search still supplies the move to try first, but not a score.
        // A bound is usable only if it settles this window: a lower bound of 60 does for beta 50,
        // one of 40 does not.
        if (entry.depth >= depth) {
            int value = entry.score;
            if (entry.bound == BOUND_EXACT) return value;
            if (entry.bound == BOUND_LOWER && value >= beta) return value;
            if (entry.bound == BOUND_UPPER && value <= alpha) return value;
        }
    }

    ActionList actions;
    game.GetActions(actions);
    const bool maximising = (mSide & SeatBit(game.CurrentSeat())) != 0;
    int scores[MAX_ACTIONS];
    Order(game, actions, tableMove, scores);
    // The loop narrows alpha and beta, and the bound type further down must be judged against the
    // window as it was on entry.
    const int alphaStart = alpha, betaStart = beta;
    int best = maximising ? -INF : INF;
    Action bestMove = actions.Empty() ? Action{} : actions[0];
    const Position& position = game.GetPosition();
    for (const Action& a : actions) {
        Game child = game;
        ActionResult result = child.Apply(a);
        // A kept turn passes the depth on unchanged: at depth 1, a chain of three captures stays
        // at depth 1 until the turn passes, and then the horizon is reached.
        int value = AlphaBeta(child, result.turnKept ? depth : depth - 1, alpha, beta, ply + 1);
        // Leaves before the table is written, so no score from a half-searched node is stored.
        if (mAborted) return 0;
        bool improved = maximising ? value > best : value < best;
        if (improved) {
            best = value;
            bestMove = a;
        }
        if (maximising)
            alpha = std::max(alpha, value);
        else
            beta = std::min(beta, value);
        if (alpha >= beta) {
            // Only steps earn history, since captures are ordered ahead anyway. The square favours
            // cut-offs that saved more work: depth 5 adds 25, depth 1 adds 1.
            if (result.kind == ActionKind::Step) {
                int from = position.PiecePoint(game.CurrentSeat(), a.pieceId);
                if (from != NO_POINT) mHistory[from][a.target] += depth * depth;
            }
            break;
        }
    }
    entry.key = key;
    entry.score = static_cast<int16_t>(best);
    entry.depth = static_cast<int8_t>(std::min(depth, 127));
    // With an entry window of 10 to 50, a best of 8 is an upper bound, 55 a lower bound and 30
    // exact. This holds for minimising nodes too, as the scores share one view.
    entry.bound = best <= alphaStart ? BOUND_UPPER : best >= betaStart ? BOUND_LOWER : BOUND_EXACT;
    entry.move = bestMove;
    return best;
}

SearchResult Searcher::Search(const Game& game, const SearchLimits& limits, const std::atomic<bool>* stop) {
    SearchResult result;
    ActionList actions;
    game.GetActions(actions);
    if (actions.Empty()) return result;
    result.found = true;
    // Set before any searching, so a search stopped at once still returns a legal action.
    result.best = actions[0];
    mLimits = limits;
    mStop = stop;
    mNodes = 0;
    mAborted = false;
    mRoot = game.CurrentSeat();
    mSide = SeatBit(mRoot) | (limits.partners & game.GetPosition().PlayingSeats());
    mHasDeadline = limits.maxSeconds > 0;
    if (mHasDeadline)
        mDeadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(limits.maxSeconds));
    // Fades what earlier searches learned instead of dropping it, so it still helps ordering while
    // new cut-offs soon outweigh it.
    for (auto& row : mHistory)
        for (int& h : row) h /= 8;
    // A forced action needs no search; score, depth and nodes stay 0.
    if (actions.Size() == 1) return result;

    // The blur is drawn once per action, before deepening, so an action keeps the same error at
    // each depth and a given seed repeats the choice.
    std::mt19937_64 random(limits.seed);
    std::vector<int> noise(static_cast<size_t>(actions.Size()), 0);
    if (limits.noise > 0) {
        std::uniform_int_distribution<int> blur(-limits.noise, limits.noise);
        for (int& n : noise) n = blur(random);
    }
    std::vector<int> repeats(static_cast<size_t>(actions.Size()), 0);
    if (limits.history) {
        for (int i = 0; i < actions.Size(); ++i) {
            Game child = game;
            child.Apply(actions[i]);
            uint64_t key = PositionKey(child);
            // Counts how often the state after this action has occurred, so the cost grows with
            // each visit: at contempt 30, two earlier visits cost 60.
            for (uint64_t seen : *limits.history) repeats[static_cast<size_t>(i)] += seen == key;
        }
    }
    const int maxDepth = std::clamp(limits.maxDepth, 1, 64);
    Action previousBest = actions[0];
    for (int depth = 1; depth <= maxDepth; ++depth) {
        // Root actions in the table's order, the previous best first; noise stays with its action.
        ActionList ordered = actions;
        int scores[MAX_ACTIONS];
        Order(game, ordered, previousBest, scores);
        int alpha = -INF;
        int bestValue = -INF;
        Action bestMove = ordered[0];
        bool completedOne = false;
        for (const Action& a : ordered) {
            int blur = 0;
            for (int i = 0; i < actions.Size(); ++i)
                if (actions[i] == a)
                    blur = noise[static_cast<size_t>(i)] - limits.contempt * repeats[static_cast<size_t>(i)];
            Game child = game;
            ActionResult r = child.Apply(a);
            // With noise, every root action needs its true score, so the window stays open.
            int window = limits.noise > 0 ? -INF : alpha - blur;
            // The blur is added after the child returns, so the bound is shifted the other way:
            // with alpha 100 and a blur of -30, the child must exceed 130 to matter.
            int value = AlphaBeta(child, r.turnKept ? depth : depth - 1, window, INF, 1);
            if (mAborted) break;
            completedOne = true;
            // Settled wins and losses are left unblurred, so neither noise nor contempt can hide a
            // win or dress up a loss.
            if (value > -WIN_BOUND && value < WIN_BOUND) value += blur;
            if (value > bestValue) {
                bestValue = value;
                bestMove = a;
            }
            alpha = std::max(alpha, value);
        }
        if (mAborted) {
            // The previous best is searched first, so a finished part of this iteration that
            // found better is worth taking.
            if (completedOne && (result.depth == 0 || bestValue > result.score)) {
                // In the first iteration any finished action is accepted, later ones must beat the
                // stored score. The reported depth remains that of the last complete iteration.
                result.best = bestMove;
                result.score = bestValue;
            }
            break;
        }
        result.best = bestMove;
        result.score = bestValue;
        result.depth = depth;
        previousBest = bestMove;
        if (bestValue >= WIN_BOUND || bestValue <= -WIN_BOUND) break;  // the outcome is settled
    }
    result.nodes = mNodes;
    return result;
}

// Walks the pieces in id order and returns at the first that can capture, discarding the steps
// gathered so far; a step is drawn only after no piece could capture. With a single candidate no
// random number is used, so the generator's state does not advance.
bool ChooseClassic(const Game& game, std::mt19937_64& random, Action& out) {
    if (game.IsOver()) return false;
    const Position& position = game.GetPosition();
    const int seat = game.CurrentSeat();
    const int only = game.MandatoryPieceId();
    FixedList<Action, MAX_PIECES * DIRECTION_COUNT> steps;
    for (int id = 1; id <= position.PieceCount(); ++id) {
        // During a capture chain just the piece that must capture again is considered.
        if (only != 0 && id != only) continue;
        if (!position.IsActive(seat, id)) continue;
        CaptureList captures;
        GetCapturePositions(position, seat, id, captures);
        if (!captures.Empty()) {
            int k =
                captures.Size() > 1 ? static_cast<int>(random() % static_cast<uint64_t>(captures.Size())) : 0;
            out = Action{static_cast<int8_t>(id), static_cast<int8_t>(captures[k].landing)};
            return true;
        }
        StepList targets;
        GetMovePositions(position, seat, id, targets);
        for (int to : targets) steps.PushBack(Action{static_cast<int8_t>(id), static_cast<int8_t>(to)});
    }
    if (steps.Empty()) return false;
    int k = steps.Size() > 1 ? static_cast<int>(random() % static_cast<uint64_t>(steps.Size())) : 0;
    out = steps[k];
    return true;
}

}  // namespace rules
