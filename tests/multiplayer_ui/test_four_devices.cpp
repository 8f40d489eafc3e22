#include <gtest/gtest.h>

#include <set>

#include "engine/ui/InputField.h"
#include "multiplayer/MatchHarness.h"
#include "multiplayer_ui/Chat.h"
#include "ui/Toast.h"

namespace {

using MP = multiplayer::Multiplayer;
using multiplayer_ui::Chat;

// Four devices of one match in this process, each used only through its own setup screen and chat.
TEST(FourDevices, SeatNamesColoursChatGameAndRematch) {
    MatchHarness h(4, MP::Technology::Wifi, 77);
    h.SetUp(11);
    Chat* chats[4];
    for (size_t i = 0; i < 4; ++i) {
        chats[i] = h.devices[i].world->GetInstance<Chat>();
        ASSERT_NE(chats[i], nullptr);
        h.On(i, [&] { EXPECT_STREQ(chats[i]->State(), "closed"); });
    }

    // Two devices switch on the same seat in the same frame: the match may give it to neither, never to both.
    h.On(1, [&] { h.SetupUI(1).TakeSeat(2); });
    h.On(2, [&] { h.SetupUI(2).TakeSeat(2); });
    ASSERT_TRUE(h.Settle());
    EXPECT_FALSE(h.Match(1).MyParticipant()->selectedPlayerId == 2 && h.Match(2).MyParticipant()->selectedPlayerId == 2);
    // Whoever lost the seat takes its own, as every other device does.
    for (size_t i = 0; i < 4; ++i) {
        int wanted = static_cast<int>(i) + 1;
        if (h.Match(i).MyParticipant()->selectedPlayerId == wanted) continue;
        if (h.Match(i).MyParticipant()->selectedPlayerId > 0) h.On(i, [&] { h.SetupUI(i).TakeSeat(0); });
        ASSERT_TRUE(h.Settle());
        h.On(i, [&] { h.SetupUI(i).TakeSeat(wanted); });
        ASSERT_TRUE(h.Settle());
    }
    for (size_t i = 0; i < 4; ++i) ASSERT_EQ(h.Match(i).MyParticipant()->selectedPlayerId, static_cast<int>(i) + 1);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(h.Seats(i), h.Seats(0));

    // Names through each device's own name field.
    const char* names[4] = {"Ann", "Bob", "Cy", "Di"};
    for (size_t i = 0; i < 4; ++i)
        h.On(i, [&] {
            int seat = static_cast<int>(i) + 1;
            auto* field = h.SetupUI(i).Row(seat)->Find("NameInputField")->GetComponent<engine::InputField>();
            field->SetTextWithoutNotify(names[i]);
            h.SetupUI(i).PlayerNameOnEndEdit(seat);
        });
    ASSERT_TRUE(h.Settle());
    for (size_t i = 0; i < 4; ++i)
        for (int seat = 1; seat <= 4; ++seat)
            EXPECT_EQ(h.SetupUI(i).Row(seat)->Find("NameInputField")->GetComponent<engine::InputField>()->Text(), names[seat - 1])
                << "device " << i << " seat " << seat;

    // Two devices pick the same colour in the same frame: afterwards every device shows four different colours, alike.
    h.On(0, [&] { h.SetupUI(0).OnColorPicked(30); });
    h.On(3, [&] { h.SetupUI(3).OnColorPicked(30); });
    ASSERT_TRUE(h.Settle());
    std::set<int> colours;
    for (int seat = 1; seat <= 4; ++seat) colours.insert(h.SetupUI(0).RowColorIndex(seat));
    EXPECT_EQ(colours.size(), 4u);
    for (size_t i = 1; i < 4; ++i)
        for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(h.SetupUI(i).RowColorIndex(seat), h.SetupUI(0).RowColorIndex(seat));

    // A chat line with markup, typed on device 2's keyboard, shown exactly as typed everywhere.
    h.On(2, [&] {
        chats[2]->SwitchVisibility();
        chats[2]->ShowTouchKeyboard();
    });
    h.devices[2].world->GetInput().QueueText("<b>hi</b> & bye");
    h.devices[2].world->GetInput().QueueReturn();
    h.Step();
    ASSERT_TRUE(h.Settle());
    for (size_t i = 0; i < 4; ++i)
        h.On(i, [&] {
            EXPECT_EQ(chats[i]->Lines(), std::vector<std::string>{"[Cy]: <b>hi</b> & bye"}) << "device " << i;
            EXPECT_EQ(chats[i]->Tinted(), i != 2);
        });

    h.AllReady();
    ASSERT_TRUE(h.RunUntil([&] { return h.Game(0).gameState == game::GameState::Running; }, 5000));
    ASSERT_TRUE(h.PlayToEnd(400000)) << "frames " << h.frames;
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(h.Picture(i), h.Picture(0));
    for (size_t i = 0; i < 4; ++i) h.On(i, [&] { h.Match(i).RematchRequest(); });
    ASSERT_TRUE(h.RunUntil([&] { return h.Game(0).gameState == game::GameState::Running; }, 20000));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(h.Match(i).state, MP::State::Connected);
        EXPECT_EQ(h.Reports(i, "move-not-allowed"), 0u);
    }
}

}  // namespace
