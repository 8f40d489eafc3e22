#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/services/Services.h"

namespace {

using engine::Input;
using engine::TypingKeyboard;

// One frame of keys, as the world hands them to the keyboard.
void Frame(TypingKeyboard& k, Input& in) {
    in.BeginFrame();
    k.TakeFrameInput(in);
}

TEST(TypingKeyboard, TypesEditsAndFinishesOnReturn) {
    TypingKeyboard k;
    Input in;
    k.Open("ab", false);
    in.QueueText("cé\x01\x7f");
    Frame(k, in);
    EXPECT_EQ(k.Text(), "abcé");  // control characters never enter the text
    in.QueueBackspace();
    Frame(k, in);
    EXPECT_EQ(k.Text(), "abc");  // one backspace removes a whole character
    EXPECT_FALSE(k.Done());
    in.QueueText("d");
    in.QueueReturn();
    Frame(k, in);
    EXPECT_EQ(k.Text(), "abcd");
    EXPECT_TRUE(k.Done());
    EXPECT_FALSE(k.Canceled());
    EXPECT_FALSE(k.IsVisible());
    in.QueueText("late");
    Frame(k, in);
    EXPECT_EQ(k.Text(), "abcd");  // a finished keyboard takes no more keys
}

TEST(TypingKeyboard, EscapeCancelsAndIsTakenFromTheFrame) {
    TypingKeyboard k;
    Input in;
    k.Open("", false);
    in.QueueText("x");
    in.QueueEscape();
    Frame(k, in);
    EXPECT_TRUE(k.Done());
    EXPECT_TRUE(k.Canceled());
    EXPECT_FALSE(in.GetEscapeDown());
    // Closed, it leaves Escape to the back action.
    in.QueueEscape();
    Frame(k, in);
    EXPECT_TRUE(in.GetEscapeDown());
    k.Open("again", true);
    EXPECT_FALSE(k.Done());
    EXPECT_FALSE(k.Canceled());
    in.QueueReturn();
    Frame(k, in);
    EXPECT_EQ(k.Text(), "again\n");  // multi-line: Return is a line break
    EXPECT_FALSE(k.Done());
}

TEST(TypingKeyboard, TextIsBoundedAndStaysWellFormed) {
    TypingKeyboard k;
    Input in;
    k.Open(std::string(TypingKeyboard::MAX_TEXT_BYTES - 1, 'a'), false);
    in.QueueText("éé\xff");
    Frame(k, in);
    EXPECT_LE(k.Text().size(), TypingKeyboard::MAX_TEXT_BYTES);
    EXPECT_EQ(k.Text().find('\xff'), std::string::npos);
    EXPECT_EQ(k.Text().back(), 'a');  // half a character is not kept at the limit
}

}  // namespace
