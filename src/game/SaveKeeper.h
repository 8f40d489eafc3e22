#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/SavedGame.h"

namespace game {

// Keeps the game in progress on disk: each time the turn is handed over in a game on one device it
// writes the whole record; a finished or left game deletes it. Closing the window keeps it.
class SaveKeeper : public engine::Component {
public:
    static SaveKeeper* Instance();
    // Empty: nothing is saved (a headless run that did not ask for it).
    std::filesystem::path path;

    // Whether a save that loads exists; a bad one is moved aside on this look.
    bool HasSave();
    // Takes the checked save for a continued game; false when there is none.
    bool TakeSave(SavedGame& save, rules::Game& replayed);
    // The continued game's record goes on from `save`.
    void Continue(const SavedGame& save);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Begin();
    void TurnSettled(int seat);
    void Write();
    void Delete();
    SavedGame mRecord;
    bool mRecording = false;
    size_t mWritten = 0;
    bool mReported = false;
    unsigned long long mMoveListener = 0, mStartListener = 0, mEndListener = 0, mTurnListener = 0;
};

}  // namespace game
