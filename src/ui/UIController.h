#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/GameTypes.h"

namespace engine {
class Canvas;
class CanvasScaler;
class GameObject;
}  // namespace engine

namespace ui {

// Owns the interface canvas, switches the main panel and runs the back action.
class UIController : public engine::Component {
public:
    static UIController* Instance();

    engine::Canvas* canvas = nullptr;
    // The reference resolution of the canvas's scaler (width, height).
    engine::Vector2 canvasReferenceResolution() const;
    // Screen pixels per canvas unit for the current orientation.
    float canvasScaler() const;

    void ShowPanel(engine::GameObject* panel);
    engine::GameObject* ActivePanel() const { return mActivePanel; }
    void OnBackButtonClicked();
    void OnAdBannerVisibilityChanged(bool visible);

    // What the back action asks of the multiplayer layer, which sets these when it wakes; the game
    // type and state come from the turn engine unless a test stands in for it here.
    struct GameQueries {
        std::function<game::GameType()> gameType;
        std::function<game::GameState()> gameState;
        std::function<void(game::GameState)> setGameState;
        // The match is online and connected (back on the variant screen leaves it).
        std::function<bool()> multiplayerOnlineConnected;
        // A connection-problem, host-info or version panel of the multiplayer layer is up.
        std::function<bool()> multiplayerBlockingPanelActive;
        std::function<void()> setMultiplayerStandBy;
    };
    GameQueries queries;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitCanvas();
    void ApplyCanvasScale();
    bool PanelActive(const char* name) const;
    // Runs a screen's operation by its bound name; false if that screen is not in this build.
    bool Call(const std::string& operation);
    game::GameType GameTypeNow() const;
    game::GameState GameStateNow() const;

    engine::GameObject* mActivePanel = nullptr;
    engine::CanvasScaler* mScaler = nullptr;
};

}  // namespace ui
