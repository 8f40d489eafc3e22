#pragma once

#include <string>

#include "engine/Component.h"

namespace ui {

// The in-game overlay as the turn engine sees it. The texts are kept here; the panel that shows
// them (turn text, result panel, forfeiture notice, seat names) grows with the overlay's layout.
class GameUI : public engine::Component {
public:
    static GameUI* Instance();

    void Show();
    void SetPlayerTurnText(const std::string& text) { mTurnText = text; }
    void DisplayResult(const std::string& text) { mResultText = text; }
    void ShowForfeitureText() { mForfeitureShown = true; }
    void HideForfeitureText() { mForfeitureShown = false; }
    void HidePlayerName(int /*playerId*/) {}

    const std::string& TurnText() const { return mTurnText; }
    const std::string& ResultText() const { return mResultText; }
    bool ForfeitureTextShown() const { return mForfeitureShown; }

    void Awake() override;
    void OnDestroy() override;

private:
    std::string mTurnText;
    std::string mResultText;
    bool mForfeitureShown = false;
};

}  // namespace ui
