#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/GameTypes.h"
#include "rules/BoardTables.h"
#include "rules/Game.h"

namespace engine {
struct Ray;
}

namespace game {

class MatchLink;
class Piece;
class Player;

// What happened in a game, for listeners such as the self-play trace and automation.
struct MoveEvent {
    int ply = 0;
    std::vector<std::pair<int, int>> legal;  // the sorted distinct (piece id, target) pairs offered
    int seat = 0;
    bool mustCapture = false;
    int pieceId = 0;
    int target = -1;
    enum class Kind { Step, Capture, Forfeit } kind = Kind::Step;
    int captured = -1;         // the point of the captured piece, for a capture
    int forfeitedSeat = 0;     // the seat and id of the forfeited piece, for a forfeit
    int forfeitedPieceId = 0;
};
struct EndEvent {
    enum class Result { Win, Draw } result = Result::Win;
    int winner = 0;  // 0 for a draw
};

// The game's central component: state, rule options, turns, and the consequences of every move.
class GameController : public engine::Component {
public:
    using GameState = game::GameState;
    using GameType = game::GameType;
    enum class Rotation { None = 0, Clockwise = 1, Anticlockwise = 2, UpsideDown = 3 };
    enum class CameraView { TwoDimensional = 0, ThreeDimensional = 1 };
    enum class PieceType { Piece = 0, Pawn = 1, Knob = 2 };

    static constexpr int GAME_VARIANT_CUSTOM_GAME = rules::GAME_VARIANT_CUSTOM_GAME;
    static constexpr int GAME_VARIANT_1 = 1, GAME_VARIANT_2 = 2, GAME_VARIANT_3 = 3, GAME_VARIANT_4 = 4,
                         GAME_VARIANT_5 = 5, GAME_VARIANT_11 = 11, GAME_VARIANT_12 = 12, GAME_VARIANT_13 = 13;
    static constexpr int AUDIO_PIECE_MOVE_1 = 0;
    static constexpr int AUDIO_PIECE_MOVE_2 = 1;
    static constexpr int AUDIO_PIECE_CAPTURE = 2;
    static constexpr int AUDIO_PIECE_FORFEITURE = 3;
    static constexpr int AUDIO_PLAYER_WIN = 4;
    static constexpr const char* PREF_SOUND = "pref_sound";
    static constexpr float PIECE_MOVE_DURATION = 0.2f;
    static constexpr float PIECE_FORFEITURE_DURATION = 0.5f;
    static constexpr float AI_DELAY = 1.0f;
    static constexpr float FAST_AI_DELAY = 0.2f;
    static constexpr engine::Color SELECTED_PIECE_COLOR{1, 0.92156863f, 0.015686275f, 1};
    static constexpr engine::Color DEFAULT_HIGHLIGHT_COLOR{0, 1, 0, 1};

    static GameController* Instance();

    GameState gameState = GameState::Menu;
    GameType gameType = GameType::Singleplayer;
    int GameVariant = 1;
    engine::GameObject* mGamePanel = nullptr;
    std::string gamePanelPath;  // where the scene puts the in-game panel; looked up at start
    std::vector<std::shared_ptr<const engine::AudioClip>> mAudioClips;
    Piece* currentPiece = nullptr;
    std::vector<int> currentDotsPositions;
    Rotation BoardRotation = Rotation::None;
    CameraView cameraView = CameraView::TwoDimensional;
    PieceType pieceType = PieceType::Piece;
    int currentPlayerId = 0;
    engine::Color highlightColor = DEFAULT_HIGHLIGHT_COLOR;
    bool IgnoreInput = false;
    int PlayersTurnAlternation = 0;
    bool MultiplePieceCaptureAllowed = true;
    bool PassingPiecesCaptureForfeiture = false;
    // Set by the multiplayer layer for a match; null otherwise.
    MatchLink* match = nullptr;

    bool Sound() const { return mSound; }
    void SetSound(bool on);
    bool AIMoveEnabled() const { return mAiMoveEnabled; }
    bool MoveEnabled() const { return mMoveEnabled; }
    bool mustCapturePiece() const { return mMustCapturePiece; }
    int MandatoryPieceId() const { return mMandatoryPieceId; }

    Player* CurrentPlayer() const;
    std::vector<Player*> OpponentPlayers() const;
    bool AITurn() const;
    int AICounts() const;
    bool CanLoadGame() const { return false; }
    int PlayingPlayersCount() const;

    // Game flow.
    void StartGame();
    void Rematch();
    void Clear();
    void NextPlayer();
    int GetNextPlayer();
    void MovePiece(Piece& piece, int position);
    void HandlePieceMoveDone(Piece& piece, int position, int capturePosition);
    void HandlePieceMoveDone(Piece& piece, int position);
    void HandlePieceForfeitureDone(Piece& piece);
    void PlayerWon(float delay);
    void PlayerLost(float delay);
    void GameDrawn(float delay);
    engine::Routine PlayerWonAnimation(float delay);
    engine::Routine PlayerLostAnimation(float delay);
    engine::Routine GameDrawnAnimation(float delay);
    // Widens and moves the camera set-up's view only as far as the overlay and the screen edges need.
    void FrameBoard(float& size, engine::Vector3& position, float rollDegrees, bool landscape) const;
    static constexpr float BOARD_FRAME_MARGIN = 4.0f;
    // The camera set-up arrives with the camera controller; until then the scene's camera stays.
    void InitCamera();
    // The settings screen's board view and piece style, read at each game start.
    void ApplyStoredSettings();

    // Seats.
    Player* GetPlayer(int playerId) const;
    void SetPlayerPlaying(int playerId, bool playing);
    void SetPlayerAI(int playerId, bool ai);
    void SetPlayerName(int playerId, const std::string& name);
    void SetPlayerColor(int playerId, int colorIndex, engine::Color color);
    engine::Color GetPlayerColor(int playerId) const;

    // Defaults.
    static int GetPlayerDefaultColorIndex(int playerId);
    engine::Color GetDefaultBackgroundColor(int gameVariant) const;
    engine::Color GetDefaultLineColor(int gameVariant) const;

    // Sound.
    void PlaySound(int audioType) { PlaySound(audioType, 1); }
    void PlaySound(int audioType, float volume);

    // Remote seats.
    void MultiplayerMovePiece(int playerId, int pieceId, int position);
    void MultiplayerForfeiturePiece(int playerId, int pieceId, int position);
    void MultiplayerPlayerDisconneted(int playerId);
    // The player of a remote seat left while another seat is to move (or its move is still under
    // way): the seat stops when its turn next comes. Every device then stops it at the same point
    // of the game, whenever each one heard of the leave.
    void MultiplayerPlayerLeavesAtItsTurn(int playerId);
    // Fewer than two seats still in the game: it ends, won by the one left (if any). True if it ended.
    bool EndIfOneSeatLeft();

    // Board input and highlighting.
    void TouchControls();
    void MouseControls();
    void CheckObjectClick(const engine::Ray& ray);
    void HighlightPiece(Piece& piece);
    void CancelPieceHighlight(Piece& piece);
    void HighlightCurrentDots();
    void CancelCurrentDotsHighlight();
    void SetHighlightColor();
    // What a tap does, for the keyboard on the board (BoardKeyboard): select a piece of the seat to
    // move, drop the selection, move the selected piece to one of its highlighted points.
    void SelectPiece(Piece& piece);
    void Deselect();
    void MoveSelectedPiece(int point);
    // A person at this device is to move and may touch the board now.
    bool BoardInputOpen() const;
    bool IsLocalPersonSeat(int seat) const;

    std::string GetGameInformation() const;

    // Screen events.
    void HandleScreenOrientationChanged(int orientation);
    void HandleAdBannerVisibilityChanged(bool visible);

    // The game's events, raised as they happen.
    engine::Event<> onGameStarted;     // the pieces stand on their starting points; no turn yet
    engine::Event<int> onTurnPassed;   // the seat now to move
    engine::Event<int> onSeatSkipped;  // a seat passed over for having no move
    engine::Event<const MoveEvent&> onMoveMade;
    engine::Event<const EndEvent&> onGameEnded;
    // The text of the last result ("You won!", "You lost", "Draw"), and the turn text.
    const std::string& ResultText() const { return mResultText; }
    const std::string& TurnText() const { return mTurnText; }
    int Ply() const { return mPly; }
    // The seat that won the game that has ended, 0 for a draw or while a game runs.
    int WinnerSeat() const { return gameState == GameState::Ended ? mWinnerSeat : 0; }

    // Taking moves back (GameControllerRestore.cpp): back to the last position where a person of
    // this device was to choose freely, with every move after it. Only in a game on one device.
    bool UndoOffered() const;
    bool CanUndo() const;
    bool Undo();
    // Forgets every earlier undo point; the position now, if a person is to move, becomes the first.
    void RestartUndoHistory();
    // Puts the pieces, finished seats and turn of `state` on the running game's board (the seats and
    // rules already set up and started), `ply` actions in, and gives the seat to move its turn.
    void ResumeAt(const rules::Game& state, int ply);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EndGame(int winner);
    void SetTurnText(int seat);
    void ShowResult(const std::string& text);

    struct UndoPoint {
        struct PieceState {
            int position = -1;
            bool active = false;
        };
        struct SeatState {
            bool finished = false;
            int finishedAs = 0;
            std::vector<PieceState> pieces;
        };
        int ply = 0;
        int seat = 0;
        std::vector<SeatState> seats;
    };
    void TakeUndoPoint();
    engine::Routine UndoSlide(std::vector<std::pair<Piece*, engine::Vector3>> moves);
    std::vector<UndoPoint> mUndoPoints;
    bool mUndoSliding = false;

    bool mSound = true;
    bool mMoveEnabled = false;
    bool mAiMoveEnabled = false;
    bool mMustCapturePiece = false;
    std::vector<int> mSeatsLeavingAtTurn;
    int mMandatoryPieceId = 0;
    int mPly = 0;
    int mWinnerSeat = 0;
    std::string mResultText;
    std::string mTurnText;
    engine::AudioSource* mAudioSource = nullptr;
};

}  // namespace game
