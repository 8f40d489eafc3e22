// The toast queue: order, durations, forcing and clearing.
#include <gtest/gtest.h>

#include "ui/Toast.h"
#include "ui/UiFixture.h"

using ui::Toast;

namespace {

struct ToastTest : ::testing::Test {
    UiFixture ui;
    Toast* toast = nullptr;
    void SetUp() override { toast = &ui.AddScreen<Toast>(); }
    // What the strip shows frame by frame for `seconds`, run-length encoded; the one blank frame of a
    // hand-over (the routine ends after the updates, the next message starts in the next update) is skipped.
    std::vector<std::pair<std::string, int>> Watch(double seconds) {
        std::vector<std::pair<std::string, int>> seen;
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
            ui.Step();
            std::string now = toast->CurrentText();
            if (seen.empty() || seen.back().first != now) seen.push_back({now, 0});
            ++seen.back().second;
        }
        std::vector<std::pair<std::string, int>> merged;
        for (size_t i = 0; i < seen.size(); ++i) {
            bool handOver = seen[i].first.empty() && seen[i].second == 1 && i > 0 && i + 1 < seen.size();
            if (!handOver) merged.push_back(seen[i]);
        }
        return merged;
    }
};

TEST_F(ToastTest, ThreeMessagesInOneFrameShowInOrderEachForItsDuration) {
    toast->Show("one", Toast::DURATION_SHORT);
    toast->Show("two", Toast::DURATION_LONG);
    toast->Show("three", 5);  // any other type is short
    EXPECT_EQ(toast->CurrentText(), "one");
    EXPECT_EQ(toast->Queued(), 2u);
    auto seen = Watch(9);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, "one");
    EXPECT_EQ(seen[1].first, "two");
    EXPECT_EQ(seen[2].first, "three");
    EXPECT_EQ(seen[3].first, "");
    // Frame counts at 60 frames a second; the hand-over to the next message takes a frame.
    EXPECT_NEAR(seen[0].second, 120, 2);
    EXPECT_NEAR(seen[1].second, 210, 2);
    EXPECT_NEAR(seen[2].second, 120, 2);
    EXPECT_EQ(toast->Queued(), 0u);
    EXPECT_FALSE(toast->Enabled()) << "per-frame processing switches itself off";
}

// A flood (a peer repeating "ready" or sending errors) neither grows the queue without end nor
// repeats a text that is already waiting.
TEST_F(ToastTest, AFloodIsBoundedAndATextWaitsOnlyOnce) {
    toast->Show("on screen", Toast::DURATION_SHORT);
    for (int i = 0; i < 5; ++i) toast->Show("Cleo is ready", Toast::DURATION_SHORT);
    EXPECT_EQ(toast->Queued(), 1u);
    for (int i = 0; i < 1000; ++i) toast->Show("message " + std::to_string(i), Toast::DURATION_SHORT);
    EXPECT_EQ(toast->Queued(), Toast::MAX_WAITING);
    auto seen = Watch(3);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, "Cleo is ready") << "the oldest waiting message still comes next";
}

TEST_F(ToastTest, ForcedMessageReplacesAtOnceAndTheQueueFollows) {
    toast->Show("forced when idle", Toast::DURATION_SHORT, true);
    EXPECT_EQ(toast->CurrentText(), "forced when idle");
    toast->Show("waiting", Toast::DURATION_SHORT);
    ui.RunSeconds(0.5);
    toast->Show("urgent", Toast::DURATION_SHORT, true);
    EXPECT_EQ(toast->CurrentText(), "urgent");
    auto seen = Watch(5);
    EXPECT_EQ(seen[0].first, "urgent");
    EXPECT_NEAR(seen[0].second, 120, 2) << "the forced one gets its full time";
    EXPECT_EQ(seen[1].first, "waiting");
}

TEST_F(ToastTest, ClearHidesAtOnceAndALaterShowWaitsForTheCutOffTime) {
    toast->Show("first", Toast::DURATION_SHORT);
    toast->Show("dropped", Toast::DURATION_SHORT);
    ui.RunSeconds(0.5);
    toast->Clear();
    EXPECT_EQ(toast->CurrentText(), "");
    EXPECT_EQ(toast->Queued(), 0u);
    toast->Show("queued behind the cut-off one", Toast::DURATION_SHORT);
    EXPECT_EQ(toast->CurrentText(), "");
    ui.RunSeconds(1.6);  // the cut-off message's two seconds end
    EXPECT_EQ(toast->CurrentText(), "queued behind the cut-off one");
    ui.RunSeconds(2.1);
    toast->Show("at once", Toast::DURATION_SHORT);
    EXPECT_EQ(toast->CurrentText(), "at once");
}

}  // namespace
