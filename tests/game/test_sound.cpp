// The move sounds come from the scene's clips, through the sound switch, which is remembered.
#include "GameFixture.h"
#include "engine/io/PreferenceStore.h"

namespace {

struct GameSound : GameFixture {};

TEST_F(GameSound, MovesPlayTheirClipsOnlyWhileTheSoundIsOn) {
    Start(1);
    auto scope = Scope();
    gc->SetSound(true);
    gc->MovePiece(*PieceOf(1, 12), 16);
    Seconds(0.3);
    ASSERT_EQ(audio->played.size(), 1u);
    EXPECT_TRUE(audio->played[0].clip == "move1" || audio->played[0].clip == "move2") << audio->played[0].clip;

    gc->SetSound(false);
    EXPECT_EQ(world->Prefs().GetInt(game::GameController::PREF_SOUND, 1), 0) << "the switch is stored at once";
    std::vector<int> steps = Seat(2)->GetMovePositions(*PieceOf(2, 13));
    ASSERT_FALSE(steps.empty());
    gc->MovePiece(*PieceOf(2, 13), steps[0]);
    Seconds(0.3);
    EXPECT_EQ(audio->played.size(), 1u);

    // Out-of-range sound types are silence, not a failure.
    gc->SetSound(true);
    gc->PlaySound(-1);
    gc->PlaySound(99);
    gc->PlaySound(game::GameController::AUDIO_PLAYER_WIN);
    ASSERT_EQ(audio->played.size(), 2u);
    EXPECT_EQ(audio->played[1].clip, "win");
}

}  // namespace
