#include "multiplayer/MpFixture.h"

#include "game/Piece.h"
#include "game/Player.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"

namespace {

using MP = multiplayer::Multiplayer;

struct Move {
    int piece = 0, target = -1;
    bool operator==(const Move&) const = default;
};

std::vector<Move> MovesOf(game::GameController& gc, int seat) {
    engine::World::Scope scope(gc.GetWorld());
    std::vector<Move> out;
    if (!gc.GetPlayer(seat)) return out;
    for (game::Piece* p : gc.GetPlayer(seat)->pieces)
        if (p && p->active)
            for (int t : gc.GetPlayer(seat)->GetAllPossiblePositions(*p)) out.push_back({p->id, t});
    return out;
}

// The server has relayed a client's move and must make it too, but it is still animating the
// move before; then the client is lost. The relayed move stands everywhere (the other clients have
// it already), so the server makes it when its turn comes; the seat stops when its turn comes
// again, as on every other device, whenever each heard of the leave.
TEST_F(MpFixture, AMoveAcceptedBeforeItsAuthorLeftStandsThenTheSeatStops) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "srv", {"a", "b"});
    comm->setRequestMessageConfirmation(false);
    {
        auto s = Scope();
        m->OnChangeGameVariant(11);
        m->StartMatch();
        world->GetInstance<multiplayer_ui::MultiplayerGameSetupUI>()->TakeSeat(1);
    }
    Receive("a", Msg({{"_i", "1"}, {"_t", "8"}, {"_mf", "a"}, {"pi", "a"}, {"pspi", "2"}, {"pci", "22"}}));
    Receive("b", Msg({{"_i", "1"}, {"_t", "8"}, {"_mf", "b"}, {"pi", "b"}, {"pspi", "3"}, {"pci", "9"}}));
    {
        auto s = Scope();
        m->SetMyParticipantReadyToPlay();
    }
    Receive("a", Msg({{"_i", "2"}, {"_t", "6"}, {"_mf", "a"}, {"pi", "a"}}));
    Receive("b", Msg({{"_i", "2"}, {"_t", "6"}, {"_mf", "b"}, {"pi", "b"}}));
    ASSERT_EQ(gc->gameState, game::GameState::Running);
    auto holder = [](int seat) { return seat == 2 ? std::string("a") : std::string("b"); };

    // Play the local seat, if it is first, so that two remote seats follow each other.
    if (gc->currentPlayerId == 1) {
        auto s = Scope();
        Move mv = MovesOf(*gc, 1).front();
        gc->MovePiece(*gc->GetPlayer(1)->GetPieceById(mv.piece), mv.target);
    }
    Frames(6);
    int first = gc->currentPlayerId, second = 5 - first;  // the two remote seats are 2 and 3
    ASSERT_TRUE(first == 2 || first == 3);
    std::vector<Move> before = MovesOf(*gc, second);
    Move firstMove = MovesOf(*gc, first).front();
    auto moveText = [](const std::string& author, int seat, Move mv, int id = 3) {
        return Msg({{"_i", std::to_string(id)}, {"_t", "31"}, {"_mf", author}, {"mpli", std::to_string(seat)}, {"mpi", std::to_string(mv.piece)},
                    {"mp", std::to_string(mv.target)}});
    };
    Receive(holder(first), moveText(holder(first), first, firstMove));
    // A move of the second seat that is legal whatever the first move did.
    Move secondMove;
    for (const Move& mv : MovesOf(*gc, second))
        if (std::find(before.begin(), before.end(), mv) != before.end() && mv.target != firstMove.target) secondMove = mv;
    ASSERT_GT(secondMove.piece, 0);
    Receive(holder(second), moveText(holder(second), second, secondMove));
    EXPECT_EQ(m->PendingMoveCount(), 1u);  // the first move is still sliding
    {
        auto s = Scope();
        m->OnParticipantDisconnected(holder(second));
        EXPECT_TRUE(gc->GetPlayer(second)->isPlaying());
    }
    Frames(12);
    {
        auto s = Scope();
        EXPECT_EQ(m->PendingMoveCount(), 0u);
        EXPECT_EQ(gc->GetPlayer(second)->GetPieceById(secondMove.piece)->position, secondMove.target);
        // Still on the board while the others move: a device that hears of the leave only now
        // plays the next moves against the same pieces.
        EXPECT_TRUE(gc->GetPlayer(second)->isPlaying());
        EXPECT_NE(gc->currentPlayerId, second);
    }
    // The others move until the round comes back: the seat is passed over and stops.
    auto playing = [&] {
        auto s = Scope();
        return gc->GetPlayer(second)->isPlaying();
    };
    for (int turn = 0, id = 4; turn < 4 && playing(); ++turn) {
        int now = gc->currentPlayerId;
        std::vector<Move> moves = MovesOf(*gc, now);
        ASSERT_FALSE(moves.empty());
        if (now == 1) {
            auto s = Scope();
            gc->MovePiece(*gc->GetPlayer(1)->GetPieceById(moves.front().piece), moves.front().target);
        } else {
            ASSERT_EQ(now, first);
            Receive(holder(first), moveText(holder(first), first, moves.front(), id++));
        }
        Frames(12);
    }
    auto s = Scope();
    EXPECT_FALSE(gc->GetPlayer(second)->isPlaying());
    EXPECT_NE(gc->currentPlayerId, second);
    EXPECT_EQ(gc->gameState, game::GameState::Running);
    for (const std::string& e : ErrorTexts()) EXPECT_EQ(e.find("move-not-allowed"), std::string::npos) << e;
}

}  // namespace
