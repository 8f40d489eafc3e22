/*
 * Checks the text form of messages in both directions: what the builder writes, what the reader
 * gets back, how numbers are parsed and which headers a message carries. The first tests call the
 * free functions and the reader alone. The MessageHeaders tests build devices through the fixture
 * and compare whole texts, because the order of the elements is fixed as well.
 */
#include <gtest/gtest.h>

#include "multiplayer/MessageXml.h"
#include "multiplayer/MultiplayerMessage.h"
#include "multiplayer/MpFixture.h"

using multiplayer::BuildMessageText;
using multiplayer::MessageReader;

// Each value is compared as written and again after reading. Only <, > and & become named entities
// and quotes stay. Control characters, U+FFFE and U+FFFF become numeric references that the reader
// must turn back.
TEST(MessageFormat, ValuesComeBackExactlyAsWritten) {
    struct Row {
        std::string value, written;
    };
    const Row rows[] = {
        {"", "<m><v></v></m>"},
        {"plain", "<m><v>plain</v></m>"},
        {"a<b>&c", "<m><v>a&lt;b&gt;&amp;c</v></m>"},
        {"\"q\" 'a'", "<m><v>\"q\" 'a'</v></m>"},
        {"tab\there\nline\r\nend", "<m><v>tab\there\nline\r\nend</v></m>"},
        {"\x01\x1f", "<m><v>&#x1;&#x1F;</v></m>"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", "<m><v>&#xFFFE;&#xFFFF;</v></m>"},
        {"   ", "<m><v>   </v></m>"},
        {"\r", "<m><v>\r</v></m>"},
        {"caf\xC3\xA9 \xE2\x9C\x93", "<m><v>caf\xC3\xA9 \xE2\x9C\x93</v></m>"},
    };
    for (const Row& r : rows) {
        std::string text = BuildMessageText({{"v", r.value}});
        EXPECT_EQ(text, r.written);
        MessageReader reader;
        std::string error;
        ASSERT_TRUE(reader.Load(text, error)) << error;
        // The fallback keeps a missing element apart from an empty one. The carriage return rows
        // matter too: XML parsers normally turn \r\n into \n, and the value must come back
        // unchanged.
        EXPECT_EQ(reader.Get("v").value_or("<absent>"), r.value) << r.written;
    }
}

// Get gives the first match and All gives every match in document order; a missing name gives an
// empty result, not an empty string.
TEST(MessageFormat, ReaderTakesFirstChildAndAllDescendantsInOrder) {
    MessageReader r;
    std::string error;
    ASSERT_TRUE(r.Load("<x> <pi>a</pi>\n<pi>b</pi><_mt>c</_mt><_mt>d</_mt></x>", error));
    EXPECT_EQ(*r.Get("_mt"), "c");
    EXPECT_EQ(r.All("pi"), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(r.Get("pn"));
}

// A document type declaration is refused as a whole, so no entity can be defined and no outside
// file named. Every refusal must also fill in the error text.
TEST(MessageFormat, UnsafeOrBrokenDocumentsAreRefused) {
    const char* bad[] = {
        "<!DOCTYPE m [<!ENTITY x \"boom\">]><m><v>&x;</v></m>",
        "<!DOCTYPE m SYSTEM \"file:///etc/passwd\"><m/>",
        "<m><v>open</m>",
        "not xml at all",
    };
    for (const char* text : bad) {
        MessageReader r;
        std::string error;
        EXPECT_FALSE(r.Load(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    MessageReader r;
    std::string error;
    ASSERT_TRUE(r.Load("<m><v>&unknown;&lt;</v></m>", error));
    EXPECT_EQ(*r.Get("v"), "&unknown;<");  // nothing beyond the predefined entities is expanded
}

TEST(MessageFormat, NumbersBooleansAndVersions) {
    struct IntRow {
        const char* text;
        bool ok;
        int value;
    };
    // Surrounding blanks and a single sign are accepted. 2147483647 is the largest 32-bit int and
    // the next number fails instead of wrapping.
    for (IntRow r : {IntRow{" 12 ", true, 12}, {"-3", true, -3}, {"+7", true, 7}, {"2147483647", true, 2147483647},
                     {"2147483648", false, 0}, {"1.5", false, 0}, {"", false, 0}, {"12a", false, 0}, {"+-1", false, 0}}) {
        int v = 0;
        EXPECT_EQ(multiplayer::ParseInt(r.text, v), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(v, r.value);
        }
    }
    bool b = false;
    // The second half of the condition checks the parsed value, the first that parsing succeeded.
    EXPECT_TRUE(multiplayer::ParseBool(" tRuE ", b) && b);
    EXPECT_TRUE(multiplayer::ParseBool("FALSE", b) && !b);
    EXPECT_FALSE(multiplayer::ParseBool("1", b));
    double d = 0;
    EXPECT_TRUE(multiplayer::ParseDecimal("1.10", d) && d == 1.1);
    EXPECT_TRUE(multiplayer::ParseDecimal(" 2 ", d) && d == 2);
    // Only plain digits with a point pass; a comma, an exponent or a word is refused.
    EXPECT_FALSE(multiplayer::ParseDecimal("1,5", d));
    EXPECT_FALSE(multiplayer::ParseDecimal("1e5", d));
    EXPECT_FALSE(multiplayer::ParseDecimal("nan", d));
}

using MessageHeaders = MpFixture;

// The worked example: a client's twelfth numbered message, and the server's confirmation of it.
TEST_F(MessageHeaders, WorkedExampleAndItsConfirmation) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Client, "dev-A", {"srv"});
    {
        auto s = Scope();
        // Preparing a message uses up an id without sending anything. Eleven calls take ids 1 to
        // 11, so the move gets 12.
        for (int i = 0; i < 11; ++i) comm->PrepareMessage(31, true);
        m->MovePiece(2, 5, 17);
    }
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, std::vector<std::string>{"*"});
    const std::string move = "<m><_i>12</_i><_t>31</_t><_mf>dev-A</_mf><mpli>2</mpli><mpi>5</mpi><mp>17</mp></m>";
    EXPECT_EQ(sent[0].text, move);

    MpDevice server;
    server.Init();
    server.Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "srv", {"dev-A"});
    {
        auto s = server.Scope();
        // The server must have seen id 11 from this client, otherwise 12 would not be the next
        // one.
        server.m->GetParticipant("dev-A")->lastMessageId = 11;
    }
    server.Receive("dev-A", move);
    auto answer = server.Sent();
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer[0].to, std::vector<std::string>{"dev-A"});
    // A confirmation is type 0 and repeats the id it confirms; it carries no author.
    EXPECT_EQ(answer[0].text, "<m><_t>0</_t><_i>12</_i><_mt>dev-A</_mt></m>");
}

TEST_F(MessageHeaders, HeadersByArchitectureRoleAndReliability) {
    Match(MP::Technology::Online, MP::CommunicationRole::Client, "p1", {"p2", "p3"});
    {
        auto s = Scope();
        // Peer to peer: no author, no appended addressee, ids 1, 2, 3.
        EXPECT_EQ(Msg(comm->PrepareMessage(10, true)), "<m><_i>1</_i><_t>10</_t></m>");
        EXPECT_EQ(Msg(comm->PrepareMessage(10, true)), "<m><_i>2</_i><_t>10</_t></m>");
        comm->SendMessage("p2", 17, nullptr);
        comm->setReliable(false);
        EXPECT_EQ(Msg(comm->PrepareMessage(10, true)), "<m><_t>10</_t></m>");
        // Neither the direct message, which has id 0, nor the unreliable one, which has no id,
        // moves the counter past 2.
        EXPECT_EQ(comm->LastMessageId(), 2u);
    }
    EXPECT_EQ(SentTexts(), std::vector<std::string>{"<m><_i>0</_i><_t>17</_t></m>"});
}

TEST_F(MessageHeaders, ParticipantsInfoListsEveryoneAndCarriesTwoAddressees) {
    Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "srv", {"a", "b", "c"});
    {
        auto s = Scope();
        m->InformAfterNewConnect("c");
    }
    auto sent = SentTexts();
    // Further texts may follow; only the first is compared. It lists a, b and the new c but not
    // the server itself.
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0],
              "<m><_i>0</_i><_t>13</_t><pi>a</pi><pn>a</pn><plmi>0</plmi><pi>b</pi><pn>b</pn><plmi>0</plmi><pi>c</pi><pn>c</pn>"
              "<plmi>0</plmi><_mt>c</_mt><_mt>c</_mt></m>");
}
