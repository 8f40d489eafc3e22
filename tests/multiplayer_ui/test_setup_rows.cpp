/*
 * Drives the setup screen of one device acting as server, with "p" as the other participant, and
 * checks how seats, names and readiness reach the rows. A test calls Open first, which creates the
 * match and starts it with a chosen variant, then holds a Scope of its own while it works with the
 * screen. Actions go through the screen's own handlers, and their effects are read back from the
 * widgets, the participant and the game's players.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/Player.h"
#include "multiplayer/MpFixture.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"
#include "ui/Toast.h"

namespace {

struct SetupRows : MpFixture {
    multiplayer_ui::MultiplayerGameSetupUI* ui = nullptr;
    void Open(int variant) {
        Match(MP::Technology::Wifi, MP::CommunicationRole::Server, "me", {"p"});
        auto s = Scope();
        ui = multiplayer_ui::MultiplayerGameSetupUI::Instance();
        ASSERT_NE(ui, nullptr);
        // The variant has to be in place before StartMatch; the tests then find variant 1 in the
        // rows under Players2 and variant 11 in those under Players4.
        gc->GameVariant = variant;
        m->StartMatch();
    }
    engine::GameObject* Find(const std::string& path) { return ui->panel->FindPath(path); }
    // The path must lead to an object with a Selectable. Asking for that base type lets one helper
    // serve buttons and toggles alike.
    bool Usable(const std::string& path) { return Find(path)->GetComponent<engine::Selectable>()->IsInteractable(); }
    std::string Caption(int seat) {
        return ui->Row(seat)->Find("Text")->GetComponent<engine::Text>()->text;
    }
};

TEST_F(SetupRows, TwoSeatsPlayAtOnce) {
    Open(1);
    auto s = Scope();
    EXPECT_TRUE(gc->GetPlayer(1)->isPlaying() && gc->GetPlayer(2)->isPlaying());
    EXPECT_TRUE(Usable("PlayButton"));
    EXPECT_TRUE(Usable("Players2/Player1/Color"));   // the server's own row
    EXPECT_FALSE(Usable("Players2/Player2/Color"));  // the client's
    EXPECT_TRUE(Find("RulesButton")->ActiveSelf());
}

TEST_F(SetupRows, FourSeatsWaitForAToggle) {
    Open(11);
    auto scope = Scope();
    // Unlike variant 1, where both seats play from the start, nobody sits here yet, so play stays
    // locked and the info text shows.
    for (int s = 1; s <= 4; ++s) EXPECT_FALSE(gc->GetPlayer(s)->isPlaying());
    EXPECT_FALSE(Usable("PlayButton"));
    EXPECT_TRUE(Find("InfoText")->ActiveSelf());
}

TEST_F(SetupRows, ToggleOnTakesTheSeatOffGivesItUp) {
    Open(11);
    auto s = Scope();
    ui->TakeSeat(3);
    EXPECT_EQ(m->MyParticipant()->selectedPlayerId, 3);
    EXPECT_TRUE(gc->GetPlayer(3)->isPlaying());
    EXPECT_TRUE(Usable("PlayButton"));
    EXPECT_FALSE(Find("InfoText")->ActiveSelf());
    EXPECT_EQ(gc->GetPlayer(3)->playerName, "me");
    // Seat 0 means no seat: selectedPlayerId goes from 3 back to 0, and the play button locks
    // again.
    ui->TakeSeat(0);
    EXPECT_EQ(m->MyParticipant()->selectedPlayerId, 0);
    EXPECT_FALSE(gc->GetPlayer(3)->isPlaying());
    EXPECT_TRUE(Find("InfoText")->ActiveSelf());
    EXPECT_FALSE(Usable("PlayButton"));
}

TEST_F(SetupRows, ReadyLocksTheTogglesAndMarksTheRow) {
    Open(11);
    auto s = Scope();
    // Pressed without a seat, the button only raises the toast and readyToPlay stays false; the
    // same call succeeds once seat 3 is taken.
    ui->PlayButtonClick();
    EXPECT_EQ(ui::Toast::Instance()->CurrentText(), "No selected player");
    EXPECT_FALSE(m->MyParticipant()->readyToPlay);
    ui->TakeSeat(3);
    ui->PlayButtonClick();
    EXPECT_EQ(Caption(3), "Player 3 is ready!");
    EXPECT_TRUE(m->MyParticipant()->readyToPlay);
    // Being ready locks the toggles of the free seats too, not just that of seat 3.
    for (int seat = 1; seat <= 4; ++seat) EXPECT_FALSE(Usable("Players4/Player" + std::to_string(seat) + "/PlayToggle"));
    EXPECT_FALSE(Usable("PlayButton"));
}

TEST_F(SetupRows, NameEditsCountOnlyOnTheOwnRow) {
    Open(1);
    Sent();
    auto s = Scope();
    auto field = [&](int seat) { return ui->Row(seat)->Find("NameInputField")->GetComponent<engine::InputField>(); };
    // Row 2 is the client's, so its name must survive the edit. The text is set without notifying,
    // which leaves the explicit call below to run the handler.
    field(2)->SetTextWithoutNotify("Intruder");
    ui->PlayerNameOnEndEdit(2);
    EXPECT_EQ(m->GetParticipant("p")->name, "p");
    // An empty name is refused and the field falls back to the current one, "me".
    field(1)->SetTextWithoutNotify("");
    ui->PlayerNameOnEndEdit(1);
    EXPECT_EQ(field(1)->Text(), "me");
    field(1)->SetTextWithoutNotify("Ada");
    ui->PlayerNameOnEndEdit(1);
    EXPECT_EQ(m->MyParticipant()->name, "Ada");
    EXPECT_EQ(gc->GetPlayer(1)->playerName, "Ada");
}

TEST_F(SetupRows, ReleasedSeatsAndOthersSeats) {
    Open(11);
    auto s = Scope();
    // A seat held by someone else shows its toggle on but locked; ResetPlayer unlocks it and hides
    // the name field.
    ui->SetPlayer(2, "Pat");
    EXPECT_TRUE(gc->GetPlayer(2)->isPlaying());
    EXPECT_FALSE(Usable("Players4/Player2/PlayToggle"));
    EXPECT_TRUE(Find("Players4/Player2/PlayToggle")->GetComponent<engine::Toggle>()->IsOn());
    ui->ResetPlayer(2);
    EXPECT_FALSE(gc->GetPlayer(2)->isPlaying());
    EXPECT_TRUE(Usable("Players4/Player2/PlayToggle"));
    EXPECT_FALSE(Find("Players4/Player2/NameInputField")->ActiveSelf());
}

}  // namespace
