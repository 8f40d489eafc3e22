/*
 * Records a running single-player game and keeps its file up to date by listening to the
 * controller's events. A start opens a new record, each move is appended in memory, and a turn
 * handed over writes the record if it changed. The end of the game or a return to the menu deletes
 * the file. mRecording gates all of this, and mWritten holds the history length at the last write,
 * which is how a change is noticed.
 */
#include "game/SaveKeeper.h"

#include <cstdio>
#include <system_error>

#include "engine/core/World.h"
#include "game/AIController.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Player.h"

namespace game {

SaveKeeper* SaveKeeper::Instance() { return engine::InstanceOf<SaveKeeper>(); }

// The controller must already be registered in the world at this point; otherwise no listener is
// attached and nothing is recorded.
void SaveKeeper::Awake() {
    GetWorld().SetInstance(this);
    GameController* gc = GetWorld().GetInstance<GameController>();
    if (!gc) return;
    mStartListener = gc->onGameStarted.AddListener([this] { Begin(); });
    mMoveListener = gc->onMoveMade.AddListener([this](const MoveEvent& e) {
        if (mRecording) mRecord.history.push_back({static_cast<int8_t>(e.pieceId), static_cast<int8_t>(e.target)});
    });
    // A turn handed over is the end of an action: the position is settled (a capture chain is one).
    mTurnListener = gc->onTurnPassed.AddListener([this](int seat) { TurnSettled(seat); });
    mEndListener = gc->onGameEnded.AddListener([this](const EndEvent&) {
        if (!mRecording) return;
        mRecording = false;
        Delete();
    });
}

// The listeners capture this object, so they must go before it does. The controller may already be
// gone, hence the check.
void SaveKeeper::OnDestroy() {
    if (GameController* gc = GetWorld().GetInstance<GameController>()) {
        gc->onGameStarted.RemoveListener(mStartListener);
        gc->onMoveMade.RemoveListener(mMoveListener);
        gc->onGameEnded.RemoveListener(mEndListener);
        gc->onTurnPassed.RemoveListener(mTurnListener);
    }
    GetWorld().ClearInstance(this);
}

void SaveKeeper::Begin() {
    GameController* gc = GetWorld().GetInstance<GameController>();
    Board* b = GetWorld().GetInstance<Board>();
    // An empty path, a missing controller or board, or another game type turns recording off, and
    // the handlers then do nothing.
    mRecording = !path.empty() && gc && b && gc->gameType == GameType::Singleplayer;
    if (!mRecording) return;
    mRecord = SavedGame();
    mRecord.variant = gc->GameVariant;
    mRecord.options = {gc->PlayersTurnAlternation, gc->MultiplePieceCaptureAllowed, gc->PassingPiecesCaptureForfeiture};
    AIController* ai = GetWorld().GetInstance<AIController>();
    // Seats count from 1. A missing player still gets a default entry, so entry s - 1 always
    // belongs to seat s.
    for (int s = 1; s <= b->PlayersCount(); ++s) {
        Player* p = b->GetPlayer(s);
        SavedSeat seat;
        if (p) {
            seat.playing = p->isPlaying();
            seat.ai = p->isAI;
            seat.name = p->playerName.substr(0, SavedGame::MAX_NAME_BYTES);
            seat.colorIndex = p->colorIndex;
        }
        if (ai) seat.level = static_cast<int>(ai->SeatLevel(s));
        mRecord.seats.push_back(std::move(seat));
    }
    // A new game replaces the saved one only once it has a move of its own.
    mWritten = 0;
}

// Begin comes first because it resets the record and takes options and seats from the live game;
// only then is the old history put in. Setting mWritten to its length avoids rewriting an
// unchanged file.
void SaveKeeper::Continue(const SavedGame& save) {
    Begin();
    if (!mRecording) return;
    mRecord.history = save.history;
    mWritten = save.history.size();
}

void SaveKeeper::Update() {
    if (!mRecording) return;
    GameController* gc = GetWorld().GetInstance<GameController>();
    if (!gc) return;
    // A game left for the menu is dropped. Clearing the flag makes this happen once, not on every
    // frame.
    if (gc->gameState == GameState::Menu) {
        mRecording = false;
        Delete();
        return;
    }
}

void SaveKeeper::TurnSettled(int seat) {
    GameController* gc = GetWorld().GetInstance<GameController>();
    if (!mRecording || !gc || gc->gameState != GameState::Running) return;
    // The clamp keeps a negative ply from becoming a huge unsigned number.
    size_t ply = static_cast<size_t>(std::max(0, gc->Ply()));
    bool changed = mRecord.history.size() != mWritten;
    if (ply < mRecord.history.size()) {
        mRecord.history.resize(ply);  // taken back
        // Needed because the length was compared before the cut: with 10 actions written and ply
        // 8, 10 equals 10 and looks unchanged, yet the file must shrink to 8.
        changed = true;
    }
    if (!changed) return;
    mRecord.turn = seat;
    Write();
    mWritten = mRecord.history.size();
}

void SaveKeeper::Write() {
    std::string error;
    if (WriteSavedGameFile(path, mRecord, error)) return;
    // One line for a save that cannot be written; the game goes on.
    if (!mReported) std::fprintf(stderr, "dotjump: the game cannot be saved: %s\n", error.c_str());
    // Never reset, so later failures of this keeper stay silent.
    mReported = true;
}

void SaveKeeper::Delete() {
    // With an error code the removal does not throw, and a file that is not there is no error.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
}

bool SaveKeeper::HasSave() {
    SavedGame s;
    rules::Game g;
    // While a game is recorded the answer is false without touching the file. Otherwise each call
    // reads and replays the whole save, so it is not a cheap test.
    return !path.empty() && !mRecording && LoadSavedGameFile(path, s, g) == SaveLoad::Ok;
}

bool SaveKeeper::TakeSave(SavedGame& save, rules::Game& replayed) {
    // The file stays where it is, and on failure both outputs keep their old values.
    return !path.empty() && LoadSavedGameFile(path, save, replayed) == SaveLoad::Ok;
}

}  // namespace game
