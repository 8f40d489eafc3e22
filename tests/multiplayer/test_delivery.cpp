/*
 * Checks how messages are numbered, confirmed, repeated, relayed and refused, by playing the
 * remote side by hand. Each test sets up a match as client or server, causes traffic with a call
 * such as MovePiece() or with a hand-written incoming message, and compares what the device sends
 * next. Because Sent() empties the list, the order of the calls is part of each check: reading it
 * too early or too late moves a message into another expectation. Time passes only through stepped
 * frames, so time-outs take no real waiting. The second group of tests covers peers, late or
 * repeated messages, seats and names shown in dialogs.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "multiplayer/MessageXml.h"
#include "multiplayer/MpFixture.h"

namespace {

using Delivery = MpFixture;
using multiplayer::PairList;

// A type 10 message giving participant `pi` the name `pn`, which makes its effect easy to read
// from the participant. Without `from` there is no _mf entry and the sender counts as the author.
std::string Name(int id, const std::string& pi, const std::string& pn, const std::string& from = "") {
    PairList p{{"_i", std::to_string(id)}, {"_t", "10"}};
    if (!from.empty()) p.push_back({"_mf", from});
    p.push_back({"pi", pi});
    p.push_back({"pn", pn});
    return multiplayer::BuildMessageText(p);
}

// Ids 5 and 7 before 6: 5 acts, 7 waits, 6 then 7 act; a repeat is confirmed again but not acted on.
TEST_F(Delivery, OrdersHeldBackMessagesAndDropsRepeats) {
    Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"c"});
    auto c = [&] {
        auto s = Scope();
        return m->GetParticipant("c");
    };
    // Makes 5 the next id expected from c.
    c()->lastMessageId = 4;
    Receive("c", Name(5, "c", "five"));
    EXPECT_EQ(c()->name, "five");
    Receive("c", Name(7, "c", "seven"));
    EXPECT_EQ(c()->name, "five");
    // Id 7 is kept back because 6 is missing; applying it now would let the older name "six" win
    // when 6 arrives.
    EXPECT_EQ(comm->ReceivedQueueCount(), 1u);
    Receive("c", Name(6, "c", "six"));
    EXPECT_EQ(c()->name, "seven");
    EXPECT_EQ(c()->lastMessageId, 7);
    EXPECT_EQ(comm->ReceivedQueueCount(), 0u);
    // Confirmations follow arrival, 5, 7, 6, and not the order in which the messages act: a
    // held-back message is confirmed at once, so its sender need not repeat it.
    auto sent = SentTexts();
    EXPECT_EQ(sent, (std::vector<std::string>{Confirmation(5, "c"), Confirmation(7, "c"), Confirmation(6, "c")}));

    // A name that no message carries, so a repeat that was acted on would show.
    c()->name = "renamed";
    Receive("c", Name(7, "c", "seven"));
    Receive("c", Name(5, "c", "five"));  // a doubled delivery arriving late is a repeat as well
    EXPECT_EQ(c()->name, "renamed");
    EXPECT_EQ(c()->lastMessageId, 7);
    EXPECT_EQ(SentTexts(), (std::vector<std::string>{Confirmation(7, "c"), Confirmation(5, "c")}));
}

TEST_F(Delivery, MessagesForOthersOnlyAdvanceTheCountAndUncheckedIdsOnlyConfirm) {
    // The final false leaves MyIdChecked off, so the first message below gets its confirmation and
    // no other reply.
    Match(MP::Technology::Wifi, MP::CommunicationRole::Client, "me", {"srv", "other"}, false);
    Receive("srv", multiplayer::BuildMessageText({{"_i", "3"}, {"_t", "31"}, {"mpli", "1"}, {"mpi", "1"}, {"mp", "5"}}));
    EXPECT_EQ(SentTexts(), std::vector<std::string>{Confirmation(3, "srv")});
    {
        auto s = Scope();
        m->MyIdChecked = true;
    }
    // Written by "other" for "other" and passed on by srv. The count kept for the author moves to
    // 4 although the name "x" is not taken over; otherwise a later message from that author would
    // look as if one were missing.
    Receive("srv", multiplayer::BuildMessageText({{"_i", "4"}, {"_t", "10"}, {"_mf", "other"}, {"pi", "other"}, {"pn", "x"}, {"_mt", "other"}}));
    auto s = Scope();
    EXPECT_EQ(m->GetParticipant("other")->lastMessageId, 4);
    EXPECT_EQ(m->GetParticipant("other")->name, "other");
}

// Two messages in one frame: the second waits for the first's confirmation; ids are consecutive.
TEST_F(Delivery, OneOwnMessageInFlightTheNextWaits) {
    Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"p"});
    {
        auto s = Scope();
        m->MovePiece(1, 1, 1);
        m->MovePiece(1, 2, 2);
    }
    auto first = SentTexts();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find("<_i>1</_i>"), std::string::npos);
    // The second move already waits in the queue and goes out once p confirms the first.
    EXPECT_EQ(comm->MessageQueueCount(), 1u);
    Receive("p", Confirmation(1, "me"));
    auto second = SentTexts();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].find("<_i>2</_i>"), std::string::npos);
}

// No confirmation: the dialog and a repeat after 5 seconds, again after 10; a confirmation hides it.
TEST_F(Delivery, TimeOutShowsTheDialogAndRepeats) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Client, "me", {"srv"});
    {
        auto s = Scope();
        m->MovePiece(2, 1, 3);
    }
    // Kept to show that both repeats are the same text with the same id, which is how a receiver
    // can recognise them as repeats.
    std::string text = SentTexts().at(0);
    // 4.5 s: still no repeat and no dialog.
    Frames(45);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(m->ConnectionProblemText(), "");
    // 5.2 s in total: the dialog is up, input is blocked and the first repeat has gone out.
    Frames(7);
    EXPECT_EQ(m->ConnectionProblemText(), "There is a connection problem.\nWaiting for response...");
    EXPECT_TRUE(gc->IgnoreInput);
    auto repeat = Sent();
    ASSERT_EQ(repeat.size(), 1u);
    EXPECT_EQ(repeat[0].text, text);
    EXPECT_EQ(repeat[0].to, std::vector<std::string>{"srv"});
    // About 10.3 s in total, past the second limit; exactly one more repeat is expected.
    Frames(51);
    EXPECT_EQ(SentTexts(), std::vector<std::string>{text});
    Receive("srv", Confirmation(1, "me"));
    EXPECT_EQ(m->ConnectionProblemText(), "");
    EXPECT_FALSE(gc->IgnoreInput);
    EXPECT_TRUE(comm->LastMessageConfirmed());
}

TEST_F(Delivery, ServerDialogNamesTheOneClientThatDidNotConfirm) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "srv", {"a", "b", "c"});
    {
        auto s = Scope();
        m->MovePiece(1, 1, 3);
    }
    Sent();
    Receive("a", Confirmation(1, "srv"));
    Receive("b", Confirmation(1, "srv"));
    // Two of three confirmations are not enough; the message stays open until c has answered too.
    EXPECT_FALSE(comm->LastMessageConfirmed());
    Frames(52);
    EXPECT_EQ(m->ConnectionProblemText(), "There is a connection problem with <b>c</b>.\nWaiting for response...");
    {
        auto s = Scope();
        // ConnectionProblemText() holds the text with its bold marks, while the Text component
        // holds what the player reads, without them.
        auto* shown = m->connectionProblemPanel->FindPath("Dialog/Text")->GetComponent<engine::Text>();
        EXPECT_EQ(shown->text, "There is a connection problem with c.\nWaiting for response...");
    }
    auto repeat = Sent();
    ASSERT_EQ(repeat.size(), 1u);
    // The repeat goes to c alone, since a and b have confirmed.
    EXPECT_EQ(repeat[0].to, std::vector<std::string>{"c"});
    Receive("c", Confirmation(1, "srv"));
    EXPECT_TRUE(comm->LastMessageConfirmed());
}

// A client's message is relayed; what arrives meanwhile waits; the author is confirmed after all.
TEST_F(Delivery, ServerRelaysAndHoldsBackWhileBusy) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "srv", {"a", "b"});
    std::string fromA = Name(1, "a", "Ann", "a");
    Receive("a", fromA);
    auto relay = Sent();
    ASSERT_EQ(relay.size(), 1u);
    EXPECT_EQ(relay[0].to, std::vector<std::string>{"b"});
    // The relayed text is a's own, unchanged, so b sees a's id 1 and confirms it to "a", not to
    // the server.
    EXPECT_EQ(relay[0].text, fromA);
    EXPECT_TRUE(comm->ServerForwardPending());
    Receive("b", Name(1, "b", "Bob", "b"));
    // b's message is queued while a's relay is open, and b gets no confirmation for it yet.
    EXPECT_EQ(comm->ServerQueueCount(), 1u);
    EXPECT_TRUE(Sent().empty());
    Receive("b", Confirmation(1, "a"));
    auto after = SentTexts();
    ASSERT_GE(after.size(), 1u);
    // a is confirmed only now that b has the message, so a's confirmation means that the relay got
    // through.
    EXPECT_EQ(after[0], Confirmation(1, "a"));
    Frames(3);
    auto next = Sent();
    ASSERT_FALSE(next.empty());  // b's message taken in again and relayed to a
    EXPECT_EQ(next[0].to, std::vector<std::string>{"a"});
    auto s = Scope();
    EXPECT_EQ(m->GetParticipant("a")->name, "Ann");
}

TEST_F(Delivery, LostRecipientEndsTheWaitAndTheNextMessageGoes) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "srv", {"a", "b"});
    {
        auto s = Scope();
        m->SendAppVersionMessage("a");
        m->SendAppVersionMessage("b");
    }
    // Only the message to a is out; the one to b waits behind it. Nobody confirms, so the
    // disconnection is what frees the queue.
    EXPECT_EQ(Sent().size(), 1u);
    {
        auto s = Scope();
        m->OnParticipantDisconnected("a");
    }
    Frames(2);
    auto sent = Sent();
    bool toB = false;
    // Looks through everything sent, so other messages sent after the disconnection do not upset
    // the check.
    for (auto& h : sent) toB |= h.to == std::vector<std::string>{"b"} && h.text.find("<_t>18</_t>") != std::string::npos;
    EXPECT_TRUE(toB);
}

TEST_F(Delivery, PingHidesThePanelAfterFiveSecondsAndRemovesNobody) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "srv", {"a", "b"});
    {
        auto s = Scope();
        // Match() leaves the device in set-up, so the connected state is set by hand before the
        // check starts.
        m->state = MP::State::Connected;
        comm->StartPingConnectionCheck();
    }
    auto ping = Sent();
    ASSERT_EQ(ping.size(), 1u);
    EXPECT_EQ(ping[0].to, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m->HostConnectionNames(), (std::vector<std::string>{"a", "b"}));
    Receive("a", multiplayer::BuildMessageText({{"_i", "0"}, {"_t", "4"}}));
    EXPECT_TRUE(m->isHostConnectionInfoPanelActive());
    // b never answers. After 5.2 s the panel closes all the same, and both clients still count as
    // connected.
    Frames(52);
    EXPECT_FALSE(m->isHostConnectionInfoPanelActive());
    EXPECT_EQ(m->ConnectedParticipantsCount(), 2);
}

TEST_F(Delivery, StandByStillCountsAndReports) {
    {
        auto s = Scope();
        // No Match() has run here, so there is nobody to send to. The id counter still moves to 1,
        // and the message text ends up in the error log.
        comm->SendMessageToAll(10, nullptr);
        EXPECT_EQ(comm->LastMessageId(), 1u);
    }
    auto errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "MultiplayerCommunication/SendMessageToAll/multiplayer-state-stand-by;\r\nmessage: <m><_i>1</_i><_t>10</_t></m>");
    EXPECT_TRUE(Sent().empty());
}

// What a peer can send this device is bounded and checked before anything is kept or acted on.
TEST_F(Delivery, OversizedFloodedAndForgedInputIsRefused) {
    Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"p", "q"});
    {
        auto s = Scope();
        comm->OnMessageReceived("p", std::string(multiplayer::MAX_MESSAGE_BYTES + 1, 'x'));
        // 50 more than the limit, with no frame in between to empty the list, so exactly
        // MAX_RECEIVED are kept.
        for (size_t i = 0; i < multiplayer::MultiplayerCommunication::MAX_RECEIVED + 50; ++i) comm->OnMessageReceived("p", "<m/>");
        EXPECT_EQ(comm->PendingReceivedCount(), multiplayer::MultiplayerCommunication::MAX_RECEIVED);
    }
    auto errors = ErrorTexts();
    // One error for the oversized text and at least one for each of the 50 surplus messages.
    ASSERT_GE(errors.size(), 51u);
    EXPECT_EQ(errors[0].rfind("MultiplayerCommunication/OnMessageReceived/message-too-long", 0), 0u);
    // Enough frames to work off the backlog even at one message per frame; the errors from it are
    // then dropped so the forged messages start with an empty log.
    Frames(static_cast<int>(multiplayer::MultiplayerCommunication::MAX_RECEIVED) + 2);
    Errors();
    // "p" writing in q's name, and a colour outside the palette.
    Receive("p", Name(1, "q", "forged", "q"));
    // Id 1 again: the refused forgery did not use up p's number, so this message gets as far as
    // the colour check.
    Receive("p", multiplayer::BuildMessageText({{"_i", "1"}, {"_t", "11"}, {"pi", "p"}, {"pspi", "1"}, {"pci", "99"}}));
    auto s = Scope();
    EXPECT_EQ(m->GetParticipant("q")->name, "q");
    EXPECT_EQ(m->GetParticipant("p")->colorIndex, 0);
    auto texts = services::ErrorLog::Current()->Take();
    ASSERT_EQ(texts.size(), 2u);
    // rfind with position 0 compares only the start of the text, because details may follow the
    // error name.
    EXPECT_EQ(texts[0].text.rfind("author-not-sender", 0), 0u);
    EXPECT_EQ(texts[1].text, "ParticipantColor-parse-error");
}

TEST_F(Delivery, ClearResetsTheCounter) {
    Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"p"});
    {
        auto s = Scope();
        m->MovePiece(1, 1, 1);
        // Also drops the wait for the first move's confirmation, so the second move goes out at
        // once, again with id 1.
        comm->Clear();
        m->MovePiece(1, 1, 1);
    }
    auto sent = SentTexts();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].find("<_i>1</_i>"), std::string::npos);
}

TEST_F(Delivery, PlaceholderAuthorIsTheSender) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "srv", {"a"});
    // The _mf value matches no participant. The message is still credited to a, who sent it: the
    // confirmation names a, and a's name changes.
    Receive("a", Name(1, "a", "Ann", "02:00:00:00:00:00"));
    EXPECT_EQ(SentTexts(), std::vector<std::string>{Confirmation(1, "a")});
    auto s = Scope();
    EXPECT_EQ(m->GetParticipant("a")->name, "Ann");
}

}  // namespace

namespace {

using Mends = MpFixture;
using multiplayer::BuildMessageText;

// Between peers a message to all waits for every connected peer: one answer of two would leave the
// other's lost copy unrepeated.
TEST_F(Mends, PeersWaitForEveryConfirmation) {
    Match(MP::Technology::Online, MP::CommunicationRole::Client, "me", {"p", "q"});
    {
        auto s = Scope();
        m->MovePiece(1, 1, 1);
    }
    Sent();
    Receive("p", Confirmation(1, "me"));
    EXPECT_FALSE(comm->LastMessageConfirmed());
    // 5.2 s without q's answer; the repeat is addressed to q alone, not to p again.
    Frames(52);
    auto repeat = Sent();
    ASSERT_EQ(repeat.size(), 1u);
    EXPECT_EQ(repeat[0].to, std::vector<std::string>{"q"});
    Receive("q", Confirmation(1, "me"));
    EXPECT_TRUE(comm->LastMessageConfirmed());
}

// A late confirmation of an earlier message does not count for the one in flight.
TEST_F(Mends, LateConfirmationOfAnEarlierMessageIsIgnored) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Client, "me", {"srv"});
    {
        auto s = Scope();
        m->MovePiece(2, 1, 1);
    }
    Receive("srv", Confirmation(1, "me"));
    {
        auto s = Scope();
        m->MovePiece(2, 1, 2);
    }
    // Message 2 is in flight, so this second confirmation of 1 must neither close it nor log an
    // error. Were it counted, a lost message 2 would not be repeated.
    Receive("srv", Confirmation(1, "me"));
    EXPECT_FALSE(comm->LastMessageConfirmed());
    Receive("srv", Confirmation(2, "me"));
    EXPECT_TRUE(comm->LastMessageConfirmed());
    EXPECT_TRUE(Errors().empty());
}

// A hello repeated after a lost confirmation is confirmed again but answered once.
TEST_F(Mends, ServerAnswersAHelloOnce) {
    // The false keeps Match() from marking a as greeted, so the server still has a hello to
    // answer.
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "srv", {"a"}, false);
    std::string hello = BuildMessageText({{"_i", "0"}, {"_t", "1"}, {"_mf", "a"}, {"pi", "a"}, {"pn", "Ann"}, {"plmi", "0"}, {"ypi", "srv"}, {"_mt", "srv"}});
    Receive("a", hello);
    size_t first = Sent().size();
    // At least two, as the server may send more after its hello. The repeat below must bring
    // exactly one message, the confirmation.
    EXPECT_GE(first, 2u);  // the confirmation and the server's own hello
    Receive("a", hello);
    EXPECT_EQ(SentTexts(), std::vector<std::string>{Confirmation(0, "a")});
}

// Two-seat rows have no seat toggle: online, as on a LAN, the creator sits at seat 1 and the one
// who joined at seat 2, so the match can start; nothing is reported.
TEST_F(Mends, OnlineTwoSeatMatchGivesTheSeats) {
    for (auto role : {MP::CommunicationRole::Server, MP::CommunicationRole::Client}) {
        // A fresh device for each role, separate from the fixture's own. SetUp() does not reach
        // it, hence the explicit Init().
        MpDevice d;
        d.Init();
        d.Match(MP::Technology::Online, role, "me", {"p"});
        bool creator = role == MP::CommunicationRole::Server;
        {
            auto s = d.Scope();
            // The two roles get their seats by different calls: the creator by choosing the game
            // variant, the other by starting the match.
            if (creator) d.m->OnChangeGameVariant(1);
            else d.m->StartMatch();
        }
        EXPECT_EQ(d.m->state, MP::State::Connected);
        EXPECT_EQ(d.m->MyParticipant()->selectedPlayerId, creator ? 1 : 2);
        // Each device also records the other's seat: with the creator at 1 the peer is at 2, and
        // the reverse on the joining side.
        EXPECT_EQ(d.m->Participants()[0]->selectedPlayerId, creator ? 2 : 1);
        EXPECT_TRUE(d.ErrorTexts().empty());
        auto sent = d.SentTexts();
        ASSERT_GE(sent.size(), 1u);
        if (creator) {
            EXPECT_EQ(sent[0], "<m><_i>1</_i><_t>33</_t><gv>1</gv></m>");
        }
        // Ready on both sides starts the game.
        {
            auto s = d.Scope();
            d.m->SetMyParticipantReadyToPlay();
        }
        // Both sides have to be ready: the local one was set above, and this message reports p.
        d.Receive("p", Msg({{"_i", "1"}, {"_t", "6"}, {"pi", "p"}}));
        EXPECT_EQ(d.gc->gameState, game::GameState::Running);
    }
}

// A peer's chosen name cannot carry marks into the connection-problem or version dialogs.
TEST_F(Mends, PeerNamesInDialogsAreEscaped) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "srv", {"a"});
    // Holds a closed pair, an ampersand and an opening mark without its end, so each kind of
    // special character has to be escaped.
    const std::string name = "<b>boss</b> & <i>co";
    {
        auto s = Scope();
        m->SetParticipantName("a", name);
        m->MovePiece(1, 1, 3);
    }
    Frames(52);
    EXPECT_EQ(m->ConnectionProblemText(),
              "There is a connection problem with <b>&lt;b&gt;boss&lt;/b&gt; &amp; &lt;i&gt;co</b>.\nWaiting for response...");
    {
        auto s = Scope();
        auto* shown = m->connectionProblemPanel->FindPath("Dialog/Text")->GetComponent<engine::Text>();
        // The player sees the name exactly as p typed it, marks included, because the escaped form
        // is turned back into plain characters.
        EXPECT_EQ(shown->text, "There is a connection problem with " + name + ".\nWaiting for response...");
        m->ShowDifferentAppVersionPanel(name, false);
    }
    // Checks the start of the text only; the version details that follow are not part of this
    // test.
    EXPECT_EQ(m->AppVersionText().rfind("Player <b>&lt;b&gt;boss&lt;/b&gt; &amp; &lt;i&gt;co</b> is using", 0), 0u);
}

}  // namespace
