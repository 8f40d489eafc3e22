#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "ui/ScreenUtil.h"
#include "ui/SeatStrip.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace ui {

// The interface over the board while a game runs: the turn text, the forfeiture notice, the seat
// name labels, the back button, and the result panel with its rematch button once the game is
// over. It lays itself out for the orientation and the banner.
class GameUI : public engine::Component {
public:
    // Where the turn text goes in each orientation.
    struct TurnTextLayout {
        engine::Vector2 anchoredPosition;
        engine::Vector2 size;
        int fontSize;
    };
    static constexpr TurnTextLayout PORTRAIT_TURN_TEXT{{0, -150}, {585, 200}, 52};
    static constexpr TurnTextLayout LANDSCAPE_TURN_TEXT{{0, -120}, {1400, 200}, 44};
    // In landscape the turn text sits in a column left of the board, under the back button, so the
    // board can use the window's height; the column's width in canvas units.
    static constexpr float LANDSCAPE_COLUMN_WIDTH = 440;
    static constexpr TurnTextLayout LANDSCAPE_COLUMN_TURN_TEXT{{20, -190}, {400, 200}, 44};
    // Where a seat name label goes: its alignment and its corners' offsets from its anchors.
    struct NameLabelLayout {
        engine::TextAnchor alignment;
        engine::Vector2 offsetMin;
        engine::Vector2 offsetMax;
    };
    // The labels' place for an orientation; `bannerPixels` lifts the lower one in portrait.
    static NameLabelLayout PlayerNameLayout(int player, ScreenUtil::Orientation orientation,
                                            float bannerPixels);

    static GameUI* Instance();

    // The WCAG contrast ratio of two opaque colours, 1 to 21.
    static float ContrastRatio(engine::Color a, engine::Color b);
    // The turn text's ink on `background`: the light or the dark one, whichever reads better.
    static engine::Color TurnTextInk(engine::Color background);

    engine::GameObject* panel = nullptr;

    // Makes the panel the main panel, with no result and no forfeiture notice showing.
    void Show();
    void SetPlayerTurnText(const std::string& infoText);
    // Shows the result panel with `result`, its rematch button ready and no waiting text.
    // Also clears the turn text, which would contradict the result.
    void DisplayResult(const std::string& result);
    // The shown headline only; `ResultText` keeps what `DisplayResult` was given.
    void SetResultHeadline(const std::string& headline);
    void ShowForfeitureText();
    // The notice says whose piece goes: "<name> forfeits a piece", or the scene's wording unnamed.
    void NameForfeitingSeat(const std::string& name);
    void HideForfeitureText();
    // The rematch button: the same game again at once, or in a match a request to the others.
    void Rematch();
    // The labels' texts are not this overlay's to fill.
    void SetPlayerName(int /*player*/, const std::string& /*name*/) {}
    void HidePlayerName(int /*player*/) {}
    void InitPlayerNamesPositions();
    // The turn text for an orientation, then the name labels, the seat strip and the result panel.
    void LayOut(ScreenUtil::Orientation orientation);
    // The result panel takes the turn text's place, which the end of a game leaves empty: a band
    // above the board in portrait, the column left of it in landscape. It covers no piece there
    // and leaves the seat strip, which names the winner too, in sight.
    void LayOutResult(ScreenUtil::Orientation orientation);
    static constexpr int RESULT_FONT_PORTRAIT = 64, RESULT_FONT_LANDSCAPE = 52;

    const std::string& TurnText() const { return mTurnText; }
    SeatStrip& Strip() { return mStrip; }
    // The plate behind the turn text: the background's colour, as wide as the text needs.
    static constexpr float TURN_PLATE_ALPHA = 1.0f;
    static constexpr engine::Color FORFEITURE_PLATE{0.55f, 0.11f, 0.11f, 1};
    static constexpr engine::Color FORFEITURE_INK{1, 1, 1, 1};
    const std::string& ResultText() const { return mResultText; }
    bool ForfeitureTextShown() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Keeps the turn text readable on whatever background the board has now.
    void Update() override;

private:
    void UpdateTurnPlate(engine::Color background);
    // The headline's font: its orientation's size, smaller for a long winner's name.
    void FitHeadline();
    SeatStrip mStrip;
    engine::GameObject* mTurnPlate = nullptr;
    engine::GameObject* mResultPanel = nullptr;
    engine::GameObject* mForfeitureText = nullptr;
    engine::GameObject* mWaitingText = nullptr;
    engine::GameObject* mPlayerTurnText = nullptr;
    engine::Text* mGameResult = nullptr;
    engine::Button* mRematchButton = nullptr;
    engine::GameObject* mPlayerName[2] = {nullptr, nullptr};
    std::string mTurnText;
    std::string mResultText;
    std::string mForfeitureWording;
};

}  // namespace ui
