// The keyboard on the board: where an arrow key takes the cursor on every board, and selecting,
// moving, deselecting and Tab through the game's own scene, mixed with taps, in capture chains,
// with four seats, and beside the interface's own keyboard focus.
#include <cmath>
#include <map>
#include <queue>
#include <set>

#include "BoardPoints.h"
#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "game/BoardKeyboard.h"
#include "rules/BoardTables.h"
#include "scene/BoardGeometry.h"

namespace {

using engine::NavKey;
using engine::Vector2;
using game::BoardKeyboard;

constexpr float H = 0.70710678f;
constexpr Vector2 UP{0, 1}, DOWN{0, -1}, LEFT{-1, 0}, RIGHT{1, 0};
constexpr Vector2 UP_LEFT{-H, H}, UP_RIGHT{H, H}, DOWN_LEFT{-H, -H}, DOWN_RIGHT{H, -H};
constexpr Vector2 EIGHT[] = {UP, DOWN, LEFT, RIGHT, UP_LEFT, UP_RIGHT, DOWN_LEFT, DOWN_RIGHT};

// The points of a variant's board as a view turned by `quarterTurns` quarter turns shows them.
std::vector<Vector2> Shown(int variant, int quarterTurns = 0) {
    std::vector<Vector2> out;
    for (const scene::BoardPoint& p : scene::GetBoardGeometry(scene::ShapeOfVariant(variant)).points) {
        Vector2 v{static_cast<float>(p.x), static_cast<float>(p.y)};
        for (int i = 0; i < quarterTurns; ++i) v = {v.y, -v.x};
        out.push_back(v);
    }
    return out;
}

TEST(BoardKeyboardDirections, AnArrowLeadsAlongALineOrToTheNearestPointThatWay) {
    struct Case {
        int variant, from;
        Vector2 dir;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {1, 1, DOWN, 4, "the line below"},
        {1, 1, UP, -1, "the top row"},
        {1, 0, RIGHT, 1, "along the top edge"},
        {1, 0, DOWN, 6, "straight down rather than along the diagonal"},
        {1, 6, LEFT, -1, "the left edge; points straight above and below are not to the left"},
        {1, 13, RIGHT, 14, "the next point of the row"},
        {1, 32, DOWN, 35, "the bottom tip"},
        {1, 35, DOWN, -1, "the bottom"},
        {4, 0, RIGHT, 1, "a long side of the outer square"},
        {4, 0, DOWN, 9, "down the outer square's side, not in along its diagonal"},
        {4, 3, RIGHT, 4, "the middle square"},
        {4, 12, UP, 7, "the centre has diagonal lines only: across the gap straight up"},
        {4, 9, LEFT, -1, "the outer left corner of the middle row"},
        {4, 1, DOWN, 4, "the spoke from the top"},
        {4, 14, UP, 5, "up the middle square's side"},
        {5, 1, UP, -1, "the top of the round board"},
        {5, 1, RIGHT, 2, "along the ring"},
        {5, 16, UP, 11, "from the centre up the spoke"},
        {5, 13, LEFT, -1, "the leftmost point"},
        {5, 13, UP, 3, "up the ring, 22 degrees off straight up"},
        {5, 3, RIGHT, 4, "the point nearly level, not the ring's next point 30 degrees up"},
        {5, 3, UP, -1, "nothing within 45 degrees above"},
        {3, 18, UP, 13, "the big board's centre column"},
        {3, 0, UP, 49, "an exact diagonal counts as that way"},
        {3, 51, LEFT, -1, "the left tip"},
        {3, 49, UP, -1, "the top"},
        {3, 6, UP_LEFT, 53, "a diagonal line, reached only by a diagonal key"},
        {3, 52, LEFT, 50, "straight along the line, not the nearer point on the diagonal"},
        {4, 12, DOWN_RIGHT, 18, "the centre's diagonal line"},
        {4, 0, DOWN_RIGHT, 3, "the outer corner's diagonal"},
        {4, 0, UP_LEFT, -1, "the outer corner"},
        {1, 13, UP_LEFT, 7, "a diagonal line of the square grid"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardKeyboard::PointInDirection(rules::GetPossibleMoves(c.variant), Shown(c.variant), c.from, c.dir),
                  c.expected)
            << "variant " << c.variant << " from " << c.from << ": " << c.why;
    }
}

// On every board and in every turn of the view: a key leads only to a point lying that way (within
// 45 degrees), from the outermost point towards the outside nowhere, and the eight ways (four arrows
// and their diagonals) reach every point from every point.
TEST(BoardKeyboardDirections, EveryPointIsReachableAndNoKeyLeadsBackwards) {
    for (int variant : scene::BoardVariants()) {
        const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
        for (int turns = 0; turns < 4; ++turns) {
            std::vector<Vector2> s = Shown(variant, turns);
            int top = 0;
            for (int p = 0; p < t.pointCount; ++p)
                if (s[static_cast<size_t>(p)].y > s[static_cast<size_t>(top)].y) top = p;
            EXPECT_EQ(BoardKeyboard::PointInDirection(t, s, top, UP), -1) << variant << " turned " << turns;
            for (int from = 0; from < t.pointCount; ++from) {
                for (Vector2 d : EIGHT) {
                    int q = BoardKeyboard::PointInDirection(t, s, from, d);
                    if (q < 0) continue;
                    Vector2 v = s[static_cast<size_t>(q)] - s[static_cast<size_t>(from)];
                    float along = v.x * d.x + v.y * d.y, across = std::abs(v.x * d.y - v.y * d.x);
                    EXPECT_GT(along, 0) << variant << " turned " << turns << " from " << from;
                    EXPECT_LE(across, along * 1.001f) << variant << " turned " << turns << " from " << from;
                }
                std::set<int> seen{from};
                std::queue<int> open;
                open.push(from);
                while (!open.empty()) {
                    int p = open.front();
                    open.pop();
                    for (Vector2 d : EIGHT)
                        if (int q = BoardKeyboard::PointInDirection(t, s, p, d); q >= 0 && seen.insert(q).second) open.push(q);
                }
                std::vector<int> missing;
                for (int p = 0; p < t.pointCount; ++p)
                    if (!seen.count(p)) missing.push_back(p);
                EXPECT_EQ(missing, std::vector<int>{}) << variant << " turned " << turns << " from " << from;
            }
        }
    }
}

TEST(BoardKeyboardDirections, OutOfRangeStartsGoNowhere) {
    const rules::NeighbourTable& t = rules::GetPossibleMoves(4);
    EXPECT_EQ(BoardKeyboard::PointInDirection(t, Shown(4), -1, UP), -1);
    EXPECT_EQ(BoardKeyboard::PointInDirection(t, Shown(4), 25, UP), -1);
    EXPECT_EQ(BoardKeyboard::PointInDirection(t, {}, 3, UP), -1);
}

TEST(BoardKeyboardDirections, ReadingOrderIsRowsFromTheTopEachFromTheLeft) {
    std::vector<Vector2> s = Shown(4);
    EXPECT_EQ(BoardKeyboard::ReadingOrder({12, 2, 9, 0, 1, 24, 15}, s, 2), (std::vector<int>{0, 1, 2, 9, 12, 15, 24}));
    EXPECT_EQ(BoardKeyboard::ReadingOrder({12, 2, 9, 0, 1, 24, 15}, Shown(4, 2), 2),
              (std::vector<int>{24, 15, 12, 9, 2, 1, 0}));
    EXPECT_EQ(BoardKeyboard::ReadingOrder({-1, 40, 3}, s, 2), std::vector<int>{3}) << "points off the board are left out";
}

struct BoardKeys : GameFixture {
    BoardKeyboard* keys = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        keys = world->GetInstance<BoardKeyboard>();
        ASSERT_NE(keys, nullptr);
    }
    void Key(NavKey k) {
        world->GetInput().QueueNavKey(k);
        Frames(1);
    }
    void Escape() {
        world->GetInput().QueueEscape();
        Frames(1);
    }
    // Arrow presses, one a frame: "UDLR" for up, down, left, right.
    void Arrows(const std::string& keysPressed) {
        for (char c : keysPressed)
            Key(c == 'U' ? NavKey::Up : c == 'D' ? NavKey::Down : c == 'L' ? NavKey::Left : NavKey::Right);
    }
    bool PanelShown(const char* path) {
        engine::GameObject* o = world->Find(path);
        return o && o->ActiveInHierarchy();
    }
    engine::GameObject* Ring() { return world->Find("GameController/KeyboardCursor"); }
    // The arrows that lead the cursor to `point` the shortest way, as the camera shows the board now.
    void CursorTo(int point) {
        auto scope = Scope();
        std::vector<Vector2> s;
        for (int i = 0; i < board->DotCount(); ++i) {
            engine::Vector3 p = world->MainCamera()->WorldToScreenPoint(board->GetDotWorldPosition(i));
            s.push_back({p.x, p.y});
        }
        const rules::NeighbourTable& t = rules::GetPossibleMoves(gc->GameVariant);
        std::map<int, std::pair<int, char>> came{{keys->Cursor(), {-1, 0}}};
        std::queue<int> open;
        open.push(keys->Cursor());
        while (!open.empty() && !came.count(point)) {
            int p = open.front();
            open.pop();
            for (auto [d, c] : {std::pair{UP, 'U'}, {DOWN, 'D'}, {LEFT, 'L'}, {RIGHT, 'R'}})
                if (int q = BoardKeyboard::PointInDirection(t, s, p, d); q >= 0 && came.emplace(q, std::pair{p, c}).second)
                    open.push(q);
        }
        ASSERT_TRUE(came.count(point)) << point;
        std::string path;
        for (int p = point; came[p].first >= 0; p = came[p].first) path.push_back(came[p].second);
        std::reverse(path.begin(), path.end());
        Arrows(path);
        ASSERT_EQ(keys->Cursor(), point);
    }
};

TEST_F(BoardKeys, TheFirstKeyShowsTheCursorThenArrowsReturnAndEscapePlayAMove) {
    Start(4, {2});
    Frames(2);
    EXPECT_TRUE(keys->TakesKeys());
    EXPECT_FALSE(keys->CursorShown());
    EXPECT_EQ(Ring(), nullptr) << "no ring before the first key";
    // Seat 1 plays from the bottom of the turned board; its first movable piece in reading order.
    Key(NavKey::Down);
    ASSERT_TRUE(keys->CursorShown());
    EXPECT_EQ(keys->Cursor(), 8) << "the first key shows the cursor and does not move it";
    ASSERT_NE(Ring(), nullptr);
    EXPECT_TRUE(Ring()->ActiveInHierarchy());
    {
        auto scope = Scope();
        EXPECT_LT(engine::Vector3::Distance(Ring()->Position(), board->GetDotWorldPosition(8)), 1e-4f);
    }
    // The board is upside down for seat 1: up on the screen is towards the higher point numbers.
    Arrows("U");
    EXPECT_EQ(keys->Cursor(), 13);
    Arrows("D");
    EXPECT_EQ(keys->Cursor(), 8);
    Key(NavKey::Return);
    ASSERT_EQ(gc->currentPiece, PieceOf(1, 9));
    std::vector<int> targets = gc->currentDotsPositions;
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<int>{12, 13})) << "piece 9 on point 8 steps to 13 or in to the centre";
    Escape();
    EXPECT_EQ(gc->currentPiece, nullptr) << "Escape drops the selection";
    EXPECT_FALSE(PanelShown("UI/Canvas/QuitToMainMenuPanel")) << "and does not go back as well";
    Key(NavKey::Space);
    ASSERT_EQ(gc->currentPiece, PieceOf(1, 9));
    Arrows("U");
    Key(NavKey::Return);
    EXPECT_EQ(PieceOf(1, 9)->position, 13) << "Return on the highlighted point moves there";
    EXPECT_EQ(gc->currentPiece, nullptr);
    EXPECT_EQ(keys->Cursor(), 13);
    Escape();
    EXPECT_TRUE(PanelShown("UI/Canvas/QuitToMainMenuPanel")) << "with nothing selected Escape goes back";
    EXPECT_FALSE(keys->TakesKeys()) << "the dialog takes the keys";
}

TEST_F(BoardKeys, AnArrowWithAnotherHeldOrPressedWithItGoesDiagonally) {
    Start(4, {2});
    Frames(2);
    Key(NavKey::Tab);
    ASSERT_EQ(keys->Cursor(), 8);
    engine::Input& in = world->GetInput();
    in.SetNavKeyHeld(NavKey::Left, true);
    Key(NavKey::Up);  // up and to the left on the turned board: from 8 to 14
    EXPECT_EQ(keys->Cursor(), 14);
    in.SetNavKeyHeld(NavKey::Left, false);
    in.QueueNavKey(NavKey::Down);
    in.QueueNavKey(NavKey::Right);
    Frames(1);
    EXPECT_EQ(keys->Cursor(), 8) << "both in one frame: one diagonal step back";
    Key(NavKey::Up);
    EXPECT_EQ(keys->Cursor(), 13) << "released: straight up again";
}

TEST_F(BoardKeys, ReturnOnANonTargetOrAnotherSeatsPieceDoesNothingAndTheComputersTurnIgnoresKeys) {
    Start(4, {2});
    Frames(2);
    Key(NavKey::Down);  // shows the cursor on 8
    Key(NavKey::Return);
    ASSERT_EQ(gc->currentPiece, PieceOf(1, 9));
    Arrows("R");  // 7, an own piece that cannot move: selecting it moves the selection, as a tap does
    Key(NavKey::Return);
    EXPECT_EQ(gc->currentPiece, PieceOf(1, 8));
    Key(NavKey::Return);
    EXPECT_EQ(gc->currentPiece, nullptr) << "the selected piece again: deselected";
    Arrows("UUU");  // 7 -> 12 -> 17 -> 20: a piece of the computer
    EXPECT_EQ(keys->Cursor(), 20);
    Key(NavKey::Return);
    EXPECT_EQ(gc->currentPiece, nullptr);
    // A move, then the computer's turn: the cursor still moves, but nothing is selected.
    Arrows("DDD");  // 17, 12, 7
    Arrows("L");   // 8
    Key(NavKey::Return);
    Arrows("U");
    Key(NavKey::Return);
    ASSERT_EQ(gc->currentPlayerId, 1) << "the move is still sliding";
    Frames(13);
    ASSERT_EQ(gc->currentPlayerId, 2);
    Arrows("D");
    Key(NavKey::Return);
    EXPECT_EQ(gc->currentPiece, nullptr);
    EXPECT_EQ(keys->Cursor(), 8);
}

TEST_F(BoardKeys, TabStepsThroughThePiecesThatCanMoveAndShiftTabBack) {
    Start(4, {2});
    Frames(2);
    Key(NavKey::Tab);
    EXPECT_EQ(keys->Cursor(), 8) << "the first Tab shows the cursor on the first piece to move";
    std::vector<int> forward;
    for (int i = 0; i < 4; ++i) {
        Key(NavKey::Tab);
        forward.push_back(keys->Cursor());
    }
    // Turned upside down: the front row 8 and 6 (7 is hemmed in), then 5 and 3 below, then 2 and 0.
    EXPECT_EQ(forward, (std::vector<int>{6, 5, 3, 2}));
    Key(NavKey::BackTab);
    EXPECT_EQ(keys->Cursor(), 3);
    for (int i = 0; i < 3; ++i) Key(NavKey::BackTab);
    EXPECT_EQ(keys->Cursor(), 8);
    Key(NavKey::BackTab);
    EXPECT_EQ(keys->Cursor(), 0) << "backwards round from the first to the last";
    Key(NavKey::Tab);
    EXPECT_EQ(keys->Cursor(), 8) << "and on round from the last to the first";
    Key(NavKey::Tab);
    ASSERT_EQ(keys->Cursor(), 6);
    Arrows("UU");  // off the stops, 11 then 16: Tab goes to the next stop after it in reading order
    ASSERT_EQ(keys->Cursor(), 16);
    Key(NavKey::Tab);
    EXPECT_EQ(keys->Cursor(), 8);
    Key(NavKey::Return);
    EXPECT_EQ(gc->currentPiece, PieceOf(1, 9)) << "Tab only moves the cursor; Return selects";
}

TEST_F(BoardKeys, ATapSelectsAndTheCursorFollows) {
    Start(4, {2});
    Frames(2);
    TapPiece(1, 8);  // on point 7
    EXPECT_EQ(gc->currentPiece, PieceOf(1, 8));
    EXPECT_EQ(keys->Cursor(), 7);
    EXPECT_FALSE(keys->CursorShown()) << "a tap alone does not bring the ring up";
    Key(NavKey::Left);  // shows it where the tap left it
    EXPECT_EQ(keys->Cursor(), 7);
    Arrows("L");
    EXPECT_EQ(keys->Cursor(), 8);
    Key(NavKey::Return);
    EXPECT_EQ(gc->currentPiece, PieceOf(1, 9));
    TapDot(13);  // the move by a tap: the cursor goes with the piece
    EXPECT_EQ(PieceOf(1, 9)->position, 13);
    EXPECT_EQ(keys->Cursor(), 13);
    EXPECT_TRUE(keys->CursorShown());
}

TEST_F(BoardKeys, DuringACaptureChainOnlyItsLandingPointsAreOffered) {
    const int v = 4;
    Start(v, {2});
    Frames(2);
    // Seat 1 on 0 jumps 9 to 22, then 23 to 24 (the outer square's left and bottom sides).
    Only(1, {{1, 0}, {2, 2}});
    Only(2, {{1, 9}, {2, 23}, {3, 14}});
    Key(NavKey::Tab);
    std::vector<int> stops{keys->Cursor()};
    Key(NavKey::Tab);
    stops.push_back(keys->Cursor());
    std::sort(stops.begin(), stops.end());
    EXPECT_EQ(stops, (std::vector<int>{0, 2})) << "both pieces can move";
    while (keys->Cursor() != 0) Key(NavKey::Tab);
    Key(NavKey::Return);
    ASSERT_EQ(gc->currentPiece, PieceOf(1, 1));
    ASSERT_NE(std::find(gc->currentDotsPositions.begin(), gc->currentDotsPositions.end(), 22), gc->currentDotsPositions.end());
    // Turned upside down, the left side of the board shows on the right, point 22 above 0.
    Arrows("UU");
    ASSERT_EQ(keys->Cursor(), 22);
    Key(NavKey::Return);
    Frames(15);
    ASSERT_TRUE(gc->mustCapturePiece());
    EXPECT_EQ(gc->currentDotsPositions, std::vector<int>{24});
    EXPECT_EQ(keys->Cursor(), 22) << "the cursor landed with the piece";
    Key(NavKey::Tab);
    EXPECT_EQ(keys->Cursor(), 24) << "Tab offers the chain's landing point only";
    Key(NavKey::Tab);
    EXPECT_EQ(keys->Cursor(), 24);
    // The other own piece cannot be taken now, and Escape does not drop the chain: it goes back.
    Arrows("DD");  // 15, 2
    ASSERT_EQ(keys->Cursor(), 2);
    Key(NavKey::Return);
    EXPECT_EQ(gc->currentPiece, PieceOf(1, 1));
    Escape();
    EXPECT_EQ(gc->currentPiece, PieceOf(1, 1));
    EXPECT_TRUE(PanelShown("UI/Canvas/QuitToMainMenuPanel"));
    world->GetInput().QueueEscape();  // back closes the dialog again
    Frames(1);
    ASSERT_FALSE(PanelShown("UI/Canvas/QuitToMainMenuPanel"));
    Key(NavKey::Tab);
    Key(NavKey::Return);
    Frames(15);
    EXPECT_EQ(PieceOf(1, 1)->position, 24);
    EXPECT_FALSE(PieceOf(2, 2)->active);
}

TEST_F(BoardKeys, WithFourSeatsOnlyThePeopleHereAreDriven) {
    Start(11, {2, 4});
    Frames(2);
    ASSERT_EQ(gc->currentPlayerId, 1);
    Key(NavKey::Tab);
    Key(NavKey::Return);
    ASSERT_NE(gc->currentPiece, nullptr);
    EXPECT_EQ(gc->currentPiece->playerId, 1);
    ASSERT_FALSE(gc->currentDotsPositions.empty());
    CursorTo(gc->currentDotsPositions.front());
    Key(NavKey::Return);
    Frames(13);
    ASSERT_EQ(gc->currentPlayerId, 2) << "the computer's seat, thinking for a second";
    // Its piece under the cursor: not ours to take, and Tab offers nothing.
    CursorTo(PieceOf(2, 1)->position);
    Key(NavKey::Return);
    EXPECT_EQ(gc->currentPiece, nullptr);
    int cursor = keys->Cursor();
    Key(NavKey::Tab);
    EXPECT_EQ(keys->Cursor(), cursor);
    for (int i = 0; i < 600 && gc->currentPlayerId != 3; ++i) Frames(1);
    ASSERT_EQ(gc->currentPlayerId, 3);
    Key(NavKey::Tab);
    Key(NavKey::Return);
    ASSERT_NE(gc->currentPiece, nullptr);
    EXPECT_EQ(gc->currentPiece->playerId, 3) << "the second person at this device plays by keys too";
}

TEST_F(BoardKeys, TheInterfaceFocusKeepsOutOfTheBoardUntilADialogOrTheEnd) {
    Start(4, {2});
    Frames(2);
    auto* es = world->GetInstance<engine::EventSystem>();
    ASSERT_NE(es, nullptr);
    for (NavKey k : {NavKey::Tab, NavKey::Down, NavKey::Return}) Key(k);
    EXPECT_EQ(es->CurrentSelected(), nullptr) << "the game screen's buttons do not take the focus keys";
    EXPECT_FALSE(es->FocusVisible());
    Escape();  // drops the selection that Return made
    Escape();
    ASSERT_TRUE(PanelShown("UI/Canvas/QuitToMainMenuPanel"));
    int cursor = keys->Cursor();
    Key(NavKey::Tab);
    EXPECT_NE(es->CurrentSelected(), nullptr) << "the dialog's buttons take them";
    EXPECT_EQ(keys->Cursor(), cursor);
    Escape();
    ASSERT_FALSE(PanelShown("UI/Canvas/QuitToMainMenuPanel"));
    EXPECT_TRUE(keys->TakesKeys());
    // Only computers: the board takes nothing.
    Start(4, {1, 2});
    Frames(2);
    EXPECT_FALSE(keys->TakesKeys());
    EXPECT_FALSE(Ring() && Ring()->ActiveInHierarchy()) << "a new game hides the ring";
}

// Below the pieces and outside them; on the selected piece outside the selection's ring as well, so
// that the two rings never lie on each other, and back in when the selection goes.
TEST_F(BoardKeys, TheRingSitsBelowThePiecesAndOutsideThemAndTheSelectionsRing) {
    for (int v : scene::BoardVariants()) {
        Start(v, {2});
        Frames(2);
        Key(NavKey::Tab);
        ASSERT_NE(Ring(), nullptr);
        float piece = 0;
        auto innerRadii = [&] {
            auto scope = Scope();
            piece = PieceOf(1, 1)->Sprite()->size.x;
            std::vector<float> out;
            for (const char* band : {"Dark", "Light"}) {
                auto* s = Ring()->Find(band)->GetComponent<engine::SpriteRenderer>();
                EXPECT_LT(s->sortingOrder, PieceOf(1, 1)->Sprite()->sortingOrder) << v;
                out.push_back(s->size.x * 0.5f - s->ringWidth);
            }
            return out;
        };
        for (float r : innerRadii()) EXPECT_GT(r, piece * 0.5f) << v << ": clear of the piece";
        Key(NavKey::Return);
        ASSERT_NE(gc->currentPiece, nullptr) << v;
        ASSERT_TRUE(gc->currentPiece->SelectionShown()) << v;
        for (float r : innerRadii())
            EXPECT_GT(r, piece * game::Piece::SELECTION_REACH) << v << ": clear of the selection's ring";
        Escape();
        ASSERT_EQ(gc->currentPiece, nullptr) << v;
        for (float r : innerRadii()) EXPECT_LT(r, piece * game::Piece::SELECTION_REACH) << v << ": close round the piece again";
    }
}

}  // namespace
