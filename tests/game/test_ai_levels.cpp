// The computer levels in the game: a level per seat from the seat setup's preference keys, the
// search run off the main thread during the pause and its action made in a frame, never an illegal
// one, and leaving the game while the computer thinks.
#include <chrono>
#include <thread>

#include "GameFixture.h"
#include "game/AIController.h"
#include "services/Prefs.h"

namespace {

// Plays games through the game's own scene with computer seats at chosen levels, and checks beside
// that how a level is stored, named and parsed from an option. The fixture gathers the made moves
// from the controller's event, and the tests judge a game by that record. A level text goes
// through the option parser into a setup, and the setup starts the game. Game time advances by DT
// a step while the search takes real time, so tests that wait for a move step through Frame, which
// lets the worker catch up.
struct ComputerLevels : GameFixture {
    std::vector<game::MoveEvent> moves;
    void SetUp() override {
        GameFixture::SetUp();
        auto scope = Scope();
        // The listener stays for the whole test, so moves of successive games pile up in one
        // vector; a test that counts per game clears it first.
        gc->onMoveMade.AddListener([this](const game::MoveEvent& e) { moves.push_back(e); });
    }
    game::AIController* Ai() { return world->GetInstance<game::AIController>(); }
    // The variant and seats are set directly and only the levels are parsed. A failed ASSERT here
    // leaves this helper, not the calling test.
    void StartWithLevels(int variant, std::vector<int> ai, const std::string& levels) {
        app::GameSetup s;
        s.variant = variant;
        s.aiSeats = std::move(ai);
        std::string error;
        ASSERT_TRUE(app::ParseSetupOptions({"level=" + levels}, s, error)) << error;
        ASSERT_TRUE(app::StartSetupGame(*world, s, error)) << error;
    }
    // A frame, or a short wait while the worker thinks (the search runs on the wall clock).
    void Frame() {
        // Without the sleep, frames would race ahead of the search and use up the callers' guard
        // counts before the worker had an answer.
        if (Ai()->IsThinking()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        world->Step(DT);
    }
};

TEST_F(ComputerLevels, SeatSetupStoresAndRestoresALevelPerSeatAndVariantSize) {
    auto scope = Scope();
    using game::AIController;
    EXPECT_EQ(AIController::SeatLevelKey(2, 1), "game_setup_2_player_1_ai_level");
    EXPECT_EQ(AIController::SeatLevelKey(4, 3), "game_setup_4_player_3_ai_level");
    EXPECT_EQ(AIController::LoadSeatLevel(2, 2), rules::AiLevel::Classic) << "nothing stored plays Classic";
    // Seat 2 is stored under both sizes: if the key left out the size, Easy would overwrite Hard.
    AIController::StoreSeatLevel(2, 2, rules::AiLevel::Hard);
    AIController::StoreSeatLevel(4, 2, rules::AiLevel::Easy);
    AIController::StoreSeatLevel(4, 4, rules::AiLevel::Medium);
    EXPECT_EQ(AIController::LoadSeatLevel(2, 2), rules::AiLevel::Hard);
    EXPECT_EQ(AIController::LoadSeatLevel(4, 2), rules::AiLevel::Easy)
        << "two- and four-seat levels are apart";
    EXPECT_EQ(AIController::LoadSeatLevel(4, 4), rules::AiLevel::Medium);
    EXPECT_EQ(AIController::LoadSeatLevel(2, 1), rules::AiLevel::Classic);
    // Stored levels run from 0 to 3, so -1 and 4 are the nearest values outside on either side.
    for (int bad : {-1, 4, 1000}) {
        services::Prefs::Save(AIController::SeatLevelKey(2, 1), bad);
        EXPECT_EQ(AIController::LoadSeatLevel(2, 1), rules::AiLevel::Classic) << bad;
    }
    services::Prefs::Save(AIController::SeatLevelKey(2, 1), std::string("hard"));
    EXPECT_EQ(AIController::LoadSeatLevel(2, 1), rules::AiLevel::Classic) << "a text where a number belongs";

    // What a level button shows and where it goes next.
    EXPECT_STREQ(AIController::LevelName(rules::AiLevel::Classic), "Classic");
    EXPECT_STREQ(AIController::LevelName(AIController::NextLevel(rules::AiLevel::Classic)), "Easy");
    EXPECT_EQ(AIController::NextLevel(rules::AiLevel::Hard), rules::AiLevel::Classic);
    EXPECT_EQ(AIController::LevelCount(), 4);

    // A level read for one seat can be given to another: seat 4's stored Medium goes to seat 3.
    Ai()->SetSeatLevel(3, AIController::LoadSeatLevel(4, 4));
    EXPECT_EQ(Ai()->SeatLevel(3), rules::AiLevel::Medium);
    // Seats 0 and 5 lie just outside 1 to 4; setting them has no effect, and reading them gives
    // Classic.
    Ai()->SetSeatLevel(0, rules::AiLevel::Hard);
    Ai()->SetSeatLevel(5, rules::AiLevel::Hard);
    EXPECT_EQ(Ai()->SeatLevel(0), rules::AiLevel::Classic);
    EXPECT_EQ(Ai()->SeatLevel(5), rules::AiLevel::Classic);
}

// A bare word fills all four entries, whatever the variant. In a list of seat:level pairs the
// seats not named stay Classic, so "1:3" gives Hard, number 3, to seat 1 alone.
TEST(QuickGameLevels, ParsesOneLevelForAllOrOnePerSeat) {
    const struct {
        const char* word;
        bool ok;
        std::vector<rules::AiLevel> levels;
    } cases[] = {
        {"level=hard",
         true,
         {rules::AiLevel::Hard, rules::AiLevel::Hard, rules::AiLevel::Hard, rules::AiLevel::Hard}},
        {"level=2:hard,4:Easy",
         true,
         {rules::AiLevel::Classic, rules::AiLevel::Hard, rules::AiLevel::Classic, rules::AiLevel::Easy}},
        {"level=1:3",
         true,
         {rules::AiLevel::Hard, rules::AiLevel::Classic, rules::AiLevel::Classic, rules::AiLevel::Classic}},
        {"level=expert", false, {}},
        {"level=", false, {}},
        {"level=5:hard", false, {}},
        {"level=0:hard", false, {}},
        {"level=2:hard,", false, {}},
        {"level=2hard", false, {}},
        {"level=x:hard", false, {}},
    };
    for (const auto& c : cases) {
        // A fresh setup for each case keeps levels parsed earlier from showing up in a later one.
        app::GameSetup setup;
        std::string error;
        EXPECT_EQ(app::ParseSetupOptions({c.word}, setup, error), c.ok) << c.word;
        if (c.ok) {
            EXPECT_EQ(setup.levels, c.levels) << c.word;
        } else {
            // A refused option must also say why.
            EXPECT_FALSE(error.empty()) << c.word;
        }
    }
}

TEST_F(ComputerLevels, SearchingSeatsPlayOnlyLegalActionsAndTakeAtLeastThePause) {
    Ai()->SetFixedNodes(3000);
    for (int variant : {1, 13}) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        moves.clear();
        // The seat count picks the level text, so that each seat taking part has a searching level
        // and none falls back to Classic.
        int seats = rules::GetInitPositions(variant).seatCount;
        std::vector<int> all;
        for (int s = 1; s <= seats; ++s) all.push_back(s);
        StartWithLevels(variant, all, seats == 2 ? "1:hard,2:medium" : "1:hard,2:easy,3:medium,4:hard");
        double handedOver = world->Time().Time();
        // The guard ends a stalled game instead of hanging the test. A game may also finish before
        // 40 moves, so only one is required below.
        int guard = 0;
        while (moves.size() < 40 && gc->gameState == game::GameState::Running && ++guard < 200000) Frame();
        ASSERT_GE(moves.size(), 1u);
        for (const game::MoveEvent& e : moves) {
            // The event carries the legal pairs of piece and target, so the move is checked
            // against its own position, not the board as it stands after later moves.
            bool legal = std::find(e.legal.begin(), e.legal.end(), std::make_pair(e.pieceId, e.target)) !=
                         e.legal.end();
            EXPECT_TRUE(legal) << "ply " << e.ply << ": " << e.pieceId << "->" << e.target;
        }
        // The pause counts for each move: 40 moves need at least 40 times AI_DELAY of game time.
        // The small allowance covers rounding in the summed steps.
        EXPECT_GE(world->Time().Time() - handedOver, moves.size() * game::GameController::AI_DELAY - 1e-3);
        auto scope = Scope();
        gc->Clear();
    }
}

TEST_F(ComputerLevels, LeavingTheGameWhileTheComputerThinksStopsTheSearchAndMakesNoMove) {
    // On the clock (a second at most), the search is still running a frame after the hand-over.
    StartWithLevels(1, {1}, "hard");
    world->Step(DT);
    // If no search were running here, the checks after Clear would prove nothing about stopping
    // one.
    ASSERT_TRUE(Ai()->IsThinking());
    {
        auto scope = Scope();
        gc->Clear();
    }
    EXPECT_FALSE(Ai()->IsThinking());
    // Game time runs on so that a result left over from the abandoned search would have the chance
    // to appear as a move.
    Seconds(2);
    EXPECT_TRUE(moves.empty());

    // The next game starts cleanly and its computer moves.
    StartWithLevels(1, {1}, "hard");
    // Set only now, because the first game needed a search long enough to be interrupted.
    Ai()->SetFixedNodes(2000);
    int guard = 0;
    while (moves.empty() && ++guard < 100000) Frame();
    // Exactly one, since the loop stops at the first move and seat 2 is not played by the
    // computer.
    EXPECT_EQ(moves.size(), 1u);
}

TEST_F(ComputerLevels, ClassicStaysTheDefaultAndStartsNoSearch) {
    Start(1, {1});
    EXPECT_EQ(Ai()->SeatLevel(1), rules::AiLevel::Classic);
    world->Step(DT);
    EXPECT_FALSE(Ai()->IsThinking()) << "the game's own rule needs no search";
}

}  // namespace
