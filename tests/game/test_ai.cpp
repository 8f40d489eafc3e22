// The computer player on the real scene: its one-second pause, its choice of move (capture first,
// with the first capable piece; otherwise any step), its further captures, and the random chooser
// kept for testing the turn engine.
#include <algorithm>
#include <map>
#include <set>

#include "GameFixture.h"
#include "engine/core/Random.h"
#include "game/AIController.h"
#include "BoardPoints.h"
#include "rules/BoardTables.h"

namespace {

std::vector<int> DistinctNeighbours(const rules::NeighbourTable& t, int p) {
    std::vector<int> out;
    for (int d = 0; d < rules::DIRECTION_COUNT; ++d)
        if (int q = t.Neighbour(p, d); q >= 0 && std::find(out.begin(), out.end(), q) == out.end())
            out.push_back(q);
    return out;
}

// A piece on `point` whose only free neighbours are the first `free` of its neighbours: every other
// neighbour holds an opposing piece, and so does the point beyond it, so nothing can be captured.
struct Trap {
    int point = -1;
    std::vector<int> free;
    std::vector<int> opponents;
};
Trap FindTrap(int variant, int free, int maxOpponents) {
    const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
    for (int c = 0; c < t.pointCount; ++c) {
        std::vector<int> n = DistinctNeighbours(t, c);
        if (static_cast<int>(n.size()) <= free) continue;
        Trap trap{c, {n.begin(), n.begin() + free}, {}};
        bool ok = true;
        for (int d = 0; d < rules::DIRECTION_COUNT && ok; ++d) {
            int m = t.Neighbour(c, d);
            if (m < 0 || std::find(trap.free.begin(), trap.free.end(), m) != trap.free.end()) continue;
            for (int q : {m, t.Neighbour(m, d)}) {
                if (q < 0 ||
                    std::find(trap.opponents.begin(), trap.opponents.end(), q) != trap.opponents.end())
                    continue;
                ok = ok && std::find(trap.free.begin(), trap.free.end(), q) == trap.free.end();
                trap.opponents.push_back(q);
            }
        }
        if (ok && static_cast<int>(trap.opponents.size()) <= maxOpponents) return trap;
    }
    return {};
}

// Piece 2 on `p` can capture over m1 to l1 and over m2 to l2; piece 5 on `q` over n to k, far away.
struct TwoCapturers {
    int p = -1, m1 = -1, l1 = -1, m2 = -1, l2 = -1;
    int q = -1, n = -1, k = -1;
};
TwoCapturers FindTwoCapturers(int variant) {
    const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
    for (int p = 0; p < t.pointCount; ++p)
        for (int d1 = 0; d1 < rules::DIRECTION_COUNT; ++d1)
            for (int d2 = d1 + 1; d2 < rules::DIRECTION_COUNT; ++d2) {
                TwoCapturers c;
                c.p = p;
                c.m1 = t.Neighbour(p, d1);
                c.m2 = t.Neighbour(p, d2);
                if (c.m1 < 0 || c.m2 < 0 || c.m1 == c.m2) continue;
                c.l1 = t.Neighbour(c.m1, d1);
                c.l2 = t.Neighbour(c.m2, d2);
                if (c.l1 < 0 || c.l2 < 0 || c.l1 == c.l2) continue;
                std::vector<int> used{c.p, c.m1, c.l1, c.m2, c.l2};
                for (int q = t.pointCount - 1; q >= 0; --q)
                    for (int e = 0; e < rules::DIRECTION_COUNT; ++e) {
                        int n = t.Neighbour(q, e);
                        int k = n >= 0 ? t.Neighbour(n, e) : -1;
                        if (k < 0 || NearAny(t, used, q) || NearAny(t, used, n) || NearAny(t, used, k))
                            continue;
                        c.q = q, c.n = n, c.k = k;
                        return c;
                    }
            }
    return {};
}

// Piece 3 can capture along p0 .. p4 twice. Piece 1 on q0 faces an opposing piece on q1, beyond
// which lies p0: it can capture only once piece 3 has left p0.
struct Chain {
    std::vector<int> line;  // p0 ... p4
    int q0 = -1, q1 = -1;
};
Chain FindChain(int variant) {
    const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
    for (int p = 0; p < t.pointCount; ++p)
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            Chain c{{p}};
            while (c.line.size() < 5 && t.Neighbour(c.line.back(), d) >= 0)
                c.line.push_back(t.Neighbour(c.line.back(), d));
            if (c.line.size() < 5) continue;
            for (int q0 = 0; q0 < t.pointCount; ++q0)
                for (int e = 0; e < rules::DIRECTION_COUNT; ++e) {
                    int q1 = t.Neighbour(q0, e);
                    if (q1 < 0 || t.Neighbour(q1, e) != p) continue;
                    auto inLine = [&](int x) {
                        return std::find(c.line.begin(), c.line.end(), x) != c.line.end();
                    };
                    // Keep piece 1 and its prey away from the rest of the line.
                    bool clear = !inLine(q0) && !inLine(q1);
                    for (size_t i = 1; i < c.line.size() && clear; ++i)
                        clear = !WithinTwo(t, c.line[i], q0) && (i == 1 || !WithinTwo(t, c.line[i], q1));
                    if (!clear) continue;
                    c.q0 = q0;
                    c.q1 = q1;
                    return c;
                }
        }
    return {};
}

struct ComputerPlayer : GameFixture {
    struct Timed {
        int seat, pieceId, target;
        game::MoveEvent::Kind kind;
        double time;
    };
    std::vector<Timed> moves;
    std::vector<std::pair<int, double>> turns;  // seat, time the turn was handed to it

    void SetUp() override {
        GameFixture::SetUp();
        auto scope = Scope();
        gc->onMoveMade.AddListener([this](const game::MoveEvent& e) {
            moves.push_back({e.seat, e.pieceId, e.target, e.kind, world->Time().Time()});
        });
        gc->onTurnPassed.AddListener([this](int seat) { turns.push_back({seat, world->Time().Time()}); });
    }
    void StartFresh(int variant, std::vector<int> ai, bool multiple = true) {
        moves.clear();
        turns.clear();
        Start(variant, std::move(ai), {}, 1, multiple);
    }
    // Steps frame by frame until `done` holds or `seconds` of game time have passed; the time it held.
    template <class F>
    double StepUntil(F done, double seconds) {
        double end = world->Time().Time() + seconds;
        while (!done() && world->Time().Time() < end) world->Step(DT);
        return world->Time().Time();
    }
    void ExpectOneSecondAfter(double handover, double move) {
        EXPECT_GE(move - handover, game::GameController::AI_DELAY - 1e-4);
        EXPECT_LE(move - handover, game::GameController::AI_DELAY + 2 * DT);
    }
    const rules::NeighbourTable& Table(int variant) { return rules::GetPossibleMoves(variant); }
    game::AIController* Ai() { return world->GetInstance<game::AIController>(); }
};

// Whether the chooser drew a random number: its generator against a copy that drew nothing.
bool DrewRandomNumber(game::IAiPolicy& policy, const game::Player& seat, const game::GameController& gc,
                      game::AiMove& out) {
    engine::Random rng(99);
    engine::Random untouched = rng;
    bool chosen = policy.Choose(seat, gc, rng, out);
    EXPECT_TRUE(chosen);
    return rng.Range(0, 1 << 30) != untouched.Range(0, 1 << 30);
}

TEST_F(ComputerPlayer, DrawsARandomNumberOnlyWhenThereIsAChoice) {
    // The seat to move is the computer's; its pieces are set up before its pause ends.
    Trap single = FindTrap(1, 1, 16);
    Trap two = FindTrap(1, 2, 16);
    ASSERT_GE(single.point, 0);
    ASSERT_GE(two.point, 0);
    TwoCapturers caps = FindTwoCapturers(1);
    ASSERT_GE(caps.q, 0);
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> mine, theirs;  // (piece id, point)
        int choices;  // what the first movable piece can do: its steps, or its captures when it has any
        bool draws;
    };
    auto opponents = [](const std::vector<int>& points) {
        std::vector<std::pair<int, int>> out;
        for (size_t i = 0; i < points.size(); ++i) out.push_back({static_cast<int>(i) + 1, points[i]});
        return out;
    };
    const Case cases[] = {
        {"a single step", {{1, single.point}}, opponents(single.opponents), 1, false},
        {"two steps", {{1, two.point}}, opponents(two.opponents), 2, true},
        {"a single capture, other pieces with captures and steps",
         {{2, caps.p}, {5, caps.q}},
         {{1, caps.m1}, {2, caps.n}},
         1,
         false},
        {"two captures for the first capable piece",
         {{2, caps.p}, {5, caps.q}},
         {{1, caps.m1}, {2, caps.m2}, {3, caps.n}},
         2,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh(1, {1});
        Only(1, c.mine);
        Only(2, c.theirs);
        auto scope = Scope();
        game::Piece* first = PieceOf(1, c.mine[0].first);
        size_t captures = Seat(1)->GetCapturePositions(*first).size();
        ASSERT_EQ(captures > 0 ? captures : Seat(1)->GetMovePositions(*first).size(),
                  static_cast<size_t>(c.choices));
        game::RuleAiPolicy policy;
        game::AiMove move;
        EXPECT_EQ(DrewRandomNumber(policy, *Seat(1), *gc, move), c.draws);

        // The same through the computer player after its pause, on the world's generator: the move's
        // animation picks one of the two move sounds, and nothing else may draw.
        engine::Random mirror = world->Rng();
        double moved = StepUntil([&] { return !moves.empty(); }, 2);
        ASSERT_EQ(moves.size(), 1u);
        ASSERT_EQ(turns.size(), 1u);
        ExpectOneSecondAfter(turns[0].second, moved);
        if (!c.draws) {
            EXPECT_EQ(moves[0].pieceId, move.pieceId);
            EXPECT_EQ(moves[0].target, move.target);
        }
        mirror.Range(0, 2);  // the move sound
        EXPECT_EQ(mirror.Range(0, 1 << 30) != world->Rng().Range(0, 1 << 30), c.draws);
    }
}

TEST_F(ComputerPlayer, CapturesWithTheFirstCapablePieceAndPicksEitherCaptureEvenly) {
    TwoCapturers c = FindTwoCapturers(1);
    ASSERT_GE(c.q, 0);
    StartFresh(1, {1});
    Only(1, {{2, c.p}, {5, c.q}});
    Only(2, {{1, c.m1}, {2, c.m2}, {3, c.n}});
    {
        auto scope = Scope();
        ASSERT_EQ(Seat(1)->GetCapturePositions(*PieceOf(1, 2)).size(), 2u);
        ASSERT_EQ(Seat(1)->GetCapturePositions(*PieceOf(1, 5)).size(), 1u);
        // Over many seeds, piece 2 only, and each of its two landings about half the time.
        game::RuleAiPolicy policy;
        const int trials = 400;
        std::map<std::pair<int, int>, int> counts;
        for (int seed = 1; seed <= trials; ++seed) {
            engine::Random rng(static_cast<uint64_t>(seed));
            game::AiMove move;
            ASSERT_TRUE(policy.Choose(*Seat(1), *gc, rng, move));
            ++counts[{move.pieceId, move.target}];
        }
        EXPECT_EQ(counts.size(), 2u);
        // Five standard deviations of a fair coin over 400 throws.
        for (int landing : {c.l1, c.l2}) {
            int n = counts[std::make_pair(2, landing)];
            EXPECT_GE(n, 150) << landing;
            EXPECT_LE(n, 250) << landing;
        }
    }
    // In play: one second after the turn began, piece 2 captures; piece 5 stays.
    StepUntil([&] { return !moves.empty(); }, 2);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].pieceId, 2);
    EXPECT_TRUE(moves[0].target == c.l1 || moves[0].target == c.l2);
    EXPECT_EQ(moves[0].kind, game::MoveEvent::Kind::Capture);
    ExpectOneSecondAfter(turns[0].second, moves[0].time);
    Seconds(0.3);
    EXPECT_EQ(PieceOf(1, 5)->position, c.q);
    EXPECT_NE(PieceOf(2, 1)->active, PieceOf(2, 2)->active) << "exactly one of the two was captured";
}

TEST_F(ComputerPlayer, GoesOnCapturingWithTheSamePieceOnlyWhenMultipleCaptureIsOn) {
    Chain chain = FindChain(1);
    ASSERT_EQ(chain.line.size(), 5u);
    ASSERT_GE(chain.q0, 0);
    const std::vector<int>& p = chain.line;
    for (bool multiple : {true, false}) {
        SCOPED_TRACE(multiple ? "multiple capture on" : "multiple capture off");
        StartFresh(1, {1}, multiple);
        Only(1, {{1, chain.q0}, {3, p[0]}});
        Only(2, {{1, p[1]}, {2, p[3]}, {3, chain.q1}});
        {
            auto scope = Scope();
            ASSERT_TRUE(Seat(1)->GetCapturePositions(*PieceOf(1, 1)).empty()) << "its landing point is taken";
            ASSERT_EQ(Seat(1)->GetCapturePositions(*PieceOf(1, 3)).size(), 1u);
        }
        StepUntil([&] { return !moves.empty(); }, 2);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].pieceId, 3);
        EXPECT_EQ(moves[0].target, p[2]);
        // The capture lands; then either the same piece must capture again or the turn passes.
        double landed = StepUntil([&] { return gc->mustCapturePiece() || turns.size() > 1; }, 1);
        auto scope = Scope();
        if (multiple) {
            ASSERT_TRUE(gc->mustCapturePiece());
            EXPECT_EQ(gc->MandatoryPieceId(), 3);
            EXPECT_EQ(gc->currentPlayerId, 1);
            EXPECT_TRUE(gc->AIMoveEnabled());
            EXPECT_FALSE(gc->MoveEnabled());
            ASSERT_FALSE(Seat(1)->GetCapturePositions(*PieceOf(1, 1)).empty())
                << "the lower-numbered piece can capture now that p0 is free";
            double second = StepUntil([&] { return moves.size() > 1; }, 2);
            ASSERT_EQ(moves.size(), 2u);
            EXPECT_EQ(moves[1].seat, 1);
            EXPECT_EQ(moves[1].pieceId, 3);
            EXPECT_EQ(moves[1].target, p[4]);
            ExpectOneSecondAfter(landed, second);
            Seconds(0.3);
            EXPECT_FALSE(PieceOf(2, 2)->active);
            EXPECT_EQ(PieceOf(1, 1)->position, chain.q0);
            EXPECT_EQ(gc->currentPlayerId, 2) << "no capture is left for piece 3, so the turn passes";
        } else {
            EXPECT_FALSE(gc->mustCapturePiece());
            EXPECT_EQ(gc->currentPlayerId, 2);
            EXPECT_TRUE(gc->MoveEnabled());
            EXPECT_FALSE(gc->AIMoveEnabled());
            Seconds(2);
            EXPECT_EQ(moves.size(), 1u) << "the capture ended the computer's turn";
            EXPECT_EQ(PieceOf(1, 3)->position, p[2]);
            EXPECT_TRUE(PieceOf(2, 2)->active);
        }
    }
}

TEST_F(ComputerPlayer, TwoComputerSeatsInARowEachWaitOneSecond) {
    StartFresh(11, {2, 3});
    ASSERT_EQ(gc->currentPlayerId, 1);
    {
        auto scope = Scope();
        game::Piece* mover = nullptr;
        int target = -1;
        for (game::Piece* piece : Seat(1)->pieces)
            if (std::vector<int> steps = Seat(1)->GetMovePositions(*piece); !steps.empty() && !mover) {
                mover = piece;
                target = steps[0];
            }
        ASSERT_NE(mover, nullptr);
        gc->MovePiece(*mover, target);
    }
    StepUntil([&] { return !turns.empty() && turns.back().first == 4; }, 6);
    auto firstMoveOf = [&](int seat) {
        for (const Timed& m : moves)
            if (m.seat == seat) return m.time;
        return -1.0;
    };
    auto turnOf = [&](int seat) {
        for (auto [s, t] : turns)
            if (s == seat) return t;
        return -1.0;
    };
    ASSERT_GE(turnOf(2), 0);
    ASSERT_GE(turnOf(3), 0);
    ASSERT_GE(firstMoveOf(2), 0);
    ASSERT_GE(firstMoveOf(3), 0);
    ExpectOneSecondAfter(turnOf(2), firstMoveOf(2));
    ExpectOneSecondAfter(turnOf(3), firstMoveOf(3));
    // The animation's first frame runs as the move is made, so it ends one frame short of 0.2 s.
    EXPECT_GE(turnOf(3), firstMoveOf(2) + game::GameController::PIECE_MOVE_DURATION - DT - 1e-4)
        << "seat 3's pause begins when seat 2's move has ended";
    EXPECT_EQ(gc->currentPlayerId, 4);
    EXPECT_TRUE(gc->MoveEnabled()) << "seat 4 is a person";
}

TEST_F(ComputerPlayer, RandomChooserPicksEveryLegalPairEquallyOften) {
    struct Case {
        const char* what;
        int variant;
        bool doubledTarget;  // the 33-point board lists one step target twice
    };
    for (const Case& c :
         {Case{"start of the 37-point board", 1, false}, Case{"corner of the 33-point board", 5, true}}) {
        SCOPED_TRACE(c.what);
        StartFresh(c.variant, {});
        auto scope = Scope();
        if (c.doubledTarget) {
            const rules::NeighbourTable& t = Table(5);
            std::vector<int> around = DistinctNeighbours(t, 0);
            around.push_back(0);
            Only(1, {{1, 0}});
            Only(2, {{1, FarFrom(5, around)}});
        }
        std::set<std::pair<int, int>> legal;
        std::vector<std::pair<int, int>> listed;  // as the rule chooser lists steps, repeats kept
        for (game::Piece* piece : Seat(1)->pieces) {
            if (!piece->active) continue;
            for (int target : Seat(1)->GetAllPossiblePositions(*piece)) legal.insert({piece->id, target});
            for (int target : Seat(1)->GetMovePositions(*piece)) listed.push_back({piece->id, target});
        }
        ASSERT_GE(legal.size(), 2u);
        ASSERT_EQ(listed.size() > legal.size(), c.doubledTarget);

        struct Chooser {
            const char* name;
            std::unique_ptr<game::IAiPolicy> policy;
            bool distinct;  // each distinct pair once, or each listed step once
        };
        Chooser choosers[2] = {{"random", std::make_unique<game::RandomAiPolicy>(), true},
                               {"rule", std::make_unique<game::RuleAiPolicy>(), false}};
        for (Chooser& chooser : choosers) {
            SCOPED_TRACE(chooser.name);
            const int perEntry = 200;
            const int entries = static_cast<int>(chooser.distinct ? legal.size() : listed.size());
            std::map<std::pair<int, int>, int> counts;
            for (int seed = 1; seed <= perEntry * entries; ++seed) {
                engine::Random rng(static_cast<uint64_t>(seed));
                game::AiMove move;
                ASSERT_TRUE(chooser.policy->Choose(*Seat(1), *gc, rng, move));
                ++counts[{move.pieceId, move.target}];
            }
            for (const auto& pair : legal) {
                int weight =
                    chooser.distinct ? 1 : static_cast<int>(std::count(listed.begin(), listed.end(), pair));
                // Generous bounds around the expected count: no seed list can make this flaky.
                EXPECT_GE(counts[pair], weight * perEntry / 2) << pair.first << "->" << pair.second;
                EXPECT_LE(counts[pair], weight * perEntry * 3 / 2) << pair.first << "->" << pair.second;
            }
            EXPECT_EQ(counts.size(), legal.size()) << "nothing outside the legal pairs";
        }
    }
}

TEST_F(ComputerPlayer, RandomChooserOffersOnlyTheCapturingPieceDuringAFurtherCapture) {
    Chain chain = FindChain(1);
    ASSERT_GE(chain.q0, 0);
    const std::vector<int>& p = chain.line;
    StartFresh(1, {1});
    Only(1, {{1, chain.q0}, {3, p[0]}});
    Only(2, {{1, p[1]}, {2, p[3]}, {3, chain.q1}});
    // The rule chooser makes the first capture (the random one might step); the random one takes
    // over for the further capture.
    StepUntil([&] { return !moves.empty(); }, 2);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(moves[0].target, p[2]);
    auto scope = Scope();
    Ai()->SetPolicy(std::make_unique<game::RandomAiPolicy>());
    StepUntil([&] { return gc->mustCapturePiece(); }, 1);
    ASSERT_TRUE(gc->mustCapturePiece());
    ASSERT_FALSE(Seat(1)->GetAllPossiblePositions(*PieceOf(1, 1)).empty()) << "piece 1 could move otherwise";
    game::RandomAiPolicy policy;
    for (int seed = 1; seed <= 50; ++seed) {
        engine::Random rng(static_cast<uint64_t>(seed));
        game::AiMove move;
        ASSERT_TRUE(policy.Choose(*Seat(1), *gc, rng, move));
        EXPECT_EQ(move.pieceId, 3);
        EXPECT_EQ(move.target, p[4]);
    }
    StepUntil([&] { return moves.size() > 1; }, 2);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].pieceId, 3);
    EXPECT_EQ(moves[1].target, p[4]);
}

}  // namespace
