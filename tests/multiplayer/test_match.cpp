/*
 * These tests pin down how a match reacts to message texts: what it records, what it answers and
 * what it reports. Most of them drive one device through the fixture: Match builds it, Receive
 * feeds it a hand-written text, and SentTexts and ErrorTexts give back what came out. State is
 * read or set under a Scope, which the tests usually close in a block of its own before the next
 * Receive. The last three run three whole devices in a MatchHarness and compare their boards
 * through Picture. Message ids count up per sender, so the order of the Receive calls in a test is
 * part of the test.
 */
#include <gtest/gtest.h>

#include "multiplayer/MatchHarness.h"
#include "multiplayer/MpFixture.h"
#include "engine/ui/Toggle.h"
#include "services/Prefs.h"
#include "ui/Toast.h"

namespace {

using MatchRules = MpFixture;
using multiplayer::BuildMessageText;

// Builds a type 18 text. Version("p", "1.9") gives
// <m><_i>0</_i><_t>18</_t><pi>p</pi><av>1.9</av></m>, and a non-null app puts an "a" element
// between pi and av. The id is fixed at 0, so a test can send several in a row without counting
// ids.
std::string Version(const std::string& pi, const std::string& av, const char* app = nullptr) {
    multiplayer::PairList p{{"_i", "0"}, {"_t", "18"}, {"pi", pi}};
    if (app) p.push_back({"a", app});
    p.push_back({"av", av});
    return BuildMessageText(p);
}

// The host and the readiness of all are derived from the records and the role when asked for. That
// is why the test can change a field directly and see the answer change on the next line.
TEST_F(MatchRules, RecordsAndDerivedProperties) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Client, "me", {});
    auto s = Scope();
    EXPECT_EQ(m->GetParticipant("me"), m->MyParticipant());
    // A client on its own knows no host yet, so the result is empty and must be checked before it
    // is dereferenced.
    EXPECT_FALSE(m->HostId());
    m->OnParticipantConnected("srv", "S");
    m->OnParticipantConnected("x", "X");
    // The first participant to connect counts as the client's host, and the later arrival of x
    // does not change that.
    EXPECT_EQ(*m->HostId(), "srv");
    m->MyParticipant()->readyToPlay = true;
    m->GetParticipant("srv")->readyToPlay = true;
    EXPECT_FALSE(m->allParticipantsReadyToPlay());
    // x never became ready. Once it is disconnected it no longer counts, so the two remaining
    // ready participants are enough.
    m->GetParticipant("x")->status = multiplayer::MultiplayerParticipant::Status::Disconnected;
    EXPECT_TRUE(m->allParticipantsReadyToPlay());
    m->MyParticipant()->readyToPlay = false;
    EXPECT_FALSE(m->allParticipantsReadyToPlay());
    // With the same records but the server role, the device itself is the host.
    m->communicationRole = MP::CommunicationRole::Server;
    EXPECT_EQ(*m->HostId(), "me");
}

// An empty name falls back to the id, and a name stored in the preferences wins even over one
// given explicitly. A fresh participant starts with colour -1, which stands for no colour.
TEST_F(MatchRules, LocalNameFromIdOrFromTheStoredName) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Client, "id-1", {});
    auto s = Scope();
    m->CreateMyParticipant("id-1", "");
    EXPECT_EQ(m->MyParticipant()->name, "id-1");
    services::Prefs::Save(MP::PREF_MY_PARTICIPANT_NAME, "Stored");
    m->CreateMyParticipant("id-1", "Given");
    EXPECT_EQ(m->MyParticipant()->name, "Stored");
    EXPECT_EQ(m->MyParticipant()->colorIndex, -1);
}

// Taking seat 3 with the stored colour 20 beside a participant whose colour is in the same row.
TEST_F(MatchRules, SeatColourAvoidsTakenRows) {
    // The numbers fit rows of six colours: the stored 20 and p's 23 both lie in row 3 (18 to 23),
    // so 20 is refused although nobody has that very colour. The seat ends up with 9, in row 1.
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "me", {"p"});
    {
        auto s = Scope();
        gc->GameVariant = 11;
        game::Board::Instance()->SetBoard(11);
        services::Prefs::Save(MP::PREF_PARTICIPANT_COLOR_INDEX, 20);
        m->GetParticipant("p")->selectedPlayerId = 1;
        m->GetParticipant("p")->colorIndex = 23;
        m->SetMyParticipantSelectedId(3);
        EXPECT_EQ(m->MyParticipant()->colorIndex, 9);
    }
    // One choice of a seat causes one text that carries both the seat and the colour finally
    // settled on, not the stored 20.
    auto sent = SentTexts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "<m><_i>1</_i><_t>8</_t><pi>me</pi><pspi>3</pspi><pci>9</pci></m>");
}

// A clash is judged by row and not by equal numbers: 14 and 17 differ but share row 2 (12 to 17).
// The device that already holds the row keeps its colour and tells the sender with a type 12 text.
TEST_F(MatchRules, ColourConflictsOnBothSides) {
    Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"p", "q"});
    {
        auto s = Scope();
        m->MyParticipant()->selectedPlayerId = 1;
        m->MyParticipant()->colorIndex = 14;  // row 2, the row of seat 1's default
    }
    Receive("p", BuildMessageText({{"_i", "1"}, {"_t", "11"}, {"pi", "p"}, {"pspi", "2"}, {"pci", "17"}}));
    // The confirmation goes out first and repeats the sender's id 1. The conflict text after it
    // also has id 1, but that one is this device's own count.
    EXPECT_EQ(SentTexts(), (std::vector<std::string>{"<m><_t>0</_t><_i>1</_i><_mt>p</_mt></m>",
                                                     "<m><_i>1</_i><_t>12</_t><pi>p</pi><_mt>p</_mt></m>"}));
    {
        auto s = Scope();
        EXPECT_EQ(m->MyParticipant()->colorIndex, 14);
        // The refused 17 is not recorded for p.
        EXPECT_EQ(m->GetParticipant("p")->colorIndex, 0);
    }
    // Told of a conflict itself: it takes its seat's default and says so.
    Receive("q", BuildMessageText({{"_i", "1"}, {"_t", "12"}, {"pi", "me"}, {"_mt", "me"}}));
    // The type 12 text above is still waiting for p's confirmation under id 1. This supplies it,
    // so that texts queued behind it can go out.
    Receive("p", Confirmation(1, "me"));
    {
        auto s = Scope();
        EXPECT_EQ(m->MyParticipant()->colorIndex, 16);
    }
    // Without a colour of its own the sender's colour is simply recorded.
    {
        auto s = Scope();
        // With -1 there is no row to defend, so the 15 below passes although it lies in the row
        // this device used before.
        m->MyParticipant()->colorIndex = -1;
    }
    // This is id 2 because q has already sent its id 1; p's ids are counted separately.
    Receive("q", BuildMessageText({{"_i", "2"}, {"_t", "8"}, {"pi", "q"}, {"pspi", "3"}, {"pci", "15"}}));
    auto s = Scope();
    EXPECT_EQ(m->GetParticipant("q")->selectedPlayerId, 3);
    EXPECT_EQ(m->GetParticipant("q")->colorIndex, 15);
}

// Follows one seat through a clash, a release and an order to give it up. Own numbered texts leave
// one at a time, each after the confirmation of the one before, so the Confirmation call in the
// middle decides what SentTexts can show.
TEST_F(MatchRules, SeatMessages) {
    Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"p"});
    {
        auto s = Scope();
        gc->GameVariant = 11;
        game::Board::Instance()->SetBoard(11);
        m->MyParticipant()->selectedPlayerId = 2;
        m->MyParticipant()->colorIndex = 22;
    }
    // p claims seat 2, which this device already holds. Neither side wins; both seats go back to
    // 0.
    Receive("p", BuildMessageText({{"_i", "1"}, {"_t", "8"}, {"pi", "p"}, {"pspi", "2"}, {"pci", "3"}}));
    {
        auto s = Scope();
        EXPECT_EQ(m->MyParticipant()->selectedPlayerId, 0);  // both give the seat up
        EXPECT_EQ(m->GetParticipant("p")->selectedPlayerId, 0);
        EXPECT_EQ(ui::Toast::Instance()->CurrentText(), "Selected player conflict");
    }
    auto sent = SentTexts();
    ASSERT_EQ(sent.size(), 2u);  // the confirmation, then own seat 0; the conflict waits in the queue
    EXPECT_EQ(sent[1], "<m><_i>1</_i><_t>8</_t><pi>me</pi><pspi>0</pspi></m>");
    // Confirming id 1 lets the waiting conflict text out under id 2. It names the participant and
    // the disputed seat.
    Receive("p", Confirmation(1, "me"));
    EXPECT_EQ(SentTexts(), std::vector<std::string>{"<m><_i>2</_i><_t>9</_t><pi>p</pi><pspi>2</pspi></m>"});
    // Seat 0 releases the sender's seat and carries no colour.
    Receive("p", BuildMessageText({{"_i", "2"}, {"_t", "8"}, {"pi", "p"}, {"pspi", "4"}, {"pci", "3"}}));
    Receive("p", BuildMessageText({{"_i", "3"}, {"_t", "8"}, {"pi", "p"}, {"pspi", "0"}}));
    {
        auto s = Scope();
        EXPECT_EQ(m->GetParticipant("p")->selectedPlayerId, 0);
        // Seat 4 was taken by id 2 and freed by id 3, so the player on the board must have stopped
        // playing too, not only the participant's record.
        EXPECT_FALSE(gc->GetPlayer(4)->isPlaying());
        // Set directly, without a message, to give the next text a seat to take away.
        m->MyParticipant()->selectedPlayerId = 3;
    }
    // The other side of a seat conflict: told to give the seat up, it does and tells everybody.
    Receive("p", BuildMessageText({{"_i", "4"}, {"_t", "9"}, {"pi", "me"}, {"pspi", "3"}}));
    auto s = Scope();
    EXPECT_EQ(m->MyParticipant()->selectedPlayerId, 0);
    // Giving up the seat clears the colour as well.
    EXPECT_EQ(m->MyParticipant()->colorIndex, -1);
}

// A participant may not report itself ready without a seat, and a rules text with an unreadable
// value ends the match.
TEST_F(MatchRules, ReadinessAndRules) {
    Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"p"});
    // Reads and discards earlier reports, so the exact comparison below sees only what p's texts
    // cause. Reading takes the reports away: the second list does not repeat the first error.
    Errors();
    Receive("p", BuildMessageText({{"_i", "1"}, {"_t", "6"}, {"pi", "p"}}));
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"MultiplayerMessageProcessing/ProcessMessage/participant-ready-but-no-selected-player"});
    Receive("p", BuildMessageText({{"_i", "2"}, {"_t", "34"}, {"grpta", "2"}, {"grmpc", "maybe"}, {"grppcf", "True"}}));
    // The fields are applied one after another. The 2 was taken over before "maybe" failed, and it
    // stays.
    EXPECT_EQ(gc->PlayersTurnAlternation, 2);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Multiplayer/ProcessMessage/GameRules-multiplePieceCapture-parse-error"});
    // Leaving takes two frames, as LeavingAndClearingTakeAFrameEach shows step by step.
    Frames(2);
    EXPECT_EQ(m->state, MP::State::StandBy);
}

// Each row holds a text without its id and the report it must cause. The values lie just outside a
// range or far from it: piece ids 0 and 17 both fail, so the limits are checked at both ends.
TEST_F(MatchRules, OutOfRangeNumbersAreParseErrors) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Client, "me", {"srv"});
    struct Row {
        multiplayer::PairList data;
        const char* report;
    };
    const Row rows[] = {
        {{{"_t", "9"}, {"pi", "x"}, {"pspi", "5"}}, "Multiplayer/ProcessMessage/ParticipantSelectedPlayerIdConflict-parse-error"},
        {{{"_t", "31"}, {"mpli", "9"}, {"mpi", "1"}, {"mp", "1"}}, "Multiplayer/ProcessMessage/MovePiece-playerId-error"},
        {{{"_t", "31"}, {"mpli", "1"}, {"mpi", "17"}, {"mp", "1"}}, "Multiplayer/ProcessMessage/MovePiece-pieceId-error"},
        {{{"_t", "31"}, {"mpli", "1"}, {"mpi", "0"}, {"mp", "1"}}, "Multiplayer/ProcessMessage/MovePiece-pieceId-error"},
        {{{"_t", "32"}, {"mpli", "1"}, {"mpi", "1"}, {"mp", "999"}}, "Multiplayer/ProcessMessage/MovePiece-position-error"},
        {{{"_t", "11"}, {"pi", "srv"}, {"pspi", "-1"}, {"pci", "3"}}, "Multiplayer/ProcessMessage/ParticipantColor-selectedPlayerId-error"},
        // These two also leave the match; the fixture sets up a new one after each.
        {{{"_t", "33"}, {"gv", "7"}}, "Multiplayer/ProcessMessage/GameVariant-parse-error"},
        {{{"_t", "34"}, {"grpta", "3"}, {"grmpc", "True"}, {"grppcf", "False"}}, "Multiplayer/ProcessMessage/GameRules-playersTurnAlternation-parse-error"},
    };
    // The id must follow on from the last text of the same sender, so it counts across the rows
    // for as long as the match lasts.
    int id = 1;
    for (const Row& r : rows) {
        multiplayer::PairList p{{"_i", std::to_string(id++)}};
        p.insert(p.end(), r.data.begin(), r.data.end());
        Receive("srv", BuildMessageText(p));
        auto errors = ErrorTexts();
        ASSERT_FALSE(errors.empty()) << r.report;
        // Only the first report is compared; a row may cause more after it.
        EXPECT_EQ(errors[0], r.report);
        // While the match is still in setup the next row can use it. Otherwise two frames finish
        // the leaving, and the new match has fresh records, so the ids start again at 1.
        if (m->state == MP::State::MatchSetup) continue;
        Frames(2);
        Match(MP::Technology::Wifi, MP::CommunicationRole::Client, "me", {"srv"});
        id = 1;
    }
}

// Versions are compared as decimal numbers. A notice appears at most once in a match, and the
// ignore preference silences it for older peers but not for newer ones.
TEST(MatchVersion, NoticeOncePerMatchAndTheIgnorePreference) {
    using MP = multiplayer::Multiplayer;
    MpDevice d;
    d.Init("1.10");
    d.Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"p"});
    // A text that names a different app is passed over, and it does not use up the one notice of
    // the match.
    d.Receive("p", Version("p", "1.9", "some.other.app"));
    EXPECT_EQ(d.m->AppVersionText(), "");
    d.Receive("p", Version("p", "1.9"));  // 1.10 reads as 1.1: the peer is newer
    // A result of 0 from rfind with start 0 means that the text begins with these words; the rest
    // of the notice is left open.
    EXPECT_EQ(d.m->AppVersionText().rfind("You are using older version of the game", 0), 0u);
    {
        auto s = d.Scope();
        d.m->DifferentAppVersionNegativeButtonClicked();
    }
    // 2.0 is newer too, but the notice of this match has been shown and closed, so it stays away.
    d.Receive("p", Version("p", "2.0"));
    EXPECT_EQ(d.m->AppVersionText(), "");

    MpDevice e;
    e.Init("1.0");
    e.Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"p"});
    {
        auto s = e.Scope();
        services::Prefs::Save(MP::PREF_APP_VERSION_IGNORE_DIALOG, 1);
    }
    // 0.9 is older than 1.0 and is silenced by the preference. The 1.5 after it still raises a
    // notice, so a silenced one does not count as shown.
    e.Receive("p", Version("p", "0.9"));
    EXPECT_EQ(e.m->AppVersionText(), "");
    e.Receive("p", Version("p", "1.5"));
    EXPECT_EQ(e.m->AppVersionText().rfind("You are using older version", 0), 0u);
    e.Errors();
    e.Receive("p", Version("p", "one point two"));
    EXPECT_EQ(e.ErrorTexts(), std::vector<std::string>{"Multiplayer/ProcessMessage/app-version-parse-error"});
}

// The positive button stores the state of the toggle, so the toggle must be switched on before the
// click for the preference to become 1.
TEST(MatchVersion, OlderPeerNoticeCanBeSilencedForGood) {
    using MP = multiplayer::Multiplayer;
    MpDevice d;
    d.Init("2.0");
    d.Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"p"});
    d.Receive("p", Version("p", "1.0"));
    EXPECT_EQ(d.m->AppVersionText().rfind("Player <b>p</b> is using older version", 0), 0u);
    auto s = d.Scope();
    engine::GameObject* toggle = d.m->differentAppVersionPanel->FindPath("Dialog/Toggle");
    toggle->GetComponent<engine::Toggle>()->SetIsOn(true);
    d.m->DifferentAppVersionPositiveButtonClicked();
    EXPECT_EQ(services::Prefs::Load(MP::PREF_APP_VERSION_IGNORE_DIALOG, 0), 1);
    EXPECT_FALSE(d.m->isDifferentAppVersionPanelActive());
}

// LeaveMatch only asks for the change. The first frame moves the state to LeavingMatch with the
// participants still there, and the second clears them and the role. Code that needs the
// participants can still read them in between.
TEST_F(MatchRules, LeavingAndClearingTakeAFrameEach) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "me", {"p"});
    {
        auto s = Scope();
        m->LeaveMatch();
        EXPECT_EQ(m->state, MP::State::MatchSetup);
    }
    Frames(1);
    EXPECT_EQ(m->state, MP::State::LeavingMatch);
    EXPECT_NE(m->MyParticipant(), nullptr);
    Frames(1);
    EXPECT_EQ(m->state, MP::State::StandBy);
    EXPECT_EQ(m->MyParticipant(), nullptr);
    EXPECT_TRUE(m->Participants().empty());
    EXPECT_EQ(m->communicationRole, MP::CommunicationRole::None);
}

TEST_F(MatchRules, SetupOverALeftoverMatchClearsItFirst) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "me", {"p"});
    {
        auto s = Scope();
        m->state = MP::State::StandBy;  // a participant left behind by an unfinished match
        // The first call refuses, reports the leftovers and starts clearing them. A frame has to
        // pass before the second call can succeed.
        EXPECT_FALSE(m->StartMatchSetup());
        EXPECT_EQ(ui::Toast::Instance()->CurrentText(), "Previous game not properly finished, finishing now");
    }
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Multiplayer/StartMatchSetup/previous-game-not-cleared"});
    Frames(1);
    EXPECT_EQ(m->MyParticipant(), nullptr);
    auto s = Scope();
    EXPECT_TRUE(m->StartMatchSetup());
}

// A forged move changes nothing anywhere and is reported; the game then goes on.
TEST(ForgedMoves, ChangeNothingOnAnyDevice) {
    using MP = multiplayer::Multiplayer;
    MatchHarness h(3, MP::Technology::Wifi, 77);
    h.SetUp(11);
    h.TakeSeats();
    h.AllReady();
    ASSERT_TRUE(h.RunUntil([&] { return h.Game(2).gameState == game::GameState::Running; }, 500));
    ASSERT_TRUE(h.Settle());
    ASSERT_EQ(h.Game(0).currentPlayerId, 1);  // the server's seat moves first
    // The picture of the board before the forged moves, taken once all devices have settled, is
    // the measure for all three.
    std::string before = h.Picture(0);
    // Written by the client's own software, so its ids are in order: only the content is forged.
    auto forge = [&](int seat, int piece, int point) {
        multiplayer::PairList data{{"mpli", std::to_string(seat)}, {"mpi", std::to_string(piece)}, {"mp", std::to_string(point)}};
        // Sends straight through the communication object, past the game on device 1. Its own
        // board therefore stays as it was, and only the receivers have to judge the move.
        h.On(1, [&] { h.Comm(1).SendMessageToAll(31, &data); });
    };
    game::Player* seat2 = h.Board(1).GetPlayer(2);
    // Piece ids count from 1 and the pieces array from 0, so piece 1 is pieces[0].
    forge(1, 1, h.Board(0).GetPlayer(1)->pieces[0]->position);  // the server's seat
    forge(2, 1, seat2->pieces[0]->position);                    // out of turn
    forge(2, 3, 0);                                              // not a point piece 3 can reach
    forge(2, 40, 1);                                             // no piece 40
    ASSERT_TRUE(h.Settle());
    // Only devices 0 and 2 receive the texts. The first three moves fail the rules, giving three
    // move-not-allowed reports; piece 40 is already out of range and is reported as such instead.
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(h.Picture(i), before);
        EXPECT_EQ(h.Reports(i, "move-not-allowed"), 3u) << h.devices[i].id;
        EXPECT_EQ(h.Reports(i, "MovePiece-pieceId-error"), 1u);
        EXPECT_EQ(h.Game(i).currentPlayerId, 1);
    }
    EXPECT_EQ(h.Picture(1), before);
    // The refused texts used up ids in order, so the following real moves are still accepted.
    ASSERT_TRUE(h.PlayToEnd(200000));
    EXPECT_EQ(h.Picture(1), h.Picture(0));
    EXPECT_EQ(h.Picture(2), h.Picture(0));
}

// A client lost during the game: the others keep it listed, disconnected, its seat stops playing,
// and they play on to the same end.
TEST(LostParticipant, TheGameGoesOnWithoutItsSeat) {
    using MP = multiplayer::Multiplayer;
    MatchHarness h(3, MP::Technology::Wifi, 91);
    h.SetUp(13);
    h.TakeSeats();
    h.AllReady();
    ASSERT_TRUE(h.RunUntil([&] { return h.Game(2).gameState == game::GameState::Running; }, 500));
    for (int n = 0; n < 40; ++n) {
        for (size_t i = 0; i < 3; ++i) h.MoveIfMyTurn(i);
        h.Step();
    }
    // Everything on the way has arrived before the link is cut, so both remaining devices learn of
    // the loss from the same position.
    ASSERT_TRUE(h.Settle());
    h.net.Unlink("dev-A", "dev-C");
    // Unlink is followed by telling each end by hand. Device 2 must be told before pop_back
    // removes it, since h.Match(2) is gone afterwards.
    h.On(0, [&] { h.Match(0).OnParticipantDisconnected("dev-C"); });
    h.On(2, [&] { h.Match(2).OnParticipantDisconnected("dev-A"); });
    h.devices.pop_back();  // the lost device plays no more
    ASSERT_TRUE(h.Settle());
    for (size_t i = 0; i < 2; ++i) {
        const auto* c = h.Match(i).GetParticipant("dev-C");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->status, multiplayer::MultiplayerParticipant::Status::Disconnected);
    }
    ASSERT_TRUE(h.PlayToEnd(200000));
    EXPECT_EQ(h.Picture(1), h.Picture(0));
    // It stopped when its turn came, on both at the same point.
    for (size_t i = 0; i < 2; ++i) EXPECT_FALSE(h.Board(i).GetPlayer(3)->isPlaying());
    EXPECT_EQ(h.Match(0).state, MP::State::Connected);
}

}  // namespace

namespace {

// A client lost while the others keep moving, on a network that holds deliveries back: the server
// hears of the loss at once, the other client only through the server and later, perhaps after a
// move against the lost seat's pieces. Both must stop the seat at the same point and end the same.
TEST(LostParticipant, MidMoveLossEndsTheSameEverywhere) {
    using MP = multiplayer::Multiplayer;
    for (int lossAfter : {5, 11, 17, 23, 29}) {
        MatchHarness h(3, MP::Technology::Wifi, 300 + static_cast<uint64_t>(lossAfter), {0, 0, 4});
        h.SetUp(13);
        h.TakeSeats();
        h.AllReady();
        ASSERT_TRUE(h.RunUntil([&] { return h.Game(2).gameState == game::GameState::Running; }, 500));
        int moves = 0;
        // The round limit keeps a stuck game from looping for ever. The loss may come slightly
        // later than lossAfter, because more than one device can move within a round.
        for (int n = 0; n < 4000 && moves < lossAfter; ++n) {
            for (size_t i = 0; i < 3; ++i) moves += h.MoveIfMyTurn(i);
            h.Step();
        }
        // No settling: whatever is on the way stays on the way. The leave may end the game at once.
        int endedBefore[2] = {h.devices[0].ended, h.devices[1].ended};
        h.net.Unlink("dev-A", "dev-C");
        // Only the server is told; device 1 has to learn of the loss from the server's texts.
        h.On(0, [&] { h.Match(0).OnParticipantDisconnected("dev-C"); });
        h.devices.pop_back();
        // The condition also plays: each check makes the moves that are due. It holds once both
        // games have ended and nothing is left on the network.
        bool ended = h.RunUntil(
            [&] {
                for (size_t i = 0; i < 2; ++i) h.MoveIfMyTurn(i);
                return h.devices[0].ended > endedBefore[0] && h.devices[1].ended > endedBefore[1] && h.Quiet();
            },
            200000);
        // Prints both boards before the assertion below ends the test, since they are the only
        // trace of where the devices parted.
        for (size_t i = 0; i < 2 && !ended; ++i)
            h.On(i, [&] { ADD_FAILURE() << "lost after " << lossAfter << ", " << h.devices[i].id << ":\n" << h.Picture(i); });
        ASSERT_TRUE(ended);
        EXPECT_EQ(h.Picture(1), h.Picture(0)) << "lost after " << lossAfter << " moves";
        // A move refused here would mean that the devices disagreed about when the lost seat
        // stopped.
        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(h.Reports(i, "move-not-allowed"), 0u) << lossAfter;
    }
}

}  // namespace
