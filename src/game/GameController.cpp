/*
 * Runs a match on the board, from the first turn to the result. StartGame resets the turn state
 * and calls NextPlayer, which finds the next seat able to move and opens input for a local person,
 * starts the AI or waits for a remote move. A tap becomes a selection and then a MovePiece, which
 * announces the move and hands it to the seat. The HandlePiece...Done handlers then carry on a
 * capture chain, end the game or call NextPlayer again. The gameState and the two move flags gate
 * these steps, and currentPiece with currentDotsPositions holds the selection that the highlight
 * methods draw and undo.
 */
#include "game/GameController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"
#include "game/AIController.h"
#include "game/Board.h"
#include "game/MatchLink.h"
#include "game/GameSettings.h"
#include "game/Palette.h"
#include "game/PieceStyle.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "ads/Ads.h"
#include "engine/io/SceneLoader.h"
#include "services/Error.h"
#include "services/GameManager.h"
#include "services/EventHandler.h"
#include "services/Prefs.h"
#include "ui/GameUI.h"
#include "ui/ScreenUtil.h"
#include "ui/SeatStrip.h"
#include "presentation/CameraController.h"
#include "presentation/CameraView.h"
#include "presentation/FireworkSpawner.h"
#include "presentation/Flashing.h"

namespace game {

namespace {
// Only the addresses of these two matter. Each serves with `this` as the key of one registration,
// so OnDisable must pass the same address that OnEnable did. They stay two separate objects
// although both hold 0.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;

Board* TheBoard() { return Board::Instance(); }
// The fireworks of a won game sit beside the controller on its object.
presentation::FireworkSpawner* Fireworks(const GameController& gc) {
    return gc.Object().GetComponent<presentation::FireworkSpawner>();
}
const char* Bool(bool b) { return b ? "True" : "False"; }
const char* StateName(GameState s) {
    switch (s) {
        case GameState::Menu: return "Menu";
        case GameState::Running: return "Running";
        case GameState::Ended: return "Ended";
    }
    return "Menu";
}
}  // namespace

GameController* GameController::Instance() { return engine::InstanceOf<GameController>(); }

void GameController::Awake() {
    GetWorld().SetInstance(this);
    engine::World::Scope scope(GetWorld());
    // With nothing stored yet the default of 1 applies, so sound starts switched on.
    mSound = services::Prefs::Load(PREF_SOUND, 1) == 1;
    cameraView = CameraView::TwoDimensional;
    pieceType = PieceType::Piece;
    currentPiece = nullptr;
    currentDotsPositions.clear();
    GameVariant = 1;
    mAudioSource = Object().GetComponent<engine::AudioSource>();
}

void GameController::Start() {
    if (!mGamePanel && !gamePanelPath.empty()) mGamePanel = GetWorld().Find(gamePanelPath);
    // Both rules are set here whatever they held before, so code that wants other values has to
    // set them after Start has run.
    MultiplePieceCaptureAllowed = true;
    PassingPiecesCaptureForfeiture = false;
}

void GameController::OnDestroy() { GetWorld().ClearInstance(this); }

void GameController::OnEnable() {
    services::EventHandler::onScreenOrientationChanged().Add(
        this, &ORIENTATION_LISTENER, [this](ui::ScreenUtil::Orientation o) { HandleScreenOrientationChanged(static_cast<int>(o)); });
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER,
                                                              [this](bool v) { HandleAdBannerVisibilityChanged(v); });
}

void GameController::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

// Outside a running game nothing is reframed, because StartGame calls InitCamera itself and picks
// up the screen as it is by then.
void GameController::HandleScreenOrientationChanged(int) {
    if (gameState == GameState::Running) InitCamera();
}

void GameController::HandleAdBannerVisibilityChanged(bool) {
    if (gameState == GameState::Running) InitCamera();
}

// Chooses the background, the roll and the zoom for the current variant, seats and screen. It
// works from fixed starting values rather than from the camera's present state, so it can be
// repeated on every screen or banner change without the effects adding up.
void GameController::InitCamera() {
    engine::Camera* cam = GetWorld().MainCamera();
    if (!cam) return;
    engine::World::Scope scope(GetWorld());
    if (GameVariant == 13) cam->backgroundColor = {0.37254903f, 0.8f, 0.7882353f, 1};
    else if (GameVariant == 12) cam->backgroundColor = {0.8235294f, 0.7137255f, 0.7137255f, 1};
    else if (GameVariant == 11) cam->backgroundColor = {0.7137255f, 0.8235294f, 0.78431374f, 1};

    Board* b = TheBoard();
    int seats = b ? b->PlayersCount() : 0;
    // A seat that does not exist counts as no person, so the tests below need no null checks of
    // their own.
    auto person = [&](int s) {
        Player* p = GetPlayer(s);
        return p && !p->isAI;
    };
    // Stays 0 in a single-player game or without a match, and 0 matches none of the seat numbers
    // tested below.
    int mine = gameType == GameType::Multiplayer && match ? match->LocalSeat() : 0;
    bool single = gameType == GameType::Singleplayer;
    // In a single-player game the board turns only when exactly one seat is a person's: with four
    // seats, a lone person at seat 1 gets UpsideDown, at 2 Clockwise, at 4 Anticlockwise and at 3
    // None. With several people at the device, or none, it stays unturned.
    if ((single && seats == 2 && person(1) && !person(2)) ||
        (single && seats == 4 && person(1) && !person(2) && !person(3) && !person(4)) || (!single && mine == 1))
        BoardRotation = Rotation::UpsideDown;
    else if ((single && seats == 4 && !person(1) && person(2) && !person(3) && !person(4)) || (!single && mine == 2))
        BoardRotation = Rotation::Clockwise;
    else if ((single && seats == 4 && !person(1) && !person(2) && !person(3) && person(4)) || (!single && mine == 4))
        BoardRotation = Rotation::Anticlockwise;
    else
        BoardRotation = Rotation::None;

    engine::Vector3 position{0, 0, -100};
    bool landscape = ui::ScreenUtil::screenOrientation() == ui::ScreenUtil::Orientation::Landscape;
    bool large = landscape ? (GameVariant == 1 || GameVariant == 2 || GameVariant == 3 || GameVariant == 11 || GameVariant == 12)
                           : (GameVariant == 2 || GameVariant == 3 || GameVariant == 11 || GameVariant == 12);
    float size = landscape ? (large ? 47.0f : 38.0f) : (large ? 72.0f : 58.0f);
    // Indexed by the numeric value of Rotation, so the order here has to follow the order of that
    // enum.
    static constexpr float ROLL_DEGREES[] = {0, 90, 270, 180};
    cam->Object().SetLocalRoll(ROLL_DEGREES[static_cast<int>(BoardRotation)]);

    // Has to come before the position and size are applied, since it may enlarge the size and
    // shift the position. It gets the same roll as the camera, because it measures the board along
    // the turned screen axes.
    FrameBoard(size, position, ROLL_DEGREES[static_cast<int>(BoardRotation)], landscape);
    cam->Object().SetPosition(position);
    cam->orthographicSize = size;
    // The game manager gets the framed values, not the starting ones, so that its copy agrees with
    // what the camera shows.
    if (services::GameManager* gm = services::GameManager::Instance()) {
        gm->cameraStartOrthographicSize = size;
        gm->cameraOffset = position;
    }
    presentation::ApplyCameraView(*cam, cameraView == CameraView::ThreeDimensional);
    // The camera controller takes these as its new start when it exists.
    if (auto* reset = engine::OperationRegistry::Find("CameraController.Reset")) (*reset)(cam->Object(), {});
    // Colours the player chose on the rule panel win over the variant's own, in every set-up.
    if (auto* colors = engine::OperationRegistry::Find("GameRulesUI.ApplyStoredColors")) (*colors)(cam->Object(), {});
}

// Widens `size` and moves `position` so that the whole board lies in the part of the screen the
// interface leaves free. It never makes `size` smaller than the value passed in, and without a
// board, points or screen size it leaves both untouched.
void GameController::FrameBoard(float& size, engine::Vector3& position, float rollDegrees, bool landscape) const {
    Board* b = TheBoard();
    int W = ui::ScreenUtil::width(), H = ui::ScreenUtil::height();
    if (!b || b->DotCount() == 0 || W <= 0 || H <= 0) return;
    // The canvas scales with the geometric mean of the two sides against its 1080 x 1920 reference.
    float canvas = std::sqrt((W / 1080.0f) * (H / 1920.0f));
    ads::Ads* ads = ads::Ads::Instance();
    float banner = ads && ads->IsBannerVisible() ? ads->BannerHeight() : 0;
    // Portrait: the turn text's band at the top, the seat strip above the banner. Landscape: the
    // turn text and back button take a column at the left, the seat strip one at the right, so the
    // board stays centred and keeps the window's height.
    float fl = 0, fr = 0, ft = 0, fb = banner / H;
    if (landscape) {
        fl = fr = ui::GameUI::LANDSCAPE_COLUMN_WIDTH * canvas / W;
    } else {
        // Canvas units times `canvas` give pixels, and dividing by H gives a share of the height.
        // On a 1080 x 1920 screen `canvas` is 1, so the top band takes 350 / 1920, about 0.18.
        ft = (150 + 200) * canvas / H;
        fb += ui::SeatStrip::PortraitBand(b->PlayersCount()) * canvas / H;
    }
    // Keeps the starting frame when bars would cover more than four fifths of a side. It also
    // keeps the divisors below at 0.2 or more, so the size cannot blow up or turn negative.
    if (ft + fb > 0.8f || fl + fr > 0.8f) return;
    float r = rollDegrees * 3.14159265f / 180.0f, c = std::cos(r), sn = std::sin(r);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < b->DotCount(); ++i) {
        engine::Vector3 p = b->GetDotWorldPosition(i);
        // Projects the point on the rolled camera's right and up axes. With a roll of 90 degrees c
        // is 0 and sn is 1, so the world point (10, 0) becomes (0, -10), at the lower side of the
        // screen.
        float vx = c * p.x + sn * p.y, vy = -sn * p.x + c * p.y;
        minX = std::min(minX, vx), maxX = std::max(maxX, vx);
        minY = std::min(minY, vy), maxY = std::max(maxY, vy);
    }
    // Room for a piece's disc and its shadow around the outermost points, and for the ring that
    // marks a move to one of them.
    const float margin = std::max(BOARD_FRAME_MARGIN, b->MarkReach() + 0.5f);
    float aspect = static_cast<float>(W) / H;
    // An orthographic camera shows 2 * size units of height, of which only the share 1 - ft - fb
    // is free. Points spanning 80 units with a margin of 5 and a quarter of the height covered
    // need 90 / (2 * 0.75) = 60.
    float needH = (maxY - minY + 2 * margin) / (2 * (1 - ft - fb));
    float needW = (maxX - minX + 2 * margin) / (2 * aspect * (1 - fl - fr));
    size = std::max({size, needH, needW});
    // Moves the camera off the board's middle so that the board sits in the middle of the free
    // area. With size 60, ft 0.2 and fb 0.05 the camera goes up by 60 * 0.15 = 9 units and the
    // board appears that much lower. It needs the final size, so it follows the maximum above.
    float dx = (minX + maxX) / 2 - size * aspect * (fl - fr), dy = (minY + maxY) / 2 - size * (fb - ft);
    // The shift was worked out along the screen's axes, so it is turned back by the roll into
    // world axes before it is added.
    position.x += c * dx - sn * dy;
    position.y += sn * dx + c * dy;
}

void GameController::SetSound(bool on) {
    mSound = on;
    engine::World::Scope scope(GetWorld());
    services::Prefs::Save(PREF_SOUND, on ? 1 : 0);
}

// ---- Seats ----

Player* GameController::GetPlayer(int playerId) const {
    Board* b = TheBoard();
    return b ? b->GetPlayer(playerId) : nullptr;
}

Player* GameController::CurrentPlayer() const { return GetPlayer(currentPlayerId); }

// Tests isPlaying but not hasFinished, so a seat that has lost its last piece is still listed.
// PlayingPlayersCount leaves such a seat out.
std::vector<Player*> GameController::OpponentPlayers() const {
    std::vector<Player*> out;
    Board* b = TheBoard();
    for (int s = 1; b && s <= b->PlayersCount(); ++s)
        if (Player* p = b->GetPlayer(s); p && s != currentPlayerId && p->isPlaying()) out.push_back(p);
    return out;
}

bool GameController::AITurn() const {
    Player* p = CurrentPlayer();
    return p && p->isAI;
}

int GameController::AICounts() const {
    int n = 0;
    Board* b = TheBoard();
    for (int s = 1; b && s <= b->PlayersCount(); ++s)
        if (Player* p = b->GetPlayer(s); p && p->isAI) ++n;
    return n;
}

// Counts the seats still in the game. HandlePieceMoveDone and EndIfOneSeatLeft take fewer than two
// as the end of it.
int GameController::PlayingPlayersCount() const {
    int n = 0;
    Board* b = TheBoard();
    for (int s = 1; b && s <= b->PlayersCount(); ++s)
        if (Player* p = b->GetPlayer(s); p && p->isPlaying() && !p->hasFinished) ++n;
    return n;
}

void GameController::SetPlayerPlaying(int playerId, bool playing) {
    if (Player* p = GetPlayer(playerId)) p->SetIsPlaying(playing);
}
void GameController::SetPlayerAI(int playerId, bool ai) {
    if (Player* p = GetPlayer(playerId)) p->isAI = ai;
}
void GameController::SetPlayerName(int playerId, const std::string& name) {
    if (Player* p = GetPlayer(playerId)) p->playerName = name;
}
void GameController::SetPlayerColor(int playerId, int colorIndex, engine::Color color) {
    if (Player* p = GetPlayer(playerId)) {
        p->colorIndex = colorIndex;
        p->color = color;
    }
}
engine::Color GameController::GetPlayerColor(int playerId) const {
    Player* p = GetPlayer(playerId);
    return p ? p->color : engine::Color{1, 1, 1, 1};
}

int GameController::GetPlayerDefaultColorIndex(int playerId) {
    switch (playerId) {
        case 1: return 16;
        case 2: return 22;
        case 3: return 9;
        default: return 3;
    }
}

// Variants 11 to 13 have the same colours that InitCamera writes as fractions, for example 182 /
// 255 = 0.7137255, so a change here needs the same change there. The argument is not used.
engine::Color GameController::GetDefaultBackgroundColor(int) const {
    auto rgb = [](int r, int g, int b) { return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; };
    switch (GameVariant) {
        case 11: return rgb(182, 210, 200);
        case 12: return rgb(210, 182, 182);
        case 13: return rgb(95, 204, 201);
        default: return rgb(28, 28, 28);
    }
}

engine::Color GameController::GetDefaultLineColor(int) const {
    return GameVariant <= 10 ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1};
}

// Does nothing for a number outside the clip list, for an empty entry or without an audio source,
// so callers need not check whether a sound exists.
void GameController::PlaySound(int audioType, float volume) {
    if (!mSound || audioType < 0 || audioType >= static_cast<int>(mAudioClips.size())) return;
    const auto& clip = mAudioClips[static_cast<size_t>(audioType)];
    if (clip && mAudioSource) mAudioSource->PlayOneShot(clip, volume);
}

// ---- Game flow ----

bool GameController::IsLocalPersonSeat(int seat) const {
    Player* p = GetPlayer(seat);
    if (!p) return false;
    if (gameType == GameType::Singleplayer) return !p->isAI;
    return match && seat == match->LocalSeat();
}

// People sharing one device each read "Your turn" at their own seat. In multiplayer each seat but
// the local one is an opponent, and without a match that goes for all of them. The text is kept in
// mTurnText even when there is no game interface to show it.
void GameController::SetTurnText(int seat) {
    Player* p = GetPlayer(seat);
    bool opponent = (p && p->isAI) || (gameType == GameType::Multiplayer && (!match || seat != match->LocalSeat()));
    mTurnText = opponent ? "Opponent's turn" : "Your turn";
    if (ui::GameUI* g = ui::GameUI::Instance()) g->SetPlayerTurnText(mTurnText);
}

void GameController::ApplyStoredSettings() {
    engine::World::Scope scope(GetWorld());
    cameraView = GameSettings::CameraView() == 2 ? CameraView::ThreeDimensional : CameraView::TwoDimensional;
    // The stored number counts from 1 and the enum from 0: a stored 2 becomes enum value 1, and
    // PieceStyle::Apply below gets 1 + 1 = 2 again.
    pieceType = static_cast<PieceType>(GameSettings::PieceType() - 1);
    Board* b = TheBoard();
    for (int s = 1; b && s <= b->PlayersCount(); ++s)
        if (Player* p = b->GetPlayer(s))
            for (Piece* piece : p->pieces)
                if (piece) PieceStyle::Apply(*piece, static_cast<int>(pieceType) + 1);
}

// The order matters. The settings come before InitCamera, which reads cameraView, and the turn
// state is reset before NextPlayer, which hands out the first turn.
void GameController::StartGame() {
    ApplyStoredSettings();
    InitCamera();
    if (Board* b = TheBoard()) b->Init();
    if (engine::Camera* cam = GetWorld().MainCamera())
        if (auto* cc = cam->Object().GetComponent<presentation::CameraController>()) cc->SetEnabled(true);
    if (ui::GameUI* g = ui::GameUI::Instance()) g->Show();
    if (gameType == GameType::Multiplayer && match) match->ResetReadyToPlay();
    // Seat 0 stands for nobody yet, which makes GetNextPlayer begin at the start of its order.
    currentPlayerId = 0;
    mMandatoryPieceId = 0;
    IgnoreInput = false;
    mMoveEnabled = mAiMoveEnabled = mMustCapturePiece = false;
    mPly = 0;
    mSeatsLeavingAtTurn.clear();
    mUndoPoints.clear();
    mUndoSliding = false;
    mResultText.clear();
    // Must be set before NextPlayer, which returns at once unless the game is running. Listeners
    // of onGameStarted run before the first onTurnPassed.
    gameState = GameState::Running;
    mWinnerSeat = 0;
    onGameStarted.Invoke();
    NextPlayer();
    SetHighlightColor();
    // Every game start asks for an interstitial, shown when the player leaves the game.
    if (ads::Ads* ads = ads::Ads::Instance()) ads->LoadInterstitial();
}

// Picks the seat after currentPlayerId by PlayersTurnAlternation: 1 goes upwards, 2 goes
// downwards, and other values follow the cycle 1, 3, 2, 4. It looks only at whether a seat is
// still in the game; whether it can move is for NextPlayer to test. A return of 0 means that no
// seat was found.
int GameController::GetNextPlayer() {
    Board* b = TheBoard();
    int count = b ? b->PlayersCount() : 0;
    auto available = [&](int s) {
        Player* p = b ? b->GetPlayer(s) : nullptr;
        return p && p->isPlaying() && !p->hasFinished;
    };
    int c = currentPlayerId;
    if (PlayersTurnAlternation == 1) {
        for (int s = c + 1; s <= count; ++s)
            if (available(s)) return s;
        // Wraps round to seat 1 and goes on through the current seat itself, so a seat that is
        // alone in being available gets the turn again.
        for (int s = 1; s <= count; ++s)
            if (available(s)) return s;
    } else if (PlayersTurnAlternation == 2) {
        // With c = 0 the downward loop has nothing to visit and the wrap would open the game with
        // the highest seat, so seat 1 is chosen here first.
        if (c == 0 && b && b->GetPlayer(1) && b->GetPlayer(1)->isPlaying()) return 1;
        for (int s = c - 1; s >= 1; --s)
            if (available(s)) return s;
        for (int s = count; s >= 1; --s)
            if (available(s)) return s;
    } else {
        static constexpr int CYCLE[4] = {1, 3, 2, 4};
        int at = 3;  // c = 0 starts the cycle at seat 1, as c = 4 does
        for (int i = 0; i < 4; ++i)
            if (CYCLE[i] == c) at = i;
        // For c = 3 the index is 1 and the seats are tried in the order 2, 4, 1. On a board with
        // two seats, c = 1 passes over 3 and finds 2.
        int first = CYCLE[(at + 1) % 4], second = CYCLE[(at + 2) % 4], third = CYCLE[(at + 3) % 4];
        if (available(first)) return first;
        if (available(second)) return second;
        // The last candidate is returned without a test of its own; NextPlayer checks the seat
        // again before it gives it the turn.
        return third;
    }
    services::Error("GameController", "GetNextPlayer", "no-available-player");
    return 0;
}

// Ends the current turn and gives the next one to a seat that can move. It may end the game
// instead, so callers do nothing further with the turn after it returns.
void GameController::NextPlayer() {
    if (gameState != GameState::Running) return;
    mMoveEnabled = mAiMoveEnabled = mMustCapturePiece = false;
    // A position where no seat still in the game can move would pass the turn round forever:
    // such a game ends as a draw.
    Board* b = TheBoard();
    bool anyMove = false;
    for (int s = 1; b && s <= b->PlayersCount() && !anyMove; ++s)
        if (Player* p = b->GetPlayer(s); p && p->isPlaying() && !p->hasFinished) anyMove = p->IsAnyMovePossible();
    if (!anyMove) {
        EndGame(0);
        return;
    }
    // Every seat gets at most one look per round, and one of them can move.
    for (int tries = 0; tries <= 2 * rules::MAX_SEATS; ++tries) {
        mMoveEnabled = mAiMoveEnabled = mMustCapturePiece = false;
        currentPlayerId = GetNextPlayer();
        if (currentPlayerId == 0) return;
        // A seat that asked to leave drops out only now, when its turn comes. It is erased from
        // the list first, so one request takes effect once, and the search goes on with the next
        // seat unless the game has just ended.
        if (auto gone = std::find(mSeatsLeavingAtTurn.begin(), mSeatsLeavingAtTurn.end(), currentPlayerId);
            gone != mSeatsLeavingAtTurn.end()) {
            mSeatsLeavingAtTurn.erase(gone);
            CurrentPlayer()->SetIsPlaying(false);
            if (EndIfOneSeatLeft()) return;
            continue;
        }
        SetTurnText(currentPlayerId);
        Player* p = CurrentPlayer();
        // Both flags are tested again because GetNextPlayer can hand back a seat without having
        // checked it. A seat that fails is reported as skipped and the loop moves on from it.
        if (p && p->isPlaying() && !p->hasFinished && p->IsAnyMovePossible()) break;
        onSeatSkipped.Invoke(currentPlayerId);
        if (tries == 2 * rules::MAX_SEATS) {
            EndGame(0);
            return;
        }
    }
    // Sent once for each turn given, after any skipped seats and before either kind of input
    // opens, so listeners know whose turn it is before a move can arrive.
    onTurnPassed.Invoke(currentPlayerId);
    Player* p = CurrentPlayer();
    // A remote seat matches neither branch. Both flags then stay false until its move comes in
    // through MultiplayerMovePiece.
    if (IsLocalPersonSeat(currentPlayerId)) {
        mMoveEnabled = true;
        TakeUndoPoint();
    } else if (p && p->isAI) {
        mAiMoveEnabled = true;
        if (AIController* ai = AIController::Instance()) ai->AI();
    }
}

// Builds the whole event from the position before the move, tells the listeners and only then lets
// the seat move the piece. The turn does not pass here: that happens in the handlers called when
// the move is done.
void GameController::MovePiece(Piece& piece, int position) {
    Player* seat = GetPlayer(piece.playerId);
    if (!seat) return;
    MoveEvent e;
    // The first move of a game gets ply 0, and each step of a capture chain counts as a ply of its
    // own.
    e.ply = mPly++;
    e.seat = piece.playerId;
    e.mustCapture = mMustCapturePiece;
    e.pieceId = piece.id;
    e.target = position;
    // Listing the legal moves goes through the pieces of the seat, so it is done only when
    // somebody listens.
    if (onMoveMade.ListenerCount() > 0) {
        for (const Piece* p : seat->pieces) {
            // During a capture chain only the piece that must go on capturing has legal moves, and
            // those are captures alone.
            if (!p || !p->active || (mMustCapturePiece && p->id != mMandatoryPieceId)) continue;
            if (mMustCapturePiece) {
                for (const rules::Capture& c : seat->GetCapturePositions(*p)) e.legal.push_back({p->id, c.landing});
            } else {
                for (int t : seat->GetAllPossiblePositions(*p)) e.legal.push_back({p->id, t});
            }
        }
        // Sorting puts equal entries side by side, as std::unique needs. If piece 5 reaches point
        // 12 in two ways, the list (5,12), (3,7), (5,12) becomes (3,7), (5,12).
        std::sort(e.legal.begin(), e.legal.end());
        e.legal.erase(std::unique(e.legal.begin(), e.legal.end()), e.legal.end());
    }
    rules::Position snapshot = TheBoard() ? TheBoard()->Snapshot(piece.playerId) : rules::Position();
    e.captured = rules::FindCapturedPoint(snapshot, piece.playerId, piece.id, position);
    if (e.captured != rules::NO_POINT) {
        e.kind = MoveEvent::Kind::Capture;
    } else if (PassingPiecesCaptureForfeiture) {
        // Reached only by a move that captures nothing. If the rule is on and some piece of the
        // seat could have captured, the move is reported as a forfeit of that piece; 0 means there
        // was none.
        if (int f = rules::GetPieceWhichCanCapture(snapshot, piece.playerId); f != 0) {
            e.kind = MoveEvent::Kind::Forfeit;
            e.forfeitedSeat = piece.playerId;
            e.forfeitedPieceId = f;
        }
    }
    onMoveMade.Invoke(e);
    // Closed until the move is done, so a second tap cannot start another move meanwhile.
    // mMustCapturePiece is cleared only after the event has been built from it.
    mMoveEnabled = false;
    mMustCapturePiece = false;
    // Reads piece.position as the starting point, so it has to come before the seat moves the
    // piece.
    if (Board* b = TheBoard()) b->MarkMove(piece.position, position);
    seat->MovePiece(piece, position);
}

// Finishes a capturing move: removes the captured piece, ends the game if too few seats remain,
// and otherwise either continues the chain with the same piece or passes the turn.
void GameController::HandlePieceMoveDone(Piece& piece, int position, int capturePosition) {
    if (gameState != GameState::Running) return;
    for (Player* opponent : OpponentPlayers()) {
        if (!opponent->HasPieceOnPosition(capturePosition)) continue;
        opponent->OnPieceCaptured(capturePosition, true);
        // An opponent with pieces left stays in the game and the search stops. One without any is
        // finished, but with four seats play goes on as long as two are still in it.
        if (opponent->remainingPiecesCount() > 0) break;
        opponent->hasFinished = true;
        if (PlayingPlayersCount() >= 2) break;
        EndGame(currentPlayerId);
        return;
    }
    Player* seat = CurrentPlayer();
    // Asked after the captured piece has been dealt with, so that the next captures come from the
    // new position.
    std::vector<rules::Capture> captures = seat ? seat->GetCapturePositions(piece) : std::vector<rules::Capture>{};
    // The seat keeps its turn and the piece stays selected, with only the landing points as
    // targets: captures landing on 12 and 14 leave just those two to tap. A remote seat gets
    // neither highlight nor flag, and its next step arrives as another move.
    if (!captures.empty() && MultiplePieceCaptureAllowed) {
        currentPiece = &piece;
        mMustCapturePiece = true;
        mMandatoryPieceId = piece.id;
        currentDotsPositions.clear();
        for (const rules::Capture& c : captures) currentDotsPositions.push_back(c.landing);
        if (IsLocalPersonSeat(currentPlayerId)) {
            HighlightPiece(piece);
            HighlightCurrentDots();
            mMoveEnabled = true;
        } else if (seat->isAI) {
            mAiMoveEnabled = true;
            if (AIController* ai = AIController::Instance()) ai->AI();
        }
        (void)position;
        return;
    }
    NextPlayer();
}

// A move without a capture cannot start a chain, so it simply passes the turn.
void GameController::HandlePieceMoveDone(Piece&, int) { NextPlayer(); }

void GameController::HandlePieceForfeitureDone(Piece& piece) {
    if (gameState != GameState::Running) return;
    // A seat whose last piece is forfeited has lost all its pieces, just as after a capture.
    Player* seat = GetPlayer(piece.playerId);
    if (seat && seat->remainingPiecesCount() == 0) {
        seat->hasFinished = true;
        if (EndIfOneSeatLeft()) return;
    }
    NextPlayer();
}

// Takes the winning seat, or 0 for a draw. mWinnerSeat is set before the result routine starts
// because ShowResult reads it. With a delay of 0 the routines wait for the next frame, so
// onGameEnded reaches its listeners before the result is shown.
void GameController::EndGame(int winner) {
    gameState = GameState::Ended;
    mMoveEnabled = mAiMoveEnabled = mMustCapturePiece = false;
    EndEvent e;
    e.result = winner == 0 ? EndEvent::Result::Draw : EndEvent::Result::Win;
    e.winner = winner;
    mWinnerSeat = winner;
    if (winner == 0) GameDrawn(0);
    else if (IsLocalPersonSeat(winner)) PlayerWon(0);
    else PlayerLost(0);
    onGameEnded.Invoke(e);
}

void GameController::PlayerWon(float delay) {
    gameState = GameState::Ended;
    StartCoroutine(PlayerWonAnimation(delay));
}

void GameController::PlayerLost(float delay) {
    gameState = GameState::Ended;
    StartCoroutine(PlayerLostAnimation(delay));
}

void GameController::GameDrawn(float delay) {
    gameState = GameState::Ended;
    StartCoroutine(GameDrawnAnimation(delay));
}

void GameController::ShowResult(const std::string& text) {
    // Kept even when there is no interface to display it.
    mResultText = text;
    ui::GameUI* g = ui::GameUI::Instance();
    if (!g) return;
    g->DisplayResult(text);
    // "You won!" or "You lost" cannot say who won when four seats play, when nobody or more than
    // one person plays at this device; the headline names the winning seat there instead.
    Board* b = TheBoard();
    Player* winner = mWinnerSeat > 0 ? GetPlayer(mWinnerSeat) : nullptr;
    if (!b || !winner || winner->playerName.empty()) return;
    int people = 0;
    for (int s = 1; s <= b->PlayersCount(); ++s)
        if (IsLocalPersonSeat(s)) ++people;
    // One person against one AI keeps "You won!" or "You lost". Two people at one device make
    // `people` 2, so a winner named Red gives "Red wins". A draw has no winning seat and has
    // already returned above.
    if (b->PlayersCount() == 4 || people != 1) g->SetResultHeadline(winner->playerName + " wins");
}

engine::Routine GameController::PlayerWonAnimation(float delay) {
    if (delay > 0) co_await engine::Wait::Seconds(delay);
    else co_await engine::Wait::NextFrame();
    PlaySound(AUDIO_PLAYER_WIN, 1);
    if (presentation::FireworkSpawner* f = Fireworks(*this)) {
        f->position = {0, 0, 0};
        f->StartFirework(3);
    }
    ShowResult("You won!");
}

engine::Routine GameController::PlayerLostAnimation(float delay) {
    if (delay > 0) co_await engine::Wait::Seconds(delay);
    else co_await engine::Wait::NextFrame();
    ShowResult("You lost");
}

engine::Routine GameController::GameDrawnAnimation(float delay) {
    if (delay > 0) co_await engine::Wait::Seconds(delay);
    else co_await engine::Wait::NextFrame();
    ShowResult("Draw");
}

// Fireworks and the result panel belong to the finished game and would otherwise stay over the new
// one; the turn state itself is reset by StartGame.
void GameController::Rematch() {
    if (presentation::FireworkSpawner* f = Fireworks(*this); f && f->isRunning()) f->StopFirework();
    if (mGamePanel)
        if (engine::GameObject* result = mGamePanel->Find("ResultPanel")) result->SetActive(false);
    StartGame();
}

void GameController::Clear() {
    // Leaving the running state first makes a NextPlayer or move handler that is still called
    // afterwards return without effect. Stopping the coroutines likewise drops a result that was
    // waiting to be shown.
    gameState = GameState::Menu;
    StopAllCoroutines();
    if (AIController* ai = AIController::Instance()) ai->Clear();
    if (Board* b = TheBoard()) b->Clear();
    // Walks currentDotsPositions to find the points to hide, so the list may be emptied only after
    // it.
    CancelCurrentDotsHighlight();
    if (currentPiece) CancelPieceHighlight(*currentPiece);
    currentPiece = nullptr;
    currentDotsPositions.clear();
    mMoveEnabled = mAiMoveEnabled = mMustCapturePiece = false;
    mUndoPoints.clear();
    mUndoSliding = false;
}

// ---- Remote seats ----

void GameController::MultiplayerMovePiece(int playerId, int pieceId, int position) {
    Player* seat = GetPlayer(playerId);
    Piece* piece = seat ? seat->GetPieceById(pieceId) : nullptr;
    Board* b = TheBoard();
    // Points are numbered from 0 to DotCount() - 1. An unknown piece or a point outside that range
    // is reported, and the turn stays where it was.
    if (!piece || !b || position < 0 || position >= b->DotCount()) {
        services::Error("GameController", "MultiplayerMovePiece", "invalid-move");
        return;
    }
    MovePiece(*piece, position);
}

void GameController::MultiplayerForfeiturePiece(int playerId, int pieceId, int) {
    Player* seat = GetPlayer(playerId);
    Piece* piece = seat ? seat->GetPieceById(pieceId) : nullptr;
    if (!piece) {
        services::Error("GameController", "MultiplayerForfeiturePiece", "invalid-piece");
        return;
    }
    seat->ForfeiturePiece(*piece);
}

// Takes the seat out at once, unlike MultiplayerPlayerLeavesAtItsTurn, which waits for its turn. A
// leave already noted is dropped, since this call settles it. If two or more seats remain, the
// turn passes only when the departed seat was holding it.
void GameController::MultiplayerPlayerDisconneted(int playerId) {
    Player* seat = GetPlayer(playerId);
    if (!seat) return;
    mSeatsLeavingAtTurn.erase(std::remove(mSeatsLeavingAtTurn.begin(), mSeatsLeavingAtTurn.end(), playerId),
                              mSeatsLeavingAtTurn.end());
    seat->SetIsPlaying(false);
    if (EndIfOneSeatLeft()) return;
    if (playerId == currentPlayerId) NextPlayer();
}

// Returns true when it has ended the game, and the caller must then stop instead of passing the
// turn. If no seat at all is left, `left` stays 0 and the game ends as a draw.
bool GameController::EndIfOneSeatLeft() {
    if (gameState != GameState::Running || PlayingPlayersCount() >= 2) return false;
    // The one seat still in the game has won.
    int left = 0;
    Board* b = TheBoard();
    for (int s = 1; b && s <= b->PlayersCount(); ++s)
        if (Player* p = b->GetPlayer(s); p && p->isPlaying() && !p->hasFinished) left = s;
    EndGame(left);
    return true;
}

void GameController::MultiplayerPlayerLeavesAtItsTurn(int playerId) {
    if (gameState != GameState::Running || !GetPlayer(playerId)) return;
    // Listed at most once, because NextPlayer removes a single entry when the turn comes.
    if (std::find(mSeatsLeavingAtTurn.begin(), mSeatsLeavingAtTurn.end(), playerId) == mSeatsLeavingAtTurn.end())
        mSeatsLeavingAtTurn.push_back(playerId);
}

// ---- Board input ----

bool GameController::BoardInputOpen() const {
    // mMoveEnabled is false from the moment a move is made until the next local turn or chain
    // step, so the board is closed while a move is under way.
    return gameState == GameState::Running && !IgnoreInput && mMoveEnabled && IsLocalPersonSeat(currentPlayerId);
}

void GameController::Update() {
    if (gameState != GameState::Running || IgnoreInput || !IsLocalPersonSeat(currentPlayerId)) return;
    // Exactly one finger counts as a touch; with none, or with several, the mouse is read instead.
    if (GetWorld().GetInput().TouchCount() == 1) TouchControls();
    else MouseControls();
}

namespace {
// A press on the interface (a button over the board) is not a move on the board.
bool OverInterface(engine::World& world, engine::Vector2 screen) {
    engine::EventSystem* es = world.GetInstance<engine::EventSystem>();
    return es && es->IsPointerOverUI(screen);
}
}  // namespace

void GameController::TouchControls() {
    const engine::Touch& t = GetWorld().GetInput().GetTouch(0);
    // Only the frame in which the finger lands counts, so holding or dragging it does not select
    // again and again.
    if (!mMoveEnabled || t.phase != engine::TouchPhase::Began) return;
    engine::Camera* cam = GetWorld().MainCamera();
    if (!cam || OverInterface(GetWorld(), t.position)) return;
    CheckObjectClick(cam->ScreenPointToRay(t.position));
}

void GameController::MouseControls() {
    const engine::Input& in = GetWorld().GetInput();
    if (!mMoveEnabled || !in.GetMouseButtonDown(0)) return;
    engine::Camera* cam = GetWorld().MainCamera();
    if (!cam || OverInterface(GetWorld(), in.MousePosition())) return;
    CheckObjectClick(cam->ScreenPointToRay(in.MousePosition()));
}

void GameController::Deselect() {
    if (currentPiece) CancelPieceHighlight(*currentPiece);
    currentPiece = nullptr;
    // Needs the old list of points, so the list is cleared after it.
    CancelCurrentDotsHighlight();
    currentDotsPositions.clear();
}

// Does not undo an earlier selection: the caller has to cancel the old highlights first, because
// the list of points is overwritten here.
void GameController::SelectPiece(Piece& piece) {
    currentPiece = &piece;
    HighlightPiece(piece);
    Player* seat = CurrentPlayer();
    currentDotsPositions = seat ? seat->GetAllPossiblePositions(piece) : std::vector<int>{};
    HighlightCurrentDots();
}

// Turns one press into selecting, changing, dropping or moving. It first chooses one object among
// all that the ray meets, then acts on it. A ray that meets nothing leaves the selection alone,
// while one that meets only other objects drops it, except during a capture chain.
void GameController::CheckObjectClick(const engine::Ray& ray) {
    std::vector<engine::RaycastHit> hits = engine::RaycastAll(GetWorld(), ray);
    if (hits.empty()) return;
    engine::GameObject* choice = nullptr;
    bool choiceIsDot = false;
    float choiceDistance = 0;
    for (const engine::RaycastHit& hit : hits) {
        engine::GameObject* o = hit.object();
        if (!o) continue;
        bool isPiece = o->CompareTag("Piece");
        bool isDot = o->CompareTag("Dot");
        if (isPiece) {
            Piece* p = o->GetComponent<Piece>();
            // In a capture chain pieces are passed over, so the capturing piece can be neither
            // swapped nor dropped. Points count only while a piece is selected.
            if (!p || !p->active || mMustCapturePiece) continue;
        } else if (!(isDot && currentPiece)) {
            continue;
        }
        float distance = engine::Vector3::Distance(ray.origin, o->Position());
        // A nearer hit replaces the choice, and a piece met after a point replaces it even from
        // further away: a point at 99 followed by a piece at 100 gives the piece.
        if (!choice || distance < choiceDistance || (choiceIsDot && isPiece)) {
            choice = o;
            choiceIsDot = isDot;
            choiceDistance = distance;
        }
    }
    if (!choice) {
        if (currentPiece && !mMustCapturePiece) Deselect();
        return;
    }
    if (!choiceIsDot) {
        Piece& p = *choice->GetComponent<Piece>();
        if (p.playerId != currentPlayerId) {
            if (currentPiece) Deselect();
        } else if (!currentPiece) {
            SelectPiece(p);
        } else if (&p == currentPiece) {
            Deselect();
        } else {
            // The old points and ring are cleared while the list and currentPiece still describe
            // the old piece; SelectPiece replaces both.
            CancelCurrentDotsHighlight();
            CancelPieceHighlight(*currentPiece);
            SelectPiece(p);
        }
        return;
    }
    int point = -1;
    const std::string& name = choice->Name();
    // A point's object is named by its number. "12" gives 12, while "12a" leaves characters unread
    // and is ignored, as is a number too large for an int.
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), point);
    if (ec != std::errc() || end != name.data() + name.size()) return;
    if (std::find(currentDotsPositions.begin(), currentDotsPositions.end(), point) != currentDotsPositions.end())
        MoveSelectedPiece(point);
    else if (!mMustCapturePiece)
        Deselect();
}

void GameController::MoveSelectedPiece(int point) {
    // Held in a local because listeners and handlers run from MovePiece may change currentPiece.
    // The end of this method clears the selection only if it is still this piece.
    Piece* moving = currentPiece;
    if (!moving) return;
    MovePiece(*moving, point);
    CancelCurrentDotsHighlight();
    currentDotsPositions.clear();
    CancelPieceHighlight(*moving);
    if (currentPiece == moving) currentPiece = nullptr;
}

// The selected piece turns yellow, and a ring round it tells it from a yellow seat's pieces.
void GameController::HighlightPiece(Piece& piece) {
    piece.SetColor(SELECTED_PIECE_COLOR);
    piece.ShowSelection(true);
}

void GameController::CancelPieceHighlight(Piece& piece) {
    // Takes the colour from the seat rather than from a saved copy, so a colour changed while the
    // piece was selected shows correctly afterwards.
    piece.SetColor(GetPlayerColor(piece.playerId));
    piece.ShowSelection(false);
}

void GameController::HighlightCurrentDots() {
    Board* b = TheBoard();
    if (!b) return;
    for (int point : currentDotsPositions) {
        engine::GameObject* dot = b->GetDotObject(point);
        if (!dot) continue;
        if (auto* f = dot->GetComponent<presentation::Flashing>()) f->Init();
        if (auto* s = dot->GetComponent<engine::SpriteRenderer>()) s->color = highlightColor;
        dot->SetActive(true);
    }
}

// Undoes HighlightCurrentDots for the points now in the list, hiding them and turning them white
// again. A point removed from the list beforehand would stay lit.
void GameController::CancelCurrentDotsHighlight() {
    Board* b = TheBoard();
    if (!b) return;
    for (int point : currentDotsPositions) {
        engine::GameObject* dot = b->GetDotObject(point);
        if (!dot) continue;
        dot->SetActive(false);
        if (auto* s = dot->GetComponent<engine::SpriteRenderer>()) s->color = {1, 1, 1, 1};
    }
}

// Gives the targets a colour from the first of palette rows 1 to 6 that no playing seat uses. With
// seats in rows 1 and 2 it takes row 3, index 6 * 3 + 3 = 21. If all six rows are taken, the
// default set first remains.
void GameController::SetHighlightColor() {
    highlightColor = DEFAULT_HIGHLIGHT_COLOR;
    std::vector<Player*> seats = OpponentPlayers();
    // OpponentPlayers leaves out the current seat, so it is added here to have its colour avoided
    // as well.
    if (Player* c = CurrentPlayer()) seats.push_back(c);
    for (int row = 1; row <= 6; ++row) {
        bool used = false;
        for (const Player* p : seats) used |= PaletteRow(p->colorIndex) == row;
        if (!used) {
            highlightColor = PaletteColor(6 * row + 3);
            return;
        }
    }
}

// ---- Diagnostics ----

std::string GameController::GetGameInformation() const {
    std::ostringstream out;
    if (gameState == GameState::Running) {
        out << "gameState: " << StateName(gameState) << "\r\ntimeSinceStartup: "
            << GetWorld().Time().RealtimeSinceStartup() << "\r\nsound: " << Bool(mSound)
            << "\r\nignoreInput: " << Bool(IgnoreInput) << "\r\ncurrentPlayerId: " << currentPlayerId;
        Board* b = TheBoard();
        for (int n = 1; b && n <= b->PlayersCount(); ++n) {
            Player* p = b->GetPlayer(n);
            if (!p) continue;
            out << "\r\n\r\nplayer" << n << ":\r\nid-" << p->id << "\r\nplaying-" << Bool(p->isPlaying())
                << "\r\nai-" << Bool(p->isAI) << "\r\nfinished-" << Bool(p->hasFinished)
                << "\r\nfinishedAs: " << p->finishedAs;
            for (size_t j = 0; j < p->pieces.size(); ++j)
                if (const Piece* piece = p->pieces[j])
                    out << "\r\n\r\npiece" << j << ":\r\nid-" << piece->id << "\r\nposition: " << piece->position;
        }
    }
    std::string text = out.str();
    if (gameType == GameType::Multiplayer && match) {
        // The blank line separates two parts, so it is written only when there is a first one.
        if (!text.empty()) text += "\r\n\r\n";
        text += match->DiagnosticText();
    }
    return text;
}

}  // namespace game
