#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "multiplayer/net/NetSession.h"

namespace engine {
class GameObject;
}

namespace multiplayer_ui {

// The host's screen before the match: how the others join (this computer's addresses and port,
// or the online join code), who joined, and the start, usable once somebody joined, which opens
// the choice of board; the chosen board starts the match and its seat setup.
class NetLobbyUI : public engine::Component {
public:
    using Medium = multiplayer::NetSession::Medium;
    static constexpr const char* PANEL = "NetHostPanel";
    static constexpr size_t ROWS = 4;

    static NetLobbyUI* Instance();

    engine::GameObject* panel = nullptr;

    // Shows the screen and starts hosting on `medium`.
    void Show(Medium medium);
    // The start button: the choice of board, or hosting again after a failure.
    void StartClicked();
    // The board chosen on the variant screen opened by the start; true: taken (the match starts).
    bool TakeVariant(int variant);

    Medium medium() const { return mMedium; }
    // What the screen shows, for automation: the lines telling how to join, the player rows, the
    // status line, and whether the start can be pressed.
    std::vector<std::string> JoinLines() const;
    std::vector<std::string> PlayerRows() const;
    std::string StatusText() const;
    bool StartUsable() const;
    bool ChoosingBoard() const { return mChoosing; }

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The texts, once the session has taken in this frame's news.
    void LateUpdate() override;

private:
    void Refresh();
    void LayOut();
    void StopChoosing();

    Medium mMedium = Medium::Lan;
    bool mChoosing = false;
    std::vector<std::string> mAddresses;
};

}  // namespace multiplayer_ui
