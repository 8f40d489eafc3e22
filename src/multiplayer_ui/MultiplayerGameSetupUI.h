#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace multiplayer_ui {

// The seat rows of a match's setup screen: the match layer and the message handling show here
// what every participant chose, and the local participant's choices go from here to the match.
// This is the rows' behaviour; the screen's look is the scene's.
class MultiplayerGameSetupUI : public engine::Component {
public:
    static constexpr const char* PANEL = "MultiplayerGameSetupPanel";

    static MultiplayerGameSetupUI* Instance();

    engine::GameObject* panel = nullptr;

    void Show();
    void Init();
    void SetMyPlayer(int playerId);
    void SetOpponentPlayer(int playerId);
    void SetPlayer(int player, const std::string& name);
    void ResetPlayer(int player);
    void SetPlayerName(int player, const std::string& name);
    void SetPlayerColor(int player, int colorIndex, engine::Color color);
    void SetPlayerReady(int player);
    void SetPlayerActive(int player, bool active);
    void StartGame();
    void SetUIPosition();

    // The screen's own controls.
    void PlayButtonClick() { SetReady(); }
    void PlayToggleClicked(int player);
    void PlayerNameOnEndEdit(int player);
    void ChangeMyParticipantColor();
    // What the colour picker opened by ChangeMyParticipantColor answers when it closes.
    void OnColorPicked(int index);
    // What switching a row's seat toggle does, for automation: seat 0 switches the local row off.
    void TakeSeat(int player);

    // The row group in use ("Players2" or "Players4"); null before Show.
    engine::GameObject* Rows() const { return mRows; }
    engine::GameObject* Row(int player) const;
    // The palette index last shown on a row's colour button (0 before any), for automation.
    int RowColorIndex(int player) const { return player >= 1 && player <= 4 ? mColorIndex[player] : 0; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void SetReady();
    bool FourSeats() const;
    void SetUsable(engine::GameObject* o, bool usable);
    void SetToggle(int player, bool on, bool usable, bool grey);
    engine::GameObject* mRows = nullptr;
    engine::GameObject* mBackdrop = nullptr;
    int mColorIndex[5] = {};
};

}  // namespace multiplayer_ui
