/*
 * Plays a match between "me" and a peer "p" and checks which chat lines are shown, which are sent,
 * and when the chat is open, closed, tinted or hidden. The fixture starts the match and confirms
 * its opening messages, so that later sends are not held back. Tests then call the chat directly
 * inside a Scope, or queue keys that take effect in the next frame. Outgoing lines are read back
 * from the sent texts, while a peer's line comes in through Receive or is added by hand.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ClickTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/InputField.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/services/Services.h"
#include "multiplayer/MpFixture.h"
#include "multiplayer/MultiplayerMessage.h"
#include "multiplayer_ui/Chat.h"

namespace {

using multiplayer_ui::Chat;

struct ChatTest : MpFixture {
    Chat* chat = nullptr;
    void SetUp() override {
        MpFixture::SetUp();
        // Online: the test need not confirm the match's own messages before the chat's go out.
        Match(MP::Technology::Online, MP::CommunicationRole::Server, "me", {"p"});
        auto s = Scope();
        gc->GameVariant = 1;
        m->StartMatch();
        chat = Chat::Instance();
        ASSERT_NE(chat, nullptr);
        ConfirmAll();
    }
    // Confirms every message the match sent, so that what the chat sends goes out at once.
    void ConfirmAll() {
        // Confirming one message may release another, so this goes round until a frame sends
        // nothing. Twenty rounds bound it if the match keeps sending.
        for (int round = 0; round < 20; ++round) {
            Frames(1);
            auto texts = SentTexts();
            if (texts.empty()) return;
            for (const std::string& t : texts) {
                size_t a = t.find("<_i>"), b = t.find("</_i>");
                // Type 0 is itself a confirmation and gets none in return; a text without an _i
                // has no number to confirm.
                if (a == std::string::npos || b == std::string::npos || t.find("<_t>0</_t>") != std::string::npos) continue;
                // "<_i>" is 4 characters long: for "<_i>12</_i>" a is 0 and b is 6, so substr(4,
                // 2) gives "12".
                Receive("p", Confirmation(std::stoi(t.substr(a + 4, b - a - 4)), "me"));
            }
        }
    }
    engine::Input& In() { return world->GetInput(); }
    // Typing as a player does: open the chat, press the entry, type, then Return or Escape.
    void Type(const std::string& text) {
        {
            auto s = Scope();
            if (!chat->opened()) chat->ShowChat();
            chat->panel->FindPath("Panel/Text")->GetComponent<engine::ClickTrigger>()->onPointerClick.Invoke();
        }
        // The frame hands the queued text to the entry, so it is typed but still unsent when Type
        // returns.
        In().QueueText(text);
        Frames(1);
    }
    // Keeps only type 17, the chat lines, so the size of the result counts them without
    // confirmations or other match traffic.
    std::vector<std::string> ChatTextsSent() {
        std::vector<std::string> out;
        for (const std::string& t : SentTexts())
            if (t.find("<_t>17</_t>") != std::string::npos) out.push_back(t);
        return out;
    }
};

TEST_F(ChatTest, TheMatchMakesTheChatAvailableAndClosed) {
    auto s = Scope();
    // "closed" is the resting state during a match; after Clear or leaving the match the state is
    // "hidden" instead.
    EXPECT_STREQ(chat->State(), "closed");
    EXPECT_FALSE(chat->Enabled());
    EXPECT_EQ(chat->EntryText(), "Enter message...");
    chat->SwitchVisibility();
    EXPECT_STREQ(chat->State(), "open");
    EXPECT_TRUE(chat->Enabled());
    EXPECT_EQ(chat->panel->Find("ChatButton")->GetComponent<engine::RectTransform>()->anchoredPosition,
              (engine::Vector2{-65, 65})) << "the button keeps its corner below the lines";
    chat->SwitchVisibility();
    EXPECT_STREQ(chat->State(), "closed");
    EXPECT_EQ(chat->panel->Find("ChatButton")->GetComponent<engine::RectTransform>()->anchoredPosition,
              (engine::Vector2{-65, 65}));
}

TEST_F(ChatTest, EchoesTypingAndSendsOnReturnWithTheKeysOfThatFrame) {
    Type("hel");
    {
        auto s = Scope();
        EXPECT_EQ(chat->EntryText(), "hel");
    }
    // Text and Return are queued for the same frame: the letters must go in before Return sends,
    // or the line would read "hel".
    In().QueueText("lo");
    In().QueueReturn();
    Frames(1);
    auto s = Scope();
    EXPECT_EQ(chat->Lines(), std::vector<std::string>{"[me]: hello"});
    EXPECT_EQ(chat->EntryText(), "Enter message...");
    auto sent = ChatTextsSent();
    ASSERT_EQ(sent.size(), 1u);
    // The "[me]: " prefix travels inside chm, so a receiver shows the line as it comes.
    EXPECT_NE(sent[0].find("<chm>[me]: hello</chm>"), std::string::npos);
}

TEST_F(ChatTest, PlaceholderOrEmptyEntrySendsNothing) {
    auto s = Scope();
    chat->ShowChat();
    // The entry shows its placeholder here, which must not go out as if it had been typed.
    chat->SendMessage();
    EXPECT_TRUE(chat->Lines().empty());
    chat->ShowTouchKeyboard();
    // The keyboard opens on an empty text, not on the placeholder.
    EXPECT_EQ(dynamic_cast<engine::FakeTouchKeyboard&>(world->TouchKeyboard()).lastText, "");
    In().QueueReturn();
    Frames(1);
    EXPECT_TRUE(chat->Lines().empty());
    EXPECT_TRUE(ChatTextsSent().empty());
}

TEST_F(ChatTest, MarkupIsShownAndSentExactlyAsTyped) {
    Type("<b>hi</b> & bye");
    In().QueueReturn();
    Frames(1);
    {
        auto s = Scope();
        EXPECT_EQ(chat->Lines().back(), "[me]: <b>hi</b> & bye");
        auto sent = ChatTextsSent();
        ASSERT_EQ(sent.size(), 1u);
        // Only the text sent is escaped, as a raw < or & would mix with the message's own tags;
        // the local line keeps the typed characters.
        EXPECT_NE(sent[0].find("&lt;b&gt;hi&lt;/b&gt; &amp; bye"), std::string::npos);
    }
    // The same line arriving from a peer is shown unchanged.
    Receive("p", Msg({{"_i", "0"}, {"_t", "17"}, {"_mf", "p"}, {"chm", "[p]: <i>x</i> &amp; y"}}), 2);
    auto s = Scope();
    // The &amp; stays literal: decoded once too often, the line would end in "& y".
    EXPECT_EQ(chat->Lines().back(), "[p]: <i>x</i> &amp; y");
}

TEST_F(ChatTest, KeepsTheLastFiftyLines) {
    auto s = Scope();
    for (int i = 1; i <= 51; ++i) chat->AddMessage("line " + std::to_string(i));
    auto lines = chat->Lines();
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines.front(), "line 2");
    EXPECT_EQ(lines.back(), "line 51");
    Frames(1);
    // The rows in the scene keep to the same limit as the list, checked once a frame has run.
    EXPECT_EQ(chat->panel->FindPath("Panel/ScrollView/Viewport/Content")->ChildCount(), 50u);
}

TEST_F(ChatTest, HugeLinesAreCut) {
    auto s = Scope();
    chat->AddMessage(std::string(10000, 'x'));
    EXPECT_EQ(chat->Lines().back().size(), Chat::MAX_LINE_CHARS);
}

TEST_F(ChatTest, UnreadTintUntilTheChatOpens) {
    auto s = Scope();
    chat->AddMessage("[p]: hi");
    EXPECT_TRUE(chat->Tinted());
    chat->ShowChat();
    EXPECT_FALSE(chat->Tinted());
    // A line that arrives while the chat is open counts as read and brings no tint.
    chat->AddMessage("[p]: again");
    EXPECT_FALSE(chat->Tinted());
    Frames(2);
    auto* scroll = chat->panel->FindPath("Panel/ScrollView")->GetComponent<engine::ScrollRect>();
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-3);
}

TEST_F(ChatTest, CancelKeepsTheTextUnsentAndSendButtonSendsItLater) {
    Type("later");
    In().QueueEscape();
    Frames(1);
    {
        auto s = Scope();
        EXPECT_EQ(chat->EntryText(), "later");
        EXPECT_TRUE(chat->Lines().empty());
        EXPECT_TRUE(ChatTextsSent().empty());
        // Escape went to the keyboard, not to the back action.
        EXPECT_STREQ(chat->State(), "open");
        // The button sends the kept text without reopening the keyboard, and no frame runs before
        // the checks.
        chat->panel->FindPath("Panel/SendButton")->GetComponent<engine::Button>()->Click();
        EXPECT_EQ(chat->Lines(), std::vector<std::string>{"[me]: later"});
        EXPECT_EQ(ChatTextsSent().size(), 1u);
    }
}

TEST_F(ChatTest, ClearWhileOpenLeavesNothing) {
    Type("draft");
    auto s = Scope();
    chat->AddMessage("[p]: one");
    // The draft, the line, the open panel and the keyboard must all be gone when the call returns,
    // as no frame follows.
    chat->Clear();
    EXPECT_STREQ(chat->State(), "hidden");
    EXPECT_FALSE(chat->opened());
    EXPECT_TRUE(chat->Lines().empty());
    EXPECT_EQ(chat->EntryText(), "Enter message...");
    EXPECT_FALSE(world->TouchKeyboard().IsVisible());
    EXPECT_FALSE(chat->Enabled());
}

TEST_F(ChatTest, LeavingTheMatchClearsTheChat) {
    auto s = Scope();
    chat->AddMessage("[p]: one");
    m->LeaveMatch();
    // Nothing here calls Clear: leaving the match must empty the chat within these two frames.
    Frames(2);
    EXPECT_STREQ(chat->State(), "hidden");
    EXPECT_TRUE(chat->Lines().empty());
}

TEST_F(ChatTest, EscapeInANameFieldCancelsTheEditOnly) {
    engine::InputField* field = nullptr;
    std::string before;
    {
        auto s = Scope();
        field = multiplayer_ui::MultiplayerGameSetupUI::Instance()->Row(1)->Find("NameInputField")->GetComponent<engine::InputField>();
        before = field->Text();
        field->ActivateInputField();
        ASSERT_TRUE(field->IsFocused());
    }
    In().QueueText("Zed");
    // "Zed" gets a frame of its own, so Escape has a real edit to undo.
    Frames(1);
    In().QueueEscape();
    Frames(2);
    auto s = Scope();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_NE(field->Text().find(before), std::string::npos);
    EXPECT_EQ(field->Text().find("Zed"), std::string::npos);
    EXPECT_EQ(m->MyParticipant()->name, "me");
    // The field must use up the Escape: the setup panel stays and the match goes on.
    EXPECT_TRUE(multiplayer_ui::MultiplayerGameSetupUI::Instance()->panel->ActiveSelf());
    EXPECT_EQ(m->state, MP::State::Connected);
}

}  // namespace
