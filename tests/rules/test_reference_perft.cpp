// An independent, deliberately naive model of the rules, written straight from the rule text with
// plain vectors and full copies, and compared with the rules core: perft counts from every start,
// and move-by-move replays of random games (which reach captures, further captures, forfeitures,
// eliminations, skipped seats and the end) for every variant, turn order, rule option and seat set.
// Only the table data is shared with the library.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "rules/Game.h"

namespace {

namespace naive {

// The defaults describe an ascending game with further captures on and forfeiture off.
// CombinationsOf fills this struct by position, so the field order has to stay alternation,
// multiple, forfeit.
struct Options {
    int alternation = 1;
    bool multiple = true;
    bool forfeit = false;
};

// A plain value holding a whole game: copying it gives an independent game, which Perft relies on
// when it tries each action. Seats and piece ids count from 1 and the vectors from 0, hence the "-
// 1" in each lookup.
struct State {
    std::vector<std::vector<int>> next;  // next[point][direction], -1 for none
    int seats = 0;
    std::vector<bool> playing;            // [seat - 1]
    std::vector<bool> finished;           // [seat - 1]
    std::vector<std::vector<int>> where;  // [seat - 1][id - 1], -1 once captured or forfeited
    // Seat to move. It is 0 until Start calls PassTurn, and NextSeat treats that 0 as "nobody has
    // moved yet".
    int turn = 0;
    // It is 0 while the seat may move freely; otherwise Legal offers only this piece's jumps.
    int mustCapture = 0;  // id of the piece that has to capture again
    bool over = false;
    Options options;
};

enum Kind { STEP, CAPTURE, FORFEIT };

// The seat whose active piece stands on the point; pieces of seats that do not play are ignored.
int Owner(const State& s, int point) {
    // The point must be 0 or higher: lost pieces are stored as -1, so asking about -1 would name a
    // seat that has lost a piece. A result of 0 means the point is free.
    for (int seat = 1; seat <= s.seats; ++seat) {
        if (!s.playing[seat - 1]) continue;
        for (int at : s.where[seat - 1]) {
            if (at == point) return seat;
        }
    }
    return 0;
}

std::vector<int> Steps(const State& s, int seat, int id) {
    std::vector<int> out;
    int from = s.where[seat - 1][id - 1];
    // A lost piece stands on -1, which must not be used as an index into next.
    if (from < 0) return out;
    for (int d = 0; d < 8; ++d) {
        int to = s.next[from][d];
        // A neighbour listed under two directions is added twice here; the set in Legal merges the
        // two.
        if (to >= 0 && Owner(s, to) == 0) out.push_back(to);
    }
    return out;
}

struct Jump {
    int over;
    int to;
};

// Jumps over a piece of another playing seat to the free point beyond under the same index; one
// jump per landing point, the first index winning.
std::vector<Jump> Jumps(const State& s, int seat, int id) {
    std::vector<Jump> out;
    int from = s.where[seat - 1][id - 1];
    if (from < 0) return out;
    // Ascending direction order matters, because the first jump found for a landing point is the
    // one kept.
    for (int d = 0; d < 8; ++d) {
        int over = s.next[from][d];
        if (over < 0) continue;
        for (int other = 1; other <= s.seats; ++other) {
            // Own pieces cannot be jumped, and seats that do not play are as invisible here as
            // they are to Owner.
            if (other == seat || !s.playing[other - 1]) continue;
            bool there = false;
            for (int at : s.where[other - 1]) there = there || at == over;
            if (!there) continue;
            // The same direction index is followed twice, once to the jumped piece and once beyond
            // it.
            int to = s.next[over][d];
            if (to < 0 || Owner(s, to) != 0) continue;
            // An action names only the piece and its target, so two jumps with the same landing
            // could not be told apart. Keeping the first fixes which piece is taken.
            bool known = false;
            for (const Jump& j : out) known = known || j.to == to;
            if (!known) out.push_back(Jump{over, to});
        }
    }
    return out;
}

bool CanAct(const State& s, int seat) {
    // The range check comes first because the following lookups would fail on seat 0 or a seat the
    // board lacks.
    if (seat < 1 || seat > s.seats || !s.playing[seat - 1]) return false;
    for (int id = 1; id <= static_cast<int>(s.where[seat - 1].size()); ++id) {
        if (!Steps(s, seat, id).empty() || !Jumps(s, seat, id).empty()) return true;
    }
    return false;
}

// Accepts any number, so NextSeat can ask about seats 3 and 4 on a two-seat board and simply get
// false. A seat that is merely blocked still counts as available.
bool Available(const State& s, int seat) {
    return seat >= 1 && seat <= s.seats && s.playing[seat - 1] && !s.finished[seat - 1];
}

int AvailableCount(const State& s) {
    int n = 0;
    for (int seat = 1; seat <= s.seats; ++seat) n += Available(s, seat) ? 1 : 0;
    return n;
}

// The turn order, as the rule text lists it.
int NextSeat(const State& s, int c) {
    // Higher seats come first, then the whole round from seat 1. After seat 2 of 4 the search runs
    // 3, 4, 1, 2, 3, 4, so the seat that just moved is found only after the others.
    if (s.options.alternation == 1) {
        std::vector<int> order;
        for (int seat = c + 1; seat <= s.seats; ++seat) order.push_back(seat);
        for (int seat = 1; seat <= s.seats; ++seat) order.push_back(seat);
        for (int seat : order) {
            if (Available(s, seat)) return seat;
        }
        return 0;
    }
    if (s.options.alternation == 2) {
        // Seat 1 opens a descending game if it plays. Otherwise the search starts at the highest
        // seat, so with seats 2 and 3 playing, seat 3 opens.
        if (c == 0 && s.playing[0]) return 1;
        std::vector<int> order;
        for (int seat = c - 1; seat >= 1; --seat) order.push_back(seat);
        for (int seat = s.seats; seat >= 1; --seat) order.push_back(seat);
        for (int seat : order) {
            if (Available(s, seat)) return seat;
        }
        return 0;
    }
    // With all four seats available the turn runs 1, 3, 2, 4 and round again. Each list holds the
    // other three seats (seats 1 to 3 at the start) in order of preference.
    std::vector<int> candidates;
    if (c == 1) candidates = {3, 2, 4};
    if (c == 3) candidates = {2, 4, 1};
    if (c == 2) candidates = {4, 1, 3};
    if (c == 0 || c == 4) candidates = {1, 3, 2};
    if (Available(s, candidates[0])) return candidates[0];
    if (Available(s, candidates[1])) return candidates[1];
    // The third candidate needs no test: PassTurn gets here only with at least two seats
    // available, so when the first two candidates are out, this one must be in.
    return candidates[2];
}

// Ends the current turn and either finds the next seat that can act or ends the game. When the
// game ends, turn keeps its old value. Seats passed over are appended to skipped, which is not
// cleared first.
void PassTurn(State& s, std::vector<int>* skipped) {
    s.mustCapture = 0;
    if (AvailableCount(s) <= 1) {
        s.over = true;
        return;
    }
    // This check must precede the loop below, which has no other exit and would run forever if no
    // available seat could act.
    bool someone = false;
    for (int seat = 1; seat <= s.seats; ++seat) someone = someone || (Available(s, seat) && CanAct(s, seat));
    if (!someone) {
        s.over = true;
        return;
    }
    int seat = s.turn;
    // The search may come back to the seat that just moved. If seat 2 moves and seat 1 is shut in,
    // seat 1 is recorded as skipped and seat 2 moves again.
    while (true) {
        seat = NextSeat(s, seat);
        if (Available(s, seat) && CanAct(s, seat)) break;
        if (skipped && Available(s, seat)) skipped->push_back(seat);
    }
    s.turn = seat;
}

int PiecesLeft(const State& s, int seat) {
    int n = 0;
    for (int at : s.where[seat - 1]) n += at >= 0 ? 1 : 0;
    return n;
}

// The set removes repeated targets and ignores generation order, so the comparison with the
// library is about which actions exist, not how they are listed.
std::set<std::pair<int, int>> Legal(const State& s) {
    std::set<std::pair<int, int>> out;
    if (s.over) return out;
    for (int id = 1; id <= static_cast<int>(s.where[s.turn - 1].size()); ++id) {
        if (s.mustCapture != 0 && id != s.mustCapture) continue;
        // Steps are withheld while a further capture is due, leaving only the jumps of the piece
        // that has to go on.
        if (s.mustCapture == 0) {
            for (int to : Steps(s, s.turn, id)) out.insert({id, to});
        }
        for (const Jump& j : Jumps(s, s.turn, id)) out.insert({id, j.to});
    }
    return out;
}

// Must be asked before Play, since it looks at the board with the piece still on its starting
// point.
bool IsCapture(const State& s, int id, int to) {
    for (const Jump& j : Jumps(s, s.turn, id)) {
        if (j.to == to) return true;
    }
    return false;
}

// Applies one action and returns what really happened, which may be a forfeit instead of the step
// asked for. The action must come from Legal: a target that is no jump is treated as a step
// without any check.
Kind Play(State& s, int id, int to, std::vector<int>* skipped = nullptr) {
    int seat = s.turn;
    for (const Jump& j : Jumps(s, seat, id)) {
        if (j.to != to) continue;
        // The owner has to be looked up before the jumped piece is set to -1, and it decides whose
        // piece list is searched.
        int victim = Owner(s, j.over);
        for (int& at : s.where[victim - 1]) {
            if (at == j.over) at = -1;
        }
        // The move is made before Jumps is asked again below, because a further capture starts
        // from the landing point.
        s.where[seat - 1][id - 1] = to;
        if (PiecesLeft(s, victim) == 0) {
            s.finished[victim - 1] = true;
            if (AvailableCount(s) <= 1) {
                s.over = true;
                return CAPTURE;
            }
        }
        // The turn is kept by returning without PassTurn, so turn stays unchanged and no seat is
        // skipped.
        if (s.options.multiple && !Jumps(s, seat, id).empty()) {
            s.mustCapture = id;
            return CAPTURE;
        }
        PassTurn(s, skipped);
        return CAPTURE;
    }
    // Reached only when the target is not a jump. The board is still as it was before the step, so
    // the search finds captures the seat is passing up.
    if (s.options.forfeit) {
        // The lowest id that can capture is lost, whichever piece was meant to step. With pieces 2
        // and 3 both able to capture, a step by piece 3 costs piece 2.
        for (int other = 1; other <= static_cast<int>(s.where[seat - 1].size()); ++other) {
            if (Jumps(s, seat, other).empty()) continue;
            s.where[seat - 1][other - 1] = -1;
            if (PiecesLeft(s, seat) == 0) {
                s.finished[seat - 1] = true;
                if (AvailableCount(s) <= 1) {
                    s.over = true;
                    return FORFEIT;
                }
            }
            // The announced step is dropped: only the forfeited piece changes before the turn
            // passes.
            PassTurn(s, skipped);
            return FORFEIT;
        }
    }
    s.where[seat - 1][id - 1] = to;
    PassTurn(s, skipped);
    return STEP;
}

State Start(int variant, const std::vector<int>& seats, const Options& options) {
    State s;
    const rules::NeighbourTable& table = rules::GetPossibleMoves(variant);
    const rules::InitLayout& layout = rules::GetInitPositions(variant);
    for (int p = 0; p < table.pointCount; ++p) {
        std::vector<int> row;
        for (int d = 0; d < 8; ++d) row.push_back(table.Neighbour(p, d));
        s.next.push_back(row);
    }
    s.seats = layout.seatCount;
    s.playing.assign(s.seats, false);
    s.finished.assign(s.seats, false);
    // Seats are given by number, and a number above the board's seat count would write outside the
    // vector.
    for (int seat : seats) s.playing[seat - 1] = true;
    s.where.resize(s.seats);
    for (int seat = 1; seat <= s.seats; ++seat) {
        // Seats that do not play get their pieces as well, because ExpectSameState compares the
        // piece points of all seats.
        for (int id = 1; id <= layout.pieceCount; ++id) s.where[seat - 1].push_back(layout.Point(seat, id));
    }
    s.options = options;
    // With turn still 0 this picks the opening seat, passing over any that cannot act.
    PassTurn(s, nullptr);
    return s;
}

// Counts action sequences of exactly the given length. Each capture of a chain is one action, and
// a game that ends earlier adds nothing because Legal is then empty.
uint64_t Perft(const State& s, int depth) {
    if (depth == 0) return 1;
    std::set<std::pair<int, int>> legal = Legal(s);
    // The last level is counted without being played, which saves a full state copy per leaf.
    if (depth == 1) return legal.size();
    uint64_t total = 0;
    for (const auto& [id, to] : legal) {
        State child = s;
        Play(child, id, to);
        total += Perft(child, depth - 1);
    }
    return total;
}

}  // namespace naive

#ifdef NDEBUG
// Builds with NDEBUG search deeper and play more games; other builds do less, as the naive model
// copies whole states.
constexpr bool OPTIMISED = true;
#else
constexpr bool OPTIMISED = false;
#endif

struct Combination {
    int variant;
    std::vector<int> seats;
    naive::Options options;

    std::string Describe() const {
        std::ostringstream text;
        text << "variant " << variant << " seats";
        for (int seat : seats) text << " " << seat;
        text << " alternation " << options.alternation;
        text << (options.multiple ? " multiple-on" : " multiple-off");
        text << (options.forfeit ? " forfeiture-on" : " forfeiture-off");
        return text.str();
    }
    // Translates the seat list into the mask form that Game::Start takes.
    rules::SeatMask Mask() const {
        rules::SeatMask mask = 0;
        for (int seat : seats) mask |= rules::SeatBit(seat);
        return mask;
    }
    rules::RuleOptions LibraryOptions() const {
        rules::RuleOptions o;
        o.alternation = options.alternation;
        o.multipleCapture = options.multiple;
        o.forfeiture = options.forfeit;
        return o;
    }
};

// The variant with one set of playing seats; every turn order and rule option is tried on it.
struct SeatSet {
    int variant;
    std::vector<int> seats;
};

// Every set of at least two seats of every variant.
std::vector<SeatSet> AllSeatSets() {
    std::vector<SeatSet> out;
    for (int variant : {1, 2, 3, 4, 5, 11, 12, 13}) {
        int seatCount = rules::GetInitPositions(variant).seatCount;
        // Runs through the masks as subsets of seats, relying on SeatBit giving seats 1 to
        // seatCount the lowest seatCount bits. A four-seat board then yields 11 sets: six pairs,
        // four triples and the full set.
        for (unsigned mask = 0; mask < (1u << seatCount); ++mask) {
            std::vector<int> seats;
            for (int seat = 1; seat <= seatCount; ++seat) {
                if (mask & rules::SeatBit(seat)) seats.push_back(seat);
            }
            if (seats.size() >= 2) out.push_back(SeatSet{variant, seats});
        }
    }
    return out;
}

// Three turn orders, two capture settings and two forfeiture settings make 12 combinations per
// seat set.
std::vector<Combination> CombinationsOf(const SeatSet& set) {
    std::vector<Combination> out;
    for (int alternation : {1, 2, 0}) {
        for (bool multiple : {true, false}) {
            for (bool forfeit : {false, true})
                out.push_back(Combination{set.variant, set.seats, {alternation, multiple, forfeit}});
        }
    }
    return out;
}

std::set<std::pair<int, int>> LibraryLegal(const rules::Game& game) {
    rules::ActionList actions;
    game.GetActions(actions);
    std::set<std::pair<int, int>> out;
    for (const rules::Action& a : actions) {
        // A set would silently swallow a repeated action, so the insert result is checked to prove
        // that the library lists each one once.
        bool fresh = out.insert({a.pieceId, a.target}).second;
        EXPECT_TRUE(fresh) << "duplicate action " << int(a.pieceId) << "->" << int(a.target);
    }
    return out;
}

// The library's state equals the naive one.
void ExpectSameState(const rules::Game& game, const naive::State& s) {
    // A failed ASSERT leaves only this helper, not the calling test, so the random-game loop
    // checks HasFailure afterwards.
    ASSERT_EQ(game.IsOver(), s.over);
    // Once the game is over the model has chosen no next seat, so turn and mandatory piece are
    // compared only while it runs.
    if (!s.over) {
        EXPECT_EQ(game.CurrentSeat(), s.turn);
        EXPECT_EQ(game.MandatoryPieceId(), s.mustCapture);
    }
    for (int seat = 1; seat <= s.seats; ++seat) {
        EXPECT_EQ((game.FinishedSeats() & rules::SeatBit(seat)) != 0, s.finished[seat - 1])
            << "seat " << seat;
        for (int id = 1; id <= static_cast<int>(s.where[seat - 1].size()); ++id) {
            EXPECT_EQ(game.GetPosition().PiecePoint(seat, id), s.where[seat - 1][id - 1])
                << seat << "/" << id;
        }
    }
}

class ReferencePerft : public ::testing::TestWithParam<SeatSet> {};

// Perft from the start of the variant, depth by depth.
TEST_P(ReferencePerft, StartCountsMatch) {
    const int variant = GetParam().variant;
    const bool big = rules::GetInitPositions(variant).seatCount == 2;  // two-seat games branch more
    // Optimised builds go to depth 4 for two seats and 5 for four; other builds stop one level
    // earlier.
    const int depth = OPTIMISED ? (big ? 4 : 5) : (big ? 3 : 4);
    for (const Combination& c : CombinationsOf(GetParam())) {
        SCOPED_TRACE(c.Describe());
        naive::State start = naive::Start(variant, c.seats, c.options);
        rules::Game game = rules::Game::Start(variant, c.Mask(), c.LibraryOptions());
        ExpectSameState(game, start);
        rules::PerftResult result = rules::Perft(game, depth);
        // Depths are checked from 1 upwards, so a mismatch is reported at the shallowest depth
        // where it shows.
        for (int k = 1; k <= depth; ++k) ASSERT_EQ(result.counts[k], naive::Perft(start, k)) << "depth " << k;
    }
}

// Random games played in both models side by side, comparing legal actions and the state after
// every action, and short perfts along the way. Captures are preferred so that games reach
// eliminations and their end.
TEST_P(ReferencePerft, RandomGamesAgreeMoveByMove) {
    const int variant = GetParam().variant;
    const int gamesPerCombination = OPTIMISED ? 3 : 1;
    const int perftDepth = OPTIMISED ? 3 : 2;
    const int maxPlies = 300;
    // The seed depends only on the parameters, so a failing game can be replayed. Variant 1 with
    // seats 1 and 2 gives 31 + 14 + 1 = 46.
    std::mt19937 random(
        static_cast<unsigned>(variant * 31 + GetParam().seats.size() * 7 + GetParam().seats[0]));
    int gamesEnded = 0;
    int games = 0;
    bool sawForfeit = false, sawFurtherCapture = false, sawFinished = false, sawSkip = false;
    for (const Combination& c : CombinationsOf(GetParam())) {
        for (int g = 0; g < gamesPerCombination; ++g) {
            SCOPED_TRACE(c.Describe() + " game " + std::to_string(g));
            naive::State s = naive::Start(variant, c.seats, c.options);
            rules::Game game = rules::Game::Start(variant, c.Mask(), c.LibraryOptions());
            ++games;
            // The ply limit stops games that would shuffle pieces without end; such a game counts
            // in games but not in gamesEnded.
            for (int ply = 0; ply < maxPlies && !s.over; ++ply) {
                SCOPED_TRACE("ply " + std::to_string(ply));
                std::set<std::pair<int, int>> legal = naive::Legal(s);
                ASSERT_EQ(LibraryLegal(game), legal);
                // A running game must offer an action, since PassTurn stops only at a seat that
                // can act and mustCapture is set only when a jump exists.
                ASSERT_FALSE(legal.empty());
                // Short perfts run at plies 5, 14, 23 and so on, reaching positions far from the
                // start at limited cost.
                if (ply % 9 == 5) {
                    rules::PerftResult result = rules::Perft(game, perftDepth);
                    for (int k = 1; k <= perftDepth; ++k)
                        ASSERT_EQ(result.counts[k], naive::Perft(s, k)) << "depth " << k;
                }
                std::vector<std::pair<int, int>> options(legal.begin(), legal.end()), captures;
                for (const auto& [id, to] : options) {
                    if (naive::IsCapture(s, id, to)) captures.push_back({id, to});
                }
                // About three times in four a capture is forced when there is one. Otherwise the
                // pick is from all actions, which lets steps trigger forfeits.
                bool takeCapture = !captures.empty() && random() % 4 != 0;
                const auto& pool = takeCapture ? captures : options;
                auto [id, to] = pool[random() % pool.size()];
                std::vector<int> naiveSkipped;
                rules::SkipList skipped;
                naive::Kind kind = naive::Play(s, id, to, &naiveSkipped);
                rules::ActionResult result =
                    game.Apply(rules::Action{static_cast<int8_t>(id), static_cast<int8_t>(to)}, &skipped);
                rules::ActionKind expected = kind == naive::STEP      ? rules::ActionKind::Step
                                             : kind == naive::CAPTURE ? rules::ActionKind::Capture
                                                                      : rules::ActionKind::Forfeit;
                ASSERT_EQ(result.kind, expected);
                // Compared as sequences, so the order in which seats were passed over must match
                // too.
                ASSERT_EQ(std::vector<int>(skipped.begin(), skipped.end()), naiveSkipped);
                ExpectSameState(game, s);
                // Stops at the first difference, since two games that have diverged would only
                // produce follow-on failures.
                if (::testing::Test::HasFailure()) return;
                sawForfeit = sawForfeit || kind == naive::FORFEIT;
                sawFurtherCapture = sawFurtherCapture || result.turnKept;
                sawFinished = sawFinished || result.finishedSeat != 0;
                sawSkip = sawSkip || !naiveSkipped.empty();
            }
            if (s.over) {
                ++gamesEnded;
                int left = 0;
                // Leaves the highest available seat in left, which is the winner only when exactly
                // one remains. A game that ended because nobody could act has several, and the
                // expected winner is then 0.
                for (int seat = 1; seat <= s.seats; ++seat) left = naive::Available(s, seat) ? seat : left;
                EXPECT_EQ(game.Winner(), naive::AvailableCount(s) == 1 ? left : 0);
            }
        }
    }
    // The games must actually reach the situations that matter.
    EXPECT_TRUE(sawForfeit);
    EXPECT_TRUE(sawFurtherCapture);
    EXPECT_TRUE(sawFinished);
    // More than half of the games must end before the ply limit: at least 19 of 36 in optimised
    // builds, 7 of 12 otherwise.
    EXPECT_GT(gamesEnded, games / 2);
    // Skips are only recorded, so a run that met none still passes.
    RecordProperty("skips_seen", sawSkip ? 1 : 0);
}

// Names such as Variant11Seats134 are unique per seat set and use only letters and digits, as
// GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Variants, ReferencePerft, ::testing::ValuesIn(AllSeatSets()), [](const auto& info) {
    std::string name = "Variant" + std::to_string(info.param.variant) + "Seats";
    for (int seat : info.param.seats) name += std::to_string(seat);
    return name;
});

}  // namespace
