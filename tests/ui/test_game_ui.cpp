// The in-game overlay on the real scene: what it shows over a game, its results with the rematch,
// the forfeiture notice, and its layout for each orientation and the banner.
#include <gtest/gtest.h>

#include "ads/Ads.h"
#include "app/Dump.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "presentation/FireworkSpawner.h"
#include "rules/BoardTables.h"
#include "services/EventHandler.h"
#include "ui/GameUI.h"
#include "ui/UIController.h"

namespace {

using game::GameState;
using ui::GameUI;
using Orientation = ui::ScreenUtil::Orientation;

// Three points in a straight line on a board: a capture from the first over the second.
std::vector<int> StraightLine(int variant) {
    // Points and directions are scanned in ascending order and the first match is returned, so
    // repeated calls for one variant give the same line. The tests count on this when they call it
    // again instead of passing the points around.
    const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
    for (int p = 0; p < t.pointCount; ++p)
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            // A negative neighbour means there is no point that way. Using the same direction d
            // for both steps is what makes the three points straight, and b is checked before it
            // serves as an index.
            int b = t.Neighbour(p, d);
            int c = b >= 0 ? t.Neighbour(b, d) : -1;
            if (c >= 0) return {p, b, c};
        }
    // An empty result means the board has no such line, so a caller must know the size is 3 before
    // it indexes the result.
    return {};
}

// Base for the overlay tests: plays on the real scene and looks parts up by their path below the
// game panel. Lookups are made afresh on each call, so they follow the panel's current state. A
// path must exist and carry the wanted component before its text or rectangle is read, which the
// first test establishes for the main parts.
struct Overlay : GameFixture {
    GameUI* ui() { return world->GetInstance<GameUI>(); }
    engine::GameObject* Panel() { return ui()->panel; }
    engine::GameObject* At(const char* path) { return Panel()->FindPath(path); }
    std::string TextAt(const char* path) { return At(path)->GetComponent<engine::Text>()->text; }
    presentation::FireworkSpawner* Fireworks() {
        return gc->Object().GetComponent<presentation::FireworkSpawner>();
    }
    // A press and release at the centre of an interface element, through the event system.
    void Click(const char* path) {
        // The centre is taken once, before the press, so the release lands on the same spot even
        // if the press changes the layout. Press and release are queued in separate frames, so
        // each is handled in its own pass.
        engine::Vector2 c = At(path)->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        world->GetInput().QueueMouseButton(0, true, c);
        Frames(1);
        world->GetInput().QueueMouseButton(0, false, c);
        Frames(1);
    }
    // Seat 1's only piece next to seat 2's only piece, with the point beyond free.
    void LastCapture(std::vector<int> ai) {
        // The game must be started first: the pieces are then cut down to the two that matter.
        // Seat 1 must be the seat to move, so this helper suits cases where a person plays seat 1.
        Start(1, std::move(ai));
        std::vector<int> line = StraightLine(1);
        // A failed ASSERT in a helper returns from the helper, not from the calling test. Here it
        // keeps the indexing below within the vector.
        ASSERT_EQ(line.size(), 3u);
        // Each pair is a piece number and the point it stands on, so piece 1 of seat 1 stands at
        // the start of the line.
        Only(1, {{1, line[0]}});
        Only(2, {{1, line[1]}});
        // The scope closes with the helper, before a caller runs Frames or Seconds. The tests
        // below keep to the same order.
        auto scope = Scope();
        // Landing on the third point jumps over the middle one and takes seat 2's last piece, so
        // the game ends with seat 1 as the winner.
        gc->MovePiece(*PieceOf(1, 1), line[2]);
    }
};

TEST_F(Overlay, FindsEveryPartOfItsPanel) {
    // These two are ASSERTs because the lookups below go through both pointers. The paths use
    // EXPECT, so one run reports every missing part.
    ASSERT_NE(ui(), nullptr);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->Name(), "GamePanel");
    for (const char* path :
         {"BackButton", "PlayerTurnText", "ForfeitureText", "Player1Name", "Player2Name", "ResultPanel",
          "ResultPanel/GameResult", "ResultPanel/RematchButton", "ResultPanel/WaitingText"})
        EXPECT_NE(At(path), nullptr) << path;
    EXPECT_NE(At("BackButton")->GetComponent<engine::Button>(), nullptr);
    EXPECT_NE(At("ResultPanel/RematchButton")->GetComponent<engine::Button>(), nullptr);
}

TEST_F(Overlay, AGameShowsThePanelWithTheTurnTextAndNoResult) {
    // Board variant 1 with seat 2 played by the computer, so the first turn belongs to the person
    // at seat 1.
    Start(1, {2});
    EXPECT_EQ(world->GetInstance<ui::UIController>()->ActivePanel(), Panel());
    EXPECT_TRUE(Panel()->ActiveInHierarchy());
    EXPECT_FALSE(At("ResultPanel")->ActiveSelf());
    EXPECT_FALSE(At("ForfeitureText")->ActiveSelf());
    EXPECT_EQ(TextAt("PlayerTurnText"), "Your turn");
    Seconds(0.3);
    {
        auto scope = Scope();
        gc->MovePiece(*PieceOf(1, 12), 16);
    }
    // Long enough for the turn to pass, yet short of the computer's reply, so the text is read
    // while seat 2 is still to move.
    Seconds(0.3);
    EXPECT_EQ(TextAt("PlayerTurnText"), "Opponent's turn");
    EXPECT_EQ(ui()->TurnText(), "Opponent's turn");
    // The dump of the interface carries the overlay's texts.
    std::string dump = app::DumpWorld(*world).dump();
    // The match is on the serialized text, so it also fixes that the name comes directly before
    // the text in the dump.
    EXPECT_NE(dump.find(R"("name":"PlayerTurnText","text":"Opponent's turn")"), std::string::npos) << dump;
}

TEST_F(Overlay, EachEndOfAGameShowsItsResultAndOnlyAWinHasFireworks) {
    // The result is what the interface was told, the headline what the panel shows. They differ in
    // the first case: with two people "You won!" could mean either of them, so the panel says
    // "Player 1 wins".
    struct Case {
        const char* what;
        std::vector<int> ai;  // seats played by the computer
        bool draw;
        const char* result;
        bool fireworks;
        const char* headline;  // what the panel shows: two people at one device see the winner's name
    };
    const Case cases[] = {
        {"a person's final capture", {}, false, "You won!", true, "Player 1 wins"},
        {"against the computer", {2}, false, "You won!", true, "You won!"},
        {"the computer's final capture", {1}, false, "You lost", false, "You lost"},
        {"no seat can move", {2}, true, "Draw", false, "Draw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The draw is reported straight to the game controller instead of being played out. Seat 2
        // is a computer here, but a draw names nobody, so the headline stays "Draw".
        if (c.draw) {
            Start(1, c.ai);
            auto scope = Scope();
            gc->GameDrawn(0);
        } else if (c.ai == std::vector<int>{1}) {
            // The computer moves first and its only move is the capture.
            Start(1, c.ai);
            std::vector<int> line = StraightLine(1);
            // No frame runs between the start and this placement, so the computer first thinks on
            // the reduced board. Letting time pass earlier would allow it an ordinary opening
            // move.
            Only(1, {{1, line[0]}});
            Only(2, {{1, line[1]}});
            // Covers the computer's thinking time and its move. The wait shared by all cases comes
            // on top of it.
            Seconds(1.2);
        } else {
            LastCapture(c.ai);
        }
        Seconds(0.4);
        EXPECT_NE(gc->gameState, GameState::Running);
        EXPECT_TRUE(At("ResultPanel")->ActiveInHierarchy());
        EXPECT_EQ(TextAt("ResultPanel/GameResult"), c.headline);
        // This stays the plain report even where the headline names the winner, so code that reads
        // it sees the same words in both kinds of game.
        EXPECT_EQ(ui()->ResultText(), c.result);
        EXPECT_TRUE(At("ResultPanel/RematchButton")->GetComponent<engine::Button>()->IsInteractable());
        EXPECT_FALSE(At("ResultPanel/WaitingText")->ActiveSelf());
        // A lost game and a draw must not start the show, so the expected value is false for those
        // two cases.
        EXPECT_EQ(Fireworks()->isRunning(), c.fireworks);
        if (c.fireworks) {
            EXPECT_FALSE(Fireworks()->Pool().empty()) << "bursts are showing";
        }
        // Together with the 0.4 seconds above, about 3.9 seconds have passed since the result,
        // beyond the three-second show. For a loss or a draw this also proves that no show starts
        // late.
        Seconds(3.5);
        EXPECT_FALSE(Fireworks()->isRunning()) << "a show lasts three seconds";
        EXPECT_TRUE(Fireworks()->Pool().empty());
    }
}

TEST_F(Overlay, TheRematchButtonStopsTheFireworksAndStartsTheSameGameAgainAtOnce) {
    // A win against the computer, since a show has to be running for the button to stop it.
    LastCapture({2});
    // Half a second is well inside the three-second show, so when it is found stopped below, the
    // button did it and not the clock.
    Seconds(0.5);
    ASSERT_TRUE(Fireworks()->isRunning());
    ASSERT_TRUE(At("ResultPanel")->ActiveInHierarchy());
    Click("ResultPanel/RematchButton");
    EXPECT_FALSE(Fireworks()->isRunning());
    EXPECT_FALSE(At("ResultPanel")->ActiveSelf());
    EXPECT_EQ(gc->gameState, GameState::Running);
    EXPECT_TRUE(Seat(2)->isAI) << "the same seats";
    // The capture had left piece 1 on the far point of the line and seat 1 without its other
    // pieces, so this shows that the board was really set up again.
    EXPECT_EQ(Points(1)[0], 0) << "the pieces back on their starting points";
    // Stopping takes effect at once, but the bursts already in the pool are cleared later. That is
    // why the pool is checked after a wait and the running flag before it.
    Seconds(0.3);
    EXPECT_TRUE(Fireworks()->Pool().empty()) << "the bursts go at the show's next pass";
}

TEST_F(Overlay, InAMatchTheRematchWaitsForTheOthersUntilTheNextResult) {
    int requests = 0;
    // The handler counts into a local by reference, so it has to be unregistered before the test
    // returns. The checks in between are EXPECTs, which do not return early and so cannot skip
    // that step.
    engine::OperationRegistry::Register(
        "Multiplayer.RematchRequest", [&](engine::GameObject&, const engine::OperationArgs&) { ++requests; });
    Start(1, {2});
    auto scope = Scope();
    // The game starts as an ordinary one and is switched afterwards. The type is what makes
    // Rematch send a request here instead of starting a new game at once, and it is put back at
    // the end.
    gc->gameType = game::GameType::Multiplayer;
    ui()->DisplayResult("You lost");
    auto* button = At("ResultPanel/RematchButton")->GetComponent<engine::Button>();
    // Called directly instead of by a click, so no frame passes and the checks see the immediate
    // effect: one request sent, the button locked, the waiting text up.
    ui()->Rematch();
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_TRUE(At("ResultPanel/WaitingText")->ActiveSelf());
    EXPECT_NE(gc->gameState, GameState::Menu);
    EXPECT_TRUE(At("ResultPanel")->ActiveSelf()) << "no new game yet";
    // A second result stands for the end of the next game. It must undo the waiting state, or the
    // button would stay locked for the rest of the match.
    ui()->DisplayResult("You won!");
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_FALSE(At("ResultPanel/WaitingText")->ActiveSelf());
    engine::OperationRegistry::Unregister("Multiplayer.RematchRequest");
    gc->gameType = game::GameType::Singleplayer;
}

TEST_F(Overlay, TheForfeitureNoticeShowsExactlyWhileAPieceIsTakenOff) {
    std::vector<int> line = StraightLine(1);
    Start(1, {}, {}, 1, true, true);
    // Piece 1 could capture; stepping piece 2 instead forfeits piece 1.
    int stepper = -1;
    {
        auto scope = Scope();
        const rules::NeighbourTable& t = rules::GetPossibleMoves(1);
        // Searches from the highest point down for one that is neither on the line nor next to it.
        // From there piece 2 cannot take seat 2's piece on the line, and its step cannot land on
        // the line and spoil the capture that piece 1 leaves unused.
        for (int p = t.pointCount - 1; p >= 0 && stepper < 0; --p) {
            bool clear = p != line[0] && p != line[1] && p != line[2];
            // A missing neighbour is negative and so never equals a point of the line; edge points
            // need no special case.
            for (int d = 0; d < rules::DIRECTION_COUNT; ++d)
                for (int q : line) clear = clear && t.Neighbour(p, d) != q;
            if (clear) stepper = p;
        }
    }
    ASSERT_GE(stepper, 0);
    // Seat 2 keeps a second piece out of the way, so that the game goes on.
    int other = -1;
    {
        const rules::NeighbourTable& t = rules::GetPossibleMoves(1);
        // This point must not touch the stepper's, or piece 2 would have a capture of its own and
        // its move would not be a plain step past piece 1's capture.
        for (int p = 0; p < t.pointCount && other < 0; ++p) {
            bool clear = p != line[0] && p != line[1] && p != line[2] && p != stepper;
            for (int d = 0; d < rules::DIRECTION_COUNT; ++d) clear = clear && t.Neighbour(p, d) != stepper;
            if (clear) other = p;
        }
    }
    ASSERT_GE(other, 0);
    // Piece 1 holds the capture and piece 2 makes the step. Both are needed, since the rule under
    // test is about moving one while the other could capture.
    Only(1, {{1, line[0]}, {2, stepper}});
    Only(2, {{1, line[1]}, {2, other}});
    // Used twice, for the full notice and for the interrupted one. The first listed target will
    // do, because the stepper's point was chosen so that whatever it can reach is an ordinary
    // step.
    auto move = [&] {
        auto scope = Scope();
        std::vector<int> steps = Seat(1)->GetMovePositions(*PieceOf(1, 2));
        ASSERT_FALSE(steps.empty());
        gc->MovePiece(*PieceOf(1, 2), steps[0]);
    };
    move();
    // Checked before a frame runs: the notice goes up within the move itself.
    EXPECT_TRUE(At("ForfeitureText")->ActiveSelf());
    EXPECT_TRUE(ui()->ForfeitureTextShown());
    {
        auto scope = Scope();
        // Seat 1 stepped away from its capture, so the notice names seat 1.
        EXPECT_EQ(TextAt("ForfeitureText"), Seat(1)->playerName + " forfeits a piece");
    }
    // For its second the notice takes the turn text's place, on a plate that reads on any board.
    Frames(1);
    EXPECT_FALSE(At("PlayerTurnText")->ActiveSelf());
    auto* plate = At("TurnTextPlate")->GetComponent<engine::Image>();
    EXPECT_EQ(plate->color, GameUI::FORFEITURE_PLATE);
    // The ratio is measured between the text's colour and the plate behind it. The seat strip's
    // names and counts are held to the same floor of 4.5.
    EXPECT_GE(GameUI::ContrastRatio(At("ForfeitureText")->GetComponent<engine::Text>()->color, plate->color), 4.5f);
    engine::Rect notice = At("ForfeitureText")->GetComponent<engine::RectTransform>()->ScreenRect();
    engine::Rect turn = At("PlayerTurnText")->GetComponent<engine::RectTransform>()->ScreenRect();
    // Centres are compared, not whole rectangles, so the two texts may differ in size as long as
    // they sit in the same place.
    EXPECT_EQ(notice.Center(), turn.Center());
    // A little more than the second the notice lasts, so the piece is off and the turn text has
    // returned.
    Seconds(1.3);
    EXPECT_FALSE(At("ForfeitureText")->ActiveSelf()) << "down when the piece is off";
    EXPECT_TRUE(At("PlayerTurnText")->ActiveSelf()) << "the turn text back in its place";
    EXPECT_NE(plate->color, GameUI::FORFEITURE_PLATE);

    // Left in the middle of a forfeiture, the next game starts without the notice.
    Start(1, {}, {}, 1, true, true);
    // The same position as before, since starting a game puts the full set of pieces back.
    Only(1, {{1, line[0]}, {2, stepper}});
    Only(2, {{1, line[1]}, {2, other}});
    move();
    // Well short of the notice's second, so the game is cleared while the forfeiture is still
    // under way.
    Seconds(0.2);
    ASSERT_TRUE(At("ForfeitureText")->ActiveSelf());
    {
        auto scope = Scope();
        gc->Clear();
    }
    Start(1, {2});
    // Checked twice: here for a notice left standing, and two seconds later for one raised by
    // something that outlived the cleared game.
    EXPECT_FALSE(At("ForfeitureText")->ActiveSelf());
    Seconds(2);
    EXPECT_FALSE(At("ForfeitureText")->ActiveSelf());
}

TEST_F(Overlay, TheTurnTextTakesTheOrientationsPlaceSizeAndFontAtOnceEvenOverAResult) {
    // One screen size with the place, size and font that the turn text must take on it.
    struct Case {
        int width, height;
        engine::Vector2 position, size;
        int font;
    };
    // The order matters: the scene starts in portrait, then goes to landscape, portrait and
    // landscape again. Each case is therefore a real change of layout and cannot pass on values
    // left by the one before.
    const Case cases[] = {
        // Landscape puts it in the column left of the board, so the board keeps the window's height.
        {1920, 1080, {20, -190}, {400, 200}, 44},
        {1080, 1920, {0, -150}, {585, 200}, 52},
        {1000, 1000, {20, -190}, {400, 200}, 44},  // a square screen is landscape
    };
    Start(1, {2});
    // Both components are fetched once and reused for every size, so the layout has to change them
    // in place.
    auto* rect = At("PlayerTurnText")->GetComponent<engine::RectTransform>();
    auto* text = At("PlayerTurnText")->GetComponent<engine::Text>();
    EXPECT_EQ(rect->anchoredPosition, (engine::Vector2{0, -150})) << "portrait from the start";
    EXPECT_EQ(text->fontSize, 52);
    {
        auto scope = Scope();
        // With a result up the game is no longer simply waiting for a move, and the layout must
        // still follow the screen.
        ui()->DisplayResult("You won!");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        world->SetScreen({c.width, c.height, 420});
        Seconds(0.3);  // the screen watch raises the event
        EXPECT_EQ(rect->anchoredPosition, c.position);
        EXPECT_EQ(rect->sizeDelta, c.size);
        EXPECT_EQ(text->fontSize, c.font);
    }
}

TEST_F(Overlay, TheNameLabelsGoToOppositeEdgesAndTheLowerOneClearsTheBanner) {
    using A = engine::TextAnchor;
    // Inputs and expected layout for one name label; banner is a height in pixels, 0 for none.
    struct Case {
        int player;
        Orientation orientation;
        float banner;
        A alignment;
        engine::Vector2 offsetMin, offsetMax;
    };
    // The banner matters in one place, the lower label in portrait: 75 without a banner, 75 + 150
    // = 225 with one of 150. The upper label and both landscape labels give the same offsets
    // either way.
    const Case cases[] = {
        {1, Orientation::Landscape, 0, A::MiddleLeft, {100, 0}, {1600, 0}},
        {2, Orientation::Landscape, 0, A::MiddleRight, {1600, 0}, {-100, 0}},
        {2, Orientation::Landscape, 150, A::MiddleRight, {1600, 0}, {-100, 0}},
        {1, Orientation::Portrait, 0, A::UpperCenter, {0, 0}, {0, -150}},
        {1, Orientation::Portrait, 150, A::UpperCenter, {0, 0}, {0, -150}},
        {2, Orientation::Portrait, 0, A::LowerCenter, {0, 75}, {0, 0}},
        {2, Orientation::Portrait, 150, A::LowerCenter, {0, 225}, {0, 0}},
    };
    for (const Case& c : cases) {
        // The layout is a static calculation from its three arguments, so the whole table can be
        // checked without starting a game.
        GameUI::NameLabelLayout l = GameUI::PlayerNameLayout(c.player, c.orientation, c.banner);
        EXPECT_EQ(l.alignment, c.alignment) << c.player;
        EXPECT_EQ(l.offsetMin, c.offsetMin) << c.player;
        EXPECT_EQ(l.offsetMax, c.offsetMax) << c.player;
    }

    // On the scene: a banner that shows up in portrait lifts the lower label by its pixel height
    // plus 75, at the banner event, and the labels follow a turn of the screen.
    Start(1, {2});
    auto* lower = At("Player2Name")->GetComponent<engine::RectTransform>();
    auto* upper = At("Player1Name")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(lower->OffsetMin(), (engine::Vector2{0, 75}));
    {
        auto scope = Scope();
        // The banner's state is set before the event, because the event carries just the
        // visibility and the layout needs the height. No frame runs before the check: 75 + 126 =
        // 201 must be in place as soon as the event returns.
        world->GetInstance<ads::Ads>()->SetBannerState(true, false, 126);
        services::EventHandler::OnAdBannerVisibilityChanged(true);
    }
    EXPECT_EQ(lower->OffsetMin(), (engine::Vector2{0, 201}));
    EXPECT_EQ(At("Player2Name")->GetComponent<engine::Text>()->alignment, A::LowerCenter);
    // The banner is still up here, so the landscape offsets also prove that its 126 pixels are
    // dropped again when the screen turns.
    world->SetScreen({1920, 1080, 420});
    Seconds(0.3);
    EXPECT_EQ(upper->OffsetMin(), (engine::Vector2{100, 0}));
    EXPECT_EQ(upper->OffsetMax(), (engine::Vector2{1600, 0}));
    EXPECT_EQ(lower->OffsetMin(), (engine::Vector2{1600, 0}));
    EXPECT_EQ(lower->OffsetMax(), (engine::Vector2{-100, 0}));
    EXPECT_EQ(At("Player1Name")->GetComponent<engine::Text>()->alignment, A::MiddleLeft);
}

TEST_F(Overlay, TheBackButtonRunsTheBackAction) {
    // During a game the back action opens the quit-to-menu dialog; a stand-in counts the calls.
    const char* NAME = "QuitToMainMenuUI.Show";
    const engine::Operation* existing = engine::OperationRegistry::Find(NAME);
    // Copied by value because registering under the same name replaces the entry. An empty
    // operation records that there was none, and the end of the test tells the two cases apart by
    // it.
    engine::Operation saved = existing ? *existing : engine::Operation{};
    int calls = 0;
    engine::OperationRegistry::Register(NAME,
                                        [&](engine::GameObject&, const engine::OperationArgs&) { ++calls; });
    Start(1, {2});
    Frames(2);
    Click("BackButton");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gc->gameState, GameState::Running) << "a press on the button is not a move on the board";
    // The counting handler refers to a local of this test, so it must not stay registered. Later
    // tests get the earlier operation back, or no entry if there was none.
    if (saved) {
        engine::OperationRegistry::Register(NAME, saved);
    } else {
        engine::OperationRegistry::Unregister(NAME);
    }
}

TEST_F(Overlay, TheEndClearsTheTurnTextAndNamesTheWinnerWhereYouWonOrYouLostCannot) {
    struct Case {
        const char* what;
        std::vector<int> ai;
        const char* result;  // what the game reports, kept as it was
        bool named;          // whether the headline names the winner instead
    };
    // The report is clear when exactly one seat is a person. With two people "you" fits both, and
    // with none it fits nobody: the all-computer game reports "You lost" although seat 1 won. In
    // those two cases the headline gives the name.
    const Case cases[] = {
        {"one person against the computer", {2}, "You won!", false},
        {"two people on one device", {}, "You won!", true},
        {"an all-computer game", {1, 2}, "You lost", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ai == std::vector<int>{1, 2}) {
            // Seat 1, a computer, moves first and its only move is the last capture.
            Start(1, c.ai);
            std::vector<int> line = StraightLine(1);
            Only(1, {{1, line[0]}});
            Only(2, {{1, line[1]}});
            Seconds(1.2);
        } else {
            LastCapture(c.ai);
        }
        Seconds(0.4);
        ASSERT_NE(gc->gameState, GameState::Running);
        // Naming the winner is the panel's business; the game's own report must come through
        // unchanged.
        EXPECT_EQ(gc->ResultText(), c.result);
        EXPECT_EQ(ui()->TurnText(), "");
        EXPECT_EQ(TextAt("PlayerTurnText"), "");
        auto scope = Scope();
        // Seat 1 makes the final capture in all three cases, so the expected name can be read from
        // the same seat each time.
        game::Player* winner = gc->GetPlayer(1);
        ASSERT_NE(winner, nullptr);
        std::string name = winner->playerName;
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(TextAt("ResultPanel/GameResult"), c.named ? name + " wins" : std::string(c.result));
    }
}

}  // namespace

namespace {

// Adds access to the seat strip, where each seat has a chip with its name, swatch, piece count,
// status and frame. Seats are numbered from 1. The frame serves both the seat to move and the
// winner, so its colour is needed to tell the two apart.
struct Strip : Overlay {
    engine::GameObject* Chip(int seat) { return ui()->Strip().Chip(seat); }
    std::string ChipText(int seat, const char* path) {
        return Chip(seat)->FindPath(path)->GetComponent<engine::Text>()->text;
    }
    bool Framed(int seat) { return Chip(seat)->Find("Frame")->ActiveSelf(); }
    engine::Color FrameColor(int seat) { return Chip(seat)->Find("Frame")->GetComponent<engine::Image>()->color; }
};

TEST_F(Strip, TwoPeopleOnOneDeviceSeeTheirNamesInTheirColoursAndTheFrameMovesWithTheTurn) {
    Start(1);
    Frames(2);
    for (int s : {1, 2}) {
        SCOPED_TRACE("seat " + std::to_string(s));
        ASSERT_TRUE(Chip(s)->ActiveInHierarchy());
        auto scope = Scope();
        EXPECT_EQ(ChipText(s, "Name"), Seat(s)->playerName);
        // All the pieces a seat has at the start of this variant, as nothing has been captured
        // yet.
        EXPECT_EQ(ChipText(s, "Swatch/Count"), "16");
        engine::Color swatch = Chip(s)->Find("Swatch")->GetComponent<engine::Image>()->color;
        EXPECT_EQ(swatch, Seat(s)->color);
        engine::Color ink = Chip(s)->Find("Name")->GetComponent<engine::Text>()->color;
        // The name lies on the plate and the count on the swatch, so each ink is measured against
        // its own background.
        EXPECT_GE(GameUI::ContrastRatio(ink, ui::SeatStrip::PLATE), 4.5f);
        engine::Color count = Chip(s)->FindPath("Swatch/Count")->GetComponent<engine::Text>()->color;
        EXPECT_GE(GameUI::ContrastRatio(count, swatch), 4.5f);
    }
    // This game has two seats, so the other two chips must be hidden.
    EXPECT_FALSE(Chip(3)->ActiveSelf());
    EXPECT_FALSE(Chip(4)->ActiveSelf());
    // Both are told "Your turn": the frame says which of them it is.
    EXPECT_EQ(TextAt("PlayerTurnText"), "Your turn");
    EXPECT_TRUE(Framed(1));
    EXPECT_FALSE(Framed(2));
    {
        auto scope = Scope();
        gc->MovePiece(*PieceOf(1, 12), 16);
    }
    Seconds(0.4);
    EXPECT_EQ(TextAt("PlayerTurnText"), "Your turn");
    EXPECT_FALSE(Framed(1));
    EXPECT_TRUE(Framed(2));
}

TEST_F(Strip, AFourSeatGameWonBySeatThreeNamesItsWinnerEverywhere) {
    // Variant 12 with no computer and seats 1 to 4 in play, so no move happens except the one made
    // below.
    Start(12, {}, {1, 2, 3, 4});
    Frames(2);
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(Chip(s)->ActiveInHierarchy()) << s;
    std::vector<int> line = StraightLine(12);
    ASSERT_EQ(line.size(), 3u);
    // Seats 2 and 4 are out; seat 3 takes seat 1's last piece.
    Only(1, {{1, line[1]}});
    // An empty list leaves the seat without pieces. That is a placement and not a loss in play, so
    // the finished flags are set by hand further down.
    Only(2, {});
    Only(3, {{1, line[0]}});
    Only(4, {});
    {
        auto scope = Scope();
        Seat(2)->hasFinished = Seat(4)->hasFinished = true;
        // The turn is given to seat 3 directly, which spares playing the other seats' moves. It
        // has to come before the move.
        gc->currentPlayerId = 3;
        gc->MovePiece(*PieceOf(3, 1), line[2]);
    }
    Seconds(0.6);
    ASSERT_EQ(gc->gameState, GameState::Ended);
    EXPECT_EQ(gc->WinnerSeat(), 3);
    std::string name;
    {
        auto scope = Scope();
        name = Seat(3)->playerName;
    }
    EXPECT_EQ(TextAt("ResultPanel/GameResult"), name + " wins");
    EXPECT_EQ(TextAt("PlayerTurnText"), "");
    EXPECT_EQ(ui()->TurnText(), "");
    // Seat 3 alone keeps a frame, the winner's mark and its one piece; the other three show a
    // count of 0 and an empty status.
    for (int s = 1; s <= 4; ++s) {
        SCOPED_TRACE("seat " + std::to_string(s));
        EXPECT_EQ(Framed(s), s == 3);
        EXPECT_EQ(ChipText(s, "Status"), s == 3 ? ui::SeatStrip::WINNER_MARK : "");
        EXPECT_EQ(ChipText(s, "Swatch/Count"), s == 3 ? "1" : "0");
    }
    EXPECT_EQ(FrameColor(3), ui::SeatStrip::WINNER_FRAME);
}

TEST_F(Strip, AnAllComputerGameMarksTheSeatToMoveAndThenItsWinner) {
    Start(1, {1, 2});
    std::vector<int> line = StraightLine(1);
    Only(1, {{1, line[0]}});
    Only(2, {{1, line[1]}});
    // Two frames are enough to draw the strip but not for the computer to finish thinking, so the
    // turn frame can still be seen.
    Frames(2);
    EXPECT_TRUE(Framed(1)) << "seat 1 is thinking";
    EXPECT_EQ(FrameColor(1), ui::SeatStrip::TURN_FRAME);
    Seconds(1.6);
    ASSERT_EQ(gc->gameState, GameState::Ended);
    // Seat 1 was framed before its capture too, so the frame alone proves nothing here; the change
    // of colour shows that it now marks the winner.
    EXPECT_TRUE(Framed(1));
    EXPECT_FALSE(Framed(2));
    EXPECT_EQ(FrameColor(1), ui::SeatStrip::WINNER_FRAME);
    EXPECT_EQ(ChipText(1, "Status"), ui::SeatStrip::WINNER_MARK);
    EXPECT_EQ(ChipText(2, "Swatch/Count"), "0");
    EXPECT_EQ(TextAt("PlayerTurnText"), "");
}

TEST(SeatStripText, LongNamesAreCutBetweenCharactersAndColoursLightenUntilTheyRead) {
    // The limit counts characters, with the ellipsis among them. "Bartholomew" cut to 8 keeps 7
    // letters plus the ellipsis, while "Computer 2" has exactly 10 and stays whole.
    EXPECT_EQ(ui::SeatStrip::Shorten("Ada", 8), "Ada");
    EXPECT_EQ(ui::SeatStrip::Shorten("Computer 2", 10), "Computer 2");
    EXPECT_EQ(ui::SeatStrip::Shorten("Bartholomew", 8), "Barthol…");
    EXPECT_EQ(ui::SeatStrip::Shorten("Ångströmmar", 4), "Ång…") << "multi-byte characters stay whole";
    // Runs from black to white with two strong colours between, so the ink is tested at both ends
    // of the brightness range.
    for (engine::Color c : {engine::Color{0, 0, 0, 1}, engine::Color{0.08f, 0.31f, 0.78f, 1},
                            engine::Color{0.8f, 0.1f, 0.1f, 1}, engine::Color{1, 1, 1, 1}})
        EXPECT_GE(GameUI::ContrastRatio(ui::SeatStrip::NameInk(c), ui::SeatStrip::PLATE), 4.5f);
}

}  // namespace

namespace {

bool Meet(const engine::Rect& a, const engine::Rect& b) {
    // Strict comparisons mean that rectangles sharing just an edge do not meet. With a from 0 to
    // 10 and b from 10 to 20, the test 10 < 10 fails.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(Strip, TheResultPanelLiesClearOfEveryPieceTheSeatStripAndTheButtons) {
    struct Size {
        int width, height;
    };
    // Eight boards at five sizes give 40 layouts, three of the sizes upright and two on their
    // side.
    for (int variant : {1, 2, 3, 4, 5, 11, 12, 13})
        for (Size size : {Size{360, 640}, Size{540, 960}, Size{1080, 1920}, Size{1280, 720}, Size{1920, 1080}}) {
            SCOPED_TRACE("board " + std::to_string(variant) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            // The screen is changed and given time to be noticed before the game starts, so the
            // board and the overlay are laid out for the new size.
            world->SetScreen({size.width, size.height, 160});
            Seconds(0.3);
            Start(variant, {2});
            Frames(2);
            {
                auto scope = Scope();
                // The result is raised directly, right after the start, so the pieces are still on
                // the board: the hardest case for finding free room. The long name tests the
                // headline's fit as well.
                ui()->DisplayResult("Bartholomew wins");
            }
            Frames(1);
            auto scope = Scope();
            engine::Rect panel = At("ResultPanel")->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_TRUE(panel.x >= 0 && panel.y >= 0 && panel.x + panel.width <= size.width &&
                        panel.y + panel.height <= size.height);
            for (const char* other : {"BackButton", "UndoButton"})
                EXPECT_FALSE(Meet(panel, At(other)->GetComponent<engine::RectTransform>()->ScreenRect())) << other;
            for (int s = 1; s <= ui::SeatStrip::MAX_SEATS; ++s) {
                engine::GameObject* chip = Chip(s);
                // A board with fewer seats leaves chips missing or hidden, and those take up no
                // room.
                if (!chip || !chip->ActiveInHierarchy()) continue;
                EXPECT_FALSE(Meet(panel, chip->GetComponent<engine::RectTransform>()->ScreenRect())) << "seat " << s;
            }
            engine::Camera* cam = world->MainCamera();
            // Half the piece's diameter, turned into pixels. orthographicSize is half the view's
            // height, so a unit is height / (2 * size) pixels: at height 1920 and size 5 that is
            // 192, and a diameter of 0.5 gives a radius of 48.
            float radius = board->PieceDiameter() / 2 * size.height / (2 * cam->orthographicSize);
            for (int s = 1; s <= board->PlayersCount(); ++s)
                for (game::Piece* p : Seat(s)->pieces) {
                    if (!p->active) continue;
                    engine::Vector2 at = cam->WorldToScreen(p->Object().Position());
                    // The piece is tested as the square around its disc, which is slightly
                    // stricter than the disc itself.
                    EXPECT_FALSE(Meet(panel, {at.x - radius, at.y - radius, 2 * radius, 2 * radius}))
                        << "a piece under the result at " << at.x << "," << at.y;
                }
            // A long name still fits: on its one line in portrait the headline's font shrinks for it;
            // the landscape column has two lines for it.
            auto* headline = At("ResultPanel/GameResult")->GetComponent<engine::Text>();
            if (size.width > size.height) {
                EXPECT_TRUE(headline->wrap);
            } else {
                // A size below the normal portrait font shows that the headline really shrank for
                // the long name.
                EXPECT_LT(headline->fontSize, GameUI::RESULT_FONT_PORTRAIT);
            }
        }
}

TEST_F(Strip, InAMatchTheChipsLeaveTheChatButtonItsCorner) {
    for (int variant : {1, 12})
        for (Orientation o : {Orientation::Portrait, Orientation::Landscape}) {
            SCOPED_TRACE("board " + std::to_string(variant) + (o == Orientation::Portrait ? " upright" : " on its side"));
            bool portrait = o == Orientation::Portrait;
            // The same two side lengths are swapped, so the orientation is the one thing that
            // differs between the two rounds.
            world->SetScreen({portrait ? 540 : 960, portrait ? 960 : 540, 160});
            Seconds(0.3);
            Start(variant, {});
            // Switched after the start, as in the rematch test; the two frames that follow let the
            // strip move its chips for a match before they are measured.
            gc->gameType = game::GameType::Multiplayer;
            Frames(2);
            // The chat button belongs to another panel, so it is looked up from the scene's root
            // and not through the overlay's own paths.
            engine::GameObject* chat = world->Find("UI/Canvas/ChatPanel/ChatButton");
            ASSERT_NE(chat, nullptr);
            engine::Rect button = chat->GetComponent<engine::RectTransform>()->ScreenRect();
            for (int s = 1; s <= ui::SeatStrip::MAX_SEATS; ++s) {
                engine::GameObject* chip = Chip(s);
                if (!chip || !chip->ActiveInHierarchy()) continue;
                EXPECT_FALSE(Meet(button, chip->GetComponent<engine::RectTransform>()->ScreenRect())) << "seat " << s;
            }
            // Put back in every round, so the next game starts as an ordinary one.
            gc->gameType = game::GameType::Singleplayer;
        }
}

}  // namespace
