// Which object a touch acts on when its ray meets several, what a touch may do during a further
// capture, and touches on the interface over the board. The rays are built by hand and go straight
// to CheckObjectClick, so that the order and distance of the hits are chosen by the test.
#include <algorithm>

#include "BoardPoints.h"
#include "GameFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/core/Physics.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Sprite.h"
#include "rules/BoardTables.h"

namespace {

// A ray from the camera's side of the board straight down the depth axis through (x, y).
engine::Ray DownAt(engine::Vector3 p) {
    // The depth of p is dropped, so a ray aimed at a piece, a dot or a board point differs only in
    // x and y. It starts at z = -100 and runs towards larger z, so a smaller z is nearer and is
    // met earlier.
    return {{p.x, p.y, -100}, {0, 0, 1}};
}

// Helpers that aim a ray at a thing by its world position and report what the ray meets. The tests
// check the hits first and then click with the same ray, so a wrong layout fails as a layout and
// not as a wrong choice by the controller.
struct InputChoice : GameFixture {
    // Hands the ray straight to the controller, so neither queued input nor a widget over the
    // board can stop it. It opens its own scope and is also called while a test already holds one.
    void Click(const engine::Ray& ray) {
        auto scope = Scope();
        gc->CheckObjectClick(ray);
    }
    void ClickPiece(int s, int id) { Click(DownAt(PieceOf(s, id)->Object().Position())); }
    // Aims at the board's point and not at the dot object, so it works the same whether the dot is
    // shown or hidden.
    void ClickDot(int point) {
        auto scope = Scope();
        Click(DownAt(board->GetDotWorldPosition(point)));
    }
    // The objects the ray meets, in the order the engine hands them over.
    std::vector<engine::GameObject*> Hits(const engine::Ray& ray) {
        std::vector<engine::GameObject*> out;
        // The order is kept exactly as RaycastAll gives it. Sorting here would hide the very thing
        // the order check in the tests is about.
        for (const engine::RaycastHit& h : engine::RaycastAll(*world, ray)) out.push_back(h.object());
        return out;
    }
    // A collider under an empty point that is neither a piece nor a dot: the empty board as far as
    // a touch is concerned.
    engine::GameObject& UnderBoard(int point) {
        // The object stays in the world after the case, so the caller must switch it off, or a
        // later ray could meet it.
        engine::GameObject& o = world->CreateObject("BoardArea");
        engine::Vector3 at = board->GetDotWorldPosition(point);
        o.SetPosition({at.x, at.y, at.z + 1});
        // The box reaches 3 to each side and about 4.2 at its corners, which is well inside the
        // distance of 8 that HiddenDotAwayFrom keeps from the points to avoid.
        o.AddComponent<engine::BoxCollider>().size = {6, 6};
        return o;
    }
    // A point of the board whose dot is hidden, away from `avoid` (a different spot to touch).
    int HiddenDotAwayFrom(const std::vector<int>& avoid) {
        // Searches from the highest point down and takes the first that passes every test: its dot
        // is hidden, it is more than 8 from each point in `avoid`, and no active piece stands on
        // it. The result is -1 when no point passes, so callers check it before use.
        for (int p = board->DotCount() - 1; p >= 0; --p) {
            engine::Vector3 w = board->GetDotWorldPosition(p);
            bool clear = !board->GetDotObject(p)->ActiveSelf();
            for (int a : avoid)
                clear = clear && engine::Vector3::Distance(w, board->GetDotWorldPosition(a)) > 8;
            // Occupation is judged by the piece's logical position, not by where its object is
            // drawn. Pieces out of the game do not block a point.
            for (int s = 1; s <= board->PlayersCount(); ++s)
                for (const game::Piece* piece : Seat(s)->pieces)
                    clear = clear && !(piece->active && piece->position == p);
            if (clear) return p;
        }
        return -1;
    }
    struct Selection {
        game::Piece* piece;
        std::vector<int> dots;
        // Compares the piece by address and the points in order, so the same points listed in
        // another order would count as a different selection.
        bool operator==(const Selection&) const = default;
    };
    Selection Selected() const { return {gc->currentPiece, gc->currentDotsPositions}; }
};

// On the 37-point board at the start, seat 1's piece 12 stands on 11 and can step to 16 only.
constexpr int SELECTED_ID = 12;
constexpr int TARGET = 16;

// Crosses what lies over the dot with the order and depth of the two hits. An active piece wins in
// two geometries: when it is met after the dot, and when it is met first with its centre in front.
// The dot wins only when it is met second and its centre is the nearer one. An inactive piece
// never wins.
TEST_F(InputChoice, APieceAndAHighlightedDotOnOneRay) {
    enum class Over { OtherOwnPiece, SelectedPiece, OpposingPiece, InactivePiece };
    enum class Geometry {
        DotFirstPieceFarther,  // the dot is met first; the piece, met later, lies behind it
        PieceFirstAndNearer,   // the piece is met first and lies in front of the dot
        PieceFirstButFarther,  // the piece's deeper box is met first, but its centre lies behind the dot's
    };
    enum class Outcome { SelectionMovesToIt, Deselected, MoveMade };
    struct Case {
        Over over;
        Geometry geometry;
        Outcome expected;
    };
    // When the piece wins, the outcome depends on whose it is: another own piece takes the
    // selection, while the selected piece itself or an opposing one clears it. When the dot wins,
    // the move to it is made whatever piece was there.
    const Case cases[] = {
        {Over::OtherOwnPiece, Geometry::DotFirstPieceFarther, Outcome::SelectionMovesToIt},
        {Over::OtherOwnPiece, Geometry::PieceFirstAndNearer, Outcome::SelectionMovesToIt},
        {Over::OtherOwnPiece, Geometry::PieceFirstButFarther, Outcome::MoveMade},
        {Over::SelectedPiece, Geometry::DotFirstPieceFarther, Outcome::Deselected},
        {Over::SelectedPiece, Geometry::PieceFirstAndNearer, Outcome::Deselected},
        {Over::SelectedPiece, Geometry::PieceFirstButFarther, Outcome::MoveMade},
        {Over::OpposingPiece, Geometry::DotFirstPieceFarther, Outcome::Deselected},
        {Over::OpposingPiece, Geometry::PieceFirstAndNearer, Outcome::Deselected},
        {Over::OpposingPiece, Geometry::PieceFirstButFarther, Outcome::MoveMade},
        // A piece that has left the game (captured, or forfeited and still sliding) is no candidate.
        {Over::InactivePiece, Geometry::DotFirstPieceFarther, Outcome::MoveMade},
        {Over::InactivePiece, Geometry::PieceFirstAndNearer, Outcome::MoveMade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "over " << static_cast<int>(c.over) << ", geometry " << static_cast<int>(c.geometry));
        Start(1);
        auto scope = Scope();
        ClickPiece(1, SELECTED_ID);
        ASSERT_EQ(gc->currentPiece, PieceOf(1, SELECTED_ID));
        // The cases rely on the target being the selection's only point; otherwise a touch on its
        // dot would not have to mean a move to 16.
        ASSERT_EQ(gc->currentDotsPositions, std::vector<int>{TARGET});

        game::Piece* over = c.over == Over::OtherOwnPiece   ? PieceOf(1, 14)
                            : c.over == Over::SelectedPiece ? PieceOf(1, SELECTED_ID)
                            : c.over == Over::OpposingPiece ? PieceOf(2, 1)
                                                            : PieceOf(2, 2);
        // Only the game's flag is cleared. The object and its collider stay in the scene, so the
        // ray still meets the piece and the controller has to pass over it.
        if (c.over == Over::InactivePiece) over->active = false;
        engine::GameObject* dot = board->GetDotObject(TARGET);
        engine::Vector3 at = dot->Position();
        // Offsets of the piece's centre from the dot along the ray. At 2 it lies behind the dot
        // and at -2 in front. At 0.5 with a box 3 deep, the front face is at 0.5 - 1.5 = -1, so
        // the piece is met first although its centre is behind.
        float dz = c.geometry == Geometry::DotFirstPieceFarther  ? 2.0f
                   : c.geometry == Geometry::PieceFirstAndNearer ? -2.0f
                                                                 : 0.5f;
        // Moves the object only. The piece's logical position is unchanged, which is why the
        // checks below can still expect 11 when no move is made.
        over->Object().SetPosition({at.x, at.y, at.z + dz});
        engine::BoxCollider* box = over->Object().GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        if (c.geometry == Geometry::PieceFirstButFarther) box->depth = 3;

        engine::Ray ray = DownAt(at);
        std::vector<engine::GameObject*> order = c.geometry == Geometry::DotFirstPieceFarther
                                                     ? std::vector<engine::GameObject*>{dot, &over->Object()}
                                                     : std::vector<engine::GameObject*>{&over->Object(), dot};
        ASSERT_EQ(Hits(ray), order) << "the hits come in the order the case is about";
        Click(ray);

        switch (c.expected) {
            case Outcome::SelectionMovesToIt:
                EXPECT_EQ(gc->currentPiece, over);
                EXPECT_EQ(PieceOf(1, SELECTED_ID)->position, 11);
                EXPECT_EQ(PieceOf(1, SELECTED_ID)->Sprite()->color, Seat(1)->color);
                EXPECT_EQ(over->Sprite()->color, game::GameController::SELECTED_PIECE_COLOR);
                break;
            case Outcome::Deselected:
                EXPECT_EQ(gc->currentPiece, nullptr);
                EXPECT_TRUE(gc->currentDotsPositions.empty());
                EXPECT_FALSE(dot->ActiveSelf());
                EXPECT_EQ(PieceOf(1, SELECTED_ID)->position, 11);
                EXPECT_TRUE(gc->MoveEnabled()) << "no move was made";
                break;
            case Outcome::MoveMade:
                // No frame has run since the click, so the logical position must change at once,
                // while further moves stay disabled.
                EXPECT_EQ(PieceOf(1, SELECTED_ID)->position, TARGET);
                EXPECT_EQ(gc->currentPiece, nullptr);
                EXPECT_FALSE(dot->ActiveSelf());
                EXPECT_FALSE(gc->MoveEnabled());
                break;
        }
        // Undoes the deeper box, so that the next case does not inherit it.
        box->depth = 1;
    }
}

// Meeting something that is no candidate clears the selection, while meeting nothing at all leaves
// it as it was.
TEST_F(InputChoice, OutsideAFurtherCaptureTouchesWithoutACandidateDeselect) {
    enum class Touch { HiddenDotShown, EmptyBoard, NothingAtAll };
    struct Case {
        Touch touch;
        bool deselects;
    };
    for (const Case& c : {Case{Touch::HiddenDotShown, true}, Case{Touch::EmptyBoard, true},
                          Case{Touch::NothingAtAll, false}}) {
        SCOPED_TRACE(static_cast<int>(c.touch));
        Start(1);
        auto scope = Scope();
        ClickPiece(1, SELECTED_ID);
        ASSERT_EQ(gc->currentPiece, PieceOf(1, SELECTED_ID));
        engine::GameObject* extra = nullptr;
        // Far off the board, so the ray meets nothing unless a case below aims it elsewhere.
        engine::Ray ray = DownAt({500, 500, 0});
        if (c.touch == Touch::HiddenDotShown) {
            // A dot that is shown but not one of the selection's points.
            int other = HiddenDotAwayFrom({TARGET});
            ASSERT_GE(other, 0);
            extra = board->GetDotObject(other);
            // Showing the dot makes its collider hittable but does not add its point to the
            // selection's points, so touching it must not make a move.
            extra->SetActive(true);
            ray = DownAt(extra->Position());
        } else if (c.touch == Touch::EmptyBoard) {
            int empty = HiddenDotAwayFrom({TARGET});
            ASSERT_GE(empty, 0);
            extra = &UnderBoard(empty);
            ray = DownAt(extra->Position());
        }
        // Exactly one hit shows that the extra object alone is touched, with no piece or target
        // dot on the same ray.
        ASSERT_EQ(Hits(ray).size(), c.touch == Touch::NothingAtAll ? 0u : 1u);
        Click(ray);
        if (c.deselects) {
            EXPECT_EQ(gc->currentPiece, nullptr);
            EXPECT_TRUE(gc->currentDotsPositions.empty());
            EXPECT_FALSE(board->GetDotObject(TARGET)->ActiveSelf());
            EXPECT_EQ(PieceOf(1, SELECTED_ID)->Sprite()->color, Seat(1)->color);
        } else {
            EXPECT_EQ(gc->currentPiece, PieceOf(1, SELECTED_ID));
            EXPECT_TRUE(board->GetDotObject(TARGET)->ActiveSelf());
        }
        EXPECT_EQ(PieceOf(1, SELECTED_ID)->position, 11);
        // Hidden again because the dot or the added collider would otherwise still be there to be
        // met in the next case.
        if (extra) extra->SetActive(false);
    }
}

// A straight line of five points along one direction index, with every point on the board.
std::vector<int> LineOfFive(int variant) {
    const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
    for (int p = 0; p < t.pointCount; ++p)
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            // Walks on from p in one direction until five points are found or the board ends,
            // where the neighbour is negative. The points come in walking order, so line[0] over
            // line[1] to line[2] and line[2] over line[3] to line[4] are two jumps in a row.
            std::vector<int> line{p};
            while (line.size() < 5 && t.Neighbour(line.back(), d) >= 0)
                line.push_back(t.Neighbour(line.back(), d));
            if (line.size() == 5) return line;
        }
    return {};
}

// Each touch is made between the two jumps of a chain and must change nothing, even where it would
// select or deselect in an ordinary turn. The second jump is then made to show that the chain is
// still open.
TEST_F(InputChoice, DuringAFurtherCaptureOnlyTheLandingPointsAct) {
    const std::vector<int> line = LineOfFive(1);
    ASSERT_EQ(line.size(), 5u);
    std::vector<int> used = line;
    int spare1 = FarFrom(1, used);
    // The first spare point joins the list so that the second one is chosen clear of it too.
    used.push_back(spare1);
    int spare2 = FarFrom(1, used);
    ASSERT_GE(spare2, 0);

    enum class Touch {
        CapturingPiece,
        OtherOwnPiece,
        OpposingPiece,
        EmptyBoard,
        HiddenDotShown,
        NothingAtAll
    };
    for (Touch touch : {Touch::CapturingPiece, Touch::OtherOwnPiece, Touch::OpposingPiece, Touch::EmptyBoard,
                        Touch::HiddenDotShown, Touch::NothingAtAll}) {
        SCOPED_TRACE(static_cast<int>(touch));
        Start(1);
        Only(1, {{1, line[0]}, {2, spare1}});
        // Pieces 1 and 2 are the two to be captured. Piece 3 stands apart and survives both jumps,
        // so the game goes on and the turn can pass to seat 2.
        Only(2, {{1, line[1]}, {2, line[3]}, {3, spare2}});
        auto scope = Scope();
        ClickPiece(1, 1);
        ClickDot(line[2]);
        // Lets the first jump finish; the touches are only meaningful once moves are enabled
        // again.
        Seconds(0.3);
        ASSERT_TRUE(gc->mustCapturePiece());
        ASSERT_TRUE(gc->MoveEnabled());
        // After the first jump the same piece stays selected, with the far end of the line as its
        // only landing point.
        const Selection during{PieceOf(1, 1), {line[4]}};
        ASSERT_EQ(Selected(), during);
        ASSERT_TRUE(board->GetDotObject(line[4])->ActiveSelf());

        engine::GameObject* extra = nullptr;
        engine::Ray ray = DownAt({500, 500, 0});
        switch (touch) {
            case Touch::CapturingPiece:
                ray = DownAt(PieceOf(1, 1)->Object().Position());
                break;
            case Touch::OtherOwnPiece:
                ray = DownAt(PieceOf(1, 2)->Object().Position());
                break;
            case Touch::OpposingPiece:
                // This is the piece about to be jumped, on line[3]. Touching it neither captures
                // it nor drops the selection.
                ray = DownAt(PieceOf(2, 2)->Object().Position());
                break;
            case Touch::EmptyBoard: {
                // Avoiding the whole line keeps the wide collider off the pieces and the landing
                // point there.
                int empty = HiddenDotAwayFrom(line);
                ASSERT_GE(empty, 0);
                extra = &UnderBoard(empty);
                ray = DownAt(extra->Position());
                break;
            }
            case Touch::HiddenDotShown: {
                int other = HiddenDotAwayFrom(line);
                ASSERT_GE(other, 0);
                extra = board->GetDotObject(other);
                extra->SetActive(true);
                ray = DownAt(extra->Position());
                break;
            }
            case Touch::NothingAtAll:
                break;
        }
        Click(ray);
        EXPECT_EQ(Selected(), during);
        EXPECT_TRUE(gc->mustCapturePiece());
        EXPECT_TRUE(gc->MoveEnabled());
        EXPECT_TRUE(board->GetDotObject(line[4])->ActiveSelf());
        EXPECT_EQ(PieceOf(1, 1)->Sprite()->color, game::GameController::SELECTED_PIECE_COLOR);
        EXPECT_EQ(PieceOf(1, 1)->position, line[2]);
        if (extra) extra->SetActive(false);

        // The landing point does act: the second capture is made.
        ClickDot(line[4]);
        EXPECT_EQ(PieceOf(1, 1)->position, line[4]);
        // No further capture follows from line[4], so the chain ends and the selection goes with
        // it.
        EXPECT_FALSE(gc->mustCapturePiece());
        EXPECT_EQ(gc->currentPiece, nullptr);
        // The captured piece and the change of turn are checked only after the slide has had time
        // to end.
        Seconds(0.3);
        EXPECT_FALSE(PieceOf(2, 2)->active);
        EXPECT_EQ(gc->currentPlayerId, 2);
    }
}

// Unlike the tests above, these presses go through the input queue or the fixture's tap, because a
// ray handed straight to the controller would never meet the interface.
TEST_F(InputChoice, PressesOverAnInterfaceWidgetDoNotReachTheBoard) {
    Start(1);
    auto scope = Scope();
    engine::GameObject* canvas = world->Find("UI/Canvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
    // A widget over the whole screen, drawn above the board.
    engine::GameObject& cover = canvas->AddChild("Cover");
    auto& rect = cover.AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the widget over its whole parent.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.sizeDelta = {0, 0};
    auto& image = cover.AddComponent<engine::Image>();
    image.color = {0, 0, 0, 0.2f};

    struct Case {
        bool raycastTarget;
        bool mouse;
        bool reachesBoard;
    };
    // Both values of the raycast flag are tried with touch and with mouse. The image looks the
    // same in every case, so the flag alone decides whether the press gets through.
    for (const Case& c : {Case{true, false, false}, Case{true, true, false}, Case{false, false, true},
                          Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "raycast target " << c.raycastTarget << ", mouse " << c.mouse);
        image.raycastTarget = c.raycastTarget;
        engine::Vector3 s =
            world->MainCamera()->WorldToScreenPoint(PieceOf(1, SELECTED_ID)->Object().Position());
        if (c.mouse) {
            // Press and release are queued in separate frames, so that the button is seen held
            // before it is let go.
            world->GetInput().QueueMouseButton(0, true, {s.x, s.y});
            Frames(1);
            world->GetInput().QueueMouseButton(0, false, {s.x, s.y});
            Frames(1);
        } else {
            TapPiece(1, SELECTED_ID);
        }
        EXPECT_EQ(gc->currentPiece, c.reachesBoard ? PieceOf(1, SELECTED_ID) : nullptr);
        // Goes straight to the controller, so the cover cannot block it. A second click on the
        // selected piece drops the selection.
        if (gc->currentPiece) ClickPiece(1, SELECTED_ID);  // deselect for the next case
        ASSERT_EQ(gc->currentPiece, nullptr);
    }
}

}  // namespace
