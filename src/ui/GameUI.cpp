/*
 * Runs what lies over the board during a game: the turn text and its plate, the forfeiture notice,
 * the seat names and strip, and the result panel. Awake looks the scene objects up once, and the
 * methods test those pointers before use, so an absent object drops its own part. Orientation and
 * banner events lead to LayOut and InitPlayerNamesPositions, which place things, while Update
 * recolours the turn text against the camera's background and refits the plate. The notice's
 * active flag is the shared switch: while it is set, Update hides the turn text and the plate
 * follows the notice.
 */
#include "ui/GameUI.h"

#include <algorithm>
#include <cmath>

#include "ads/Ads.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "services/EventHandler.h"
#include "ui/UIController.h"
#include "ui/UiFind.h"

namespace ui {

namespace {
// As subscription keys these count by address, not by value, so Add and Remove must name the same
// constant.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;

constexpr engine::Color LIGHT_INK{0.957f, 0.945f, 0.910f, 1};
constexpr engine::Color DARK_INK{0.086f, 0.082f, 0.102f, 1};

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by how
// bright the eye finds it. The weights add up to 1, so black gives 0 and white gives 1.
float Luminance(engine::Color c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// Gives null for a null panel, a missing path or a missing component, so one test at the caller
// covers all three.
template <class T>
T* ComponentAt(engine::GameObject* panel, const char* path) {
    engine::GameObject* o = panel ? panel->FindPath(path) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

GameUI* GameUI::Instance() {
    return engine::InstanceOf<GameUI>();
}

void GameUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "GamePanel");
    if (!panel) return;
    mResultPanel = panel->Find("ResultPanel");
    mForfeitureText = panel->Find("ForfeitureText");
    mPlayerTurnText = panel->Find("PlayerTurnText");
    mPlayerName[0] = panel->Find("Player1Name");
    mPlayerName[1] = panel->Find("Player2Name");
    mGameResult = ComponentAt<engine::Text>(panel, "ResultPanel/GameResult");
    mRematchButton = ComponentAt<engine::Button>(panel, "ResultPanel/RematchButton");
    mWaitingText = panel->FindPath("ResultPanel/WaitingText");
    mTurnPlate = panel->Find("TurnTextPlate");
    mStrip.Bind(panel->Find("SeatStrip"));
}

void GameUI::OnDestroy() {
    GetWorld().ClearInstance(this);
}

// The order of the arguments does not matter, as the lighter colour always goes on top. Equal
// colours give 1 and black on white gives 1.05 / 0.05 = 21; the 0.05 also keeps the divisor above
// zero.
float GameUI::ContrastRatio(engine::Color a, engine::Color b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Picks whichever ink stands out more, with a tie going to the light one. On white the light ink
// reaches about 1.1 and the dark one about 18, so the dark ink is used.
engine::Color GameUI::TurnTextInk(engine::Color background) {
    return ContrastRatio(LIGHT_INK, background) >= ContrastRatio(DARK_INK, background) ? LIGHT_INK : DARK_INK;
}

void GameUI::Update() {
    mStrip.Refresh();
    engine::Camera* cam = GetWorld().MainCamera();
    auto* text = mPlayerTurnText ? mPlayerTurnText->GetComponent<engine::Text>() : nullptr;
    // Without a camera or a turn text the rest of the frame's work is skipped, the plate included;
    // the seat strip has already been refreshed.
    if (!cam || !text) return;
    text->color = TurnTextInk(cam->backgroundColor);
    // A dark shadow under dark ink only blurs it; under light ink it lifts it off the board.
    text->shadowColor = text->color == LIGHT_INK ? engine::Color{0, 0, 0, 0.69f} : engine::Color{0, 0, 0, 0};
    // The forfeiture notice takes the turn text's place for its second, on a plate of its own
    // colour, so that it too lies over no piece and reads on any board.
    bool notice = ForfeitureTextShown();
    // The two texts must be in opposite states, so equal flags mean the turn text is wrong.
    // Testing first avoids calling SetActive on frames where nothing changed.
    if (mPlayerTurnText->ActiveSelf() == notice) mPlayerTurnText->SetActive(!notice);
    UpdateTurnPlate(cam->backgroundColor);
}

void GameUI::UpdateTurnPlate(engine::Color background) {
    bool notice = ForfeitureTextShown();
    engine::GameObject* shown = notice ? mForfeitureText : mPlayerTurnText;
    auto* plate = mTurnPlate ? mTurnPlate->GetComponent<engine::Image>() : nullptr;
    auto* plateRect = mTurnPlate ? mTurnPlate->GetComponent<engine::RectTransform>() : nullptr;
    auto* textRect = shown ? shown->GetComponent<engine::RectTransform>() : nullptr;
    auto* text = shown ? shown->GetComponent<engine::Text>() : nullptr;
    if (!plate || !plateRect || !textRect || !text) return;
    // With no text the plate turns transparent instead of inactive; the colour assignment at the
    // end restores its alpha once there is text again. DisplayResult empties the turn text and so
    // clears the plate this way.
    if (text->text.empty()) {
        plate->color.a = 0;
        return;
    }
    // Centred on the text's box, as wide as the text with some room, never wider than the box.
    constexpr float ADVANCE = 0.64f, PAD = 30;
    size_t chars = engine::InputField::CharacterCount(text->text);
    float font = static_cast<float>(text->fontSize);
    engine::Vector2 size = textRect->sizeDelta;
    // The plate takes the text's anchors so that both anchored positions are measured from the
    // same point of the parent.
    plateRect->anchorMin = textRect->anchorMin;
    plateRect->anchorMax = textRect->anchorMax;
    plateRect->pivot = {0.5f, 0.5f};
    // Moves from the text's pivot to the centre of its box. With a pivot of {0, 1}, the top left
    // corner, that is half the width to the right and half the height down. It counts on sizeDelta
    // being the box's real size, which holds while both anchors coincide, as LayOut sets them.
    plateRect->anchoredPosition = textRect->anchoredPosition +
                                  engine::Vector2{(0.5f - textRect->pivot.x) * size.x, (0.5f - textRect->pivot.y) * size.y};
    // An estimate from the character count, not a measurement: 20 characters at font size 50 come
    // to 640. In a wrapping box 400 wide that is 1.6 widths, rounded up to 2 lines.
    float width = static_cast<float>(chars) * font * ADVANCE;
    float lines = text->wrap && size.x > 0 ? std::max(1.0f, std::ceil(width / size.x)) : 1.0f;
    // In that example the width is capped at the box's 400, and the height is 50 * (2.5 + 0.35) =
    // 142.5 unless the box is lower. A single line gets 1.6 times the font size.
    plateRect->sizeDelta = {std::min(size.x, width + 2 * PAD), std::min(size.y, font * (1.25f * lines + 0.35f))};
    // The turn plate takes the background's own colour, so the ink chosen against that background
    // suits the plate as well.
    plate->color = notice ? FORFEITURE_PLATE : engine::Color{background.r, background.g, background.b, TURN_PLATE_ALPHA};
}

// Gives the first layout without waiting for an orientation event.
void GameUI::Start() {
    LayOut(ScreenUtil::screenOrientation());
}

void GameUI::OnEnable() {
    // The layout follows the screen whether or not the panel shows, so it is right when it does.
    services::EventHandler::onScreenOrientationChanged().Add(
        this, &ORIENTATION_LISTENER, [this](ScreenUtil::Orientation o) { LayOut(o); });
    // A banner moves only the seat names and the strip, so the full LayOut is not needed here.
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER,
                                                              [this](bool) { InitPlayerNamesPositions(); });
}

// The handlers hold this, so both must go with the same keys OnEnable used.
void GameUI::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

void GameUI::Show() {
    // Drops the last game's result, and the result panel is hidden below, so neither carries over
    // into the new game.
    mResultText.clear();
    if (UIController* c = UIController::Instance(); c && panel) c->ShowPanel(panel);
    if (mResultPanel) mResultPanel->SetActive(false);
    // A game left while a piece was being forfeited never saw the notice taken down.
    HideForfeitureText();
}

void GameUI::SetPlayerTurnText(const std::string& infoText) {
    // The copy is kept even when the scene has no turn text object to show it.
    mTurnText = infoText;
    if (auto* t = mPlayerTurnText ? mPlayerTurnText->GetComponent<engine::Text>() : nullptr)
        t->text = infoText;
}

void GameUI::DisplayResult(const std::string& result) {
    mResultText = result;
    SetPlayerTurnText("");
    if (mGameResult) mGameResult->text = result;
    // Needs the new headline already in place, because the font size depends on its length.
    FitHeadline();
    if (mResultPanel) mResultPanel->SetActive(true);
    // Undoes what Rematch leaves behind in a multiplayer game, a disabled button and a visible
    // waiting text, so that the next result can be answered again.
    if (mRematchButton) mRematchButton->SetInteractable(true);
    if (mWaitingText) mWaitingText->SetActive(false);
}

// Changes the words shown but not mResultText, which keeps the result given to DisplayResult.
void GameUI::SetResultHeadline(const std::string& headline) {
    if (mGameResult) mGameResult->text = headline;
    FitHeadline();
}

void GameUI::FitHeadline() {
    if (!mGameResult) return;
    bool portrait = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Portrait;
    auto* rect = mGameResult->Object().GetComponent<engine::RectTransform>();
    // 500 stands in for the width when the headline has no RectTransform.
    float width = rect ? rect->Size().x : 500;
    size_t chars = engine::InputField::CharacterCount(mGameResult->text);
    int font = portrait ? RESULT_FONT_PORTRAIT : RESULT_FONT_LANDSCAPE;
    // In landscape the headline may take two lines.
    float lines = portrait ? 1.0f : 2.0f;
    // Takes a character as 0.62 of the font size wide. In landscape, 40 characters in a width of
    // 500 give 2 * 500 / 24.8, cut to 40; the orientation's own size is the upper limit. The test
    // for characters prevents a division by zero on an empty headline.
    if (chars > 0) font = std::min(font, static_cast<int>(lines * width / (0.62f * static_cast<float>(chars))));
    // The size never falls below 28, so a very long headline can still outgrow its box.
    mGameResult->fontSize = std::max(font, 28);
}

void GameUI::LayOutResult(ScreenUtil::Orientation orientation) {
    auto rectOf = [](engine::GameObject* o) { return o ? o->GetComponent<engine::RectTransform>() : nullptr; };
    engine::RectTransform* panelRect = rectOf(mResultPanel);
    engine::RectTransform* result = mGameResult ? rectOf(&mGameResult->Object()) : nullptr;
    engine::RectTransform* rematch = mRematchButton ? rectOf(&mRematchButton->Object()) : nullptr;
    engine::RectTransform* waiting = rectOf(mWaitingText);
    // All four parts are placed or none is. Passing this test also means the button, waiting text
    // and headline pointers used further down are not null.
    if (!panelRect || !result || !rematch || !waiting) return;
    auto place = [](engine::RectTransform* r, engine::Vector2 min, engine::Vector2 max, engine::Vector2 pivot,
                    engine::Vector2 at, engine::Vector2 size) {
        r->anchorMin = min;
        r->anchorMax = max;
        r->pivot = pivot;
        r->anchoredPosition = at;
        r->sizeDelta = size;
    };
    auto* rematchText = mRematchButton->Object().Find("Text");
    auto* waitingText = mWaitingText->GetComponent<engine::Text>();
    if (orientation == ScreenUtil::Orientation::Portrait) {
        // Below the back button, across the screen: the headline at the left, the button at the right.
        place(panelRect, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -168}, {1000, 178});
        // The stretched anchors cover 600 of the panel's 1000; 40 less width and a shift of 10
        // leave the headline from 30 to 590. The button below spans 610 to 970, so a change to
        // either width has to respect the gap of 20.
        place(result, {0, 0}, {0.6f, 1}, {0.5f, 0.5f}, {10, 0}, {-40, -20});
        place(rematch, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 10}, {360, 112});
        // The waiting text takes 6 to 40 above the panel's bottom edge and the button starts at
        // 43, so they fit closely under each other.
        place(waiting, {1, 0}, {1, 0}, {1, 0}, {-30, 6}, {360, 34});
        mGameResult->wrap = false;
    } else {
        // In the column left of the board, under the back button: headline, button, waiting text.
        const float column = LANDSCAPE_COLUMN_WIDTH - 2 * LANDSCAPE_COLUMN_TURN_TEXT.anchoredPosition.x;
        place(panelRect, {0, 1}, {0, 1}, {0, 1}, {LANDSCAPE_COLUMN_TURN_TEXT.anchoredPosition.x, -180}, {column, 350});
        // Measured from the bottom of the 350 high panel, the headline takes 182 to 332, the
        // button 62 to 170 and the waiting text 14 to 54. Making one taller means moving its
        // neighbours.
        place(result, {0, 1}, {1, 1}, {0.5f, 1}, {0, -18}, {-32, 150});
        place(rematch, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 62}, {340, 108});
        place(waiting, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {column - 20, 40});
        mGameResult->wrap = true;
    }
    if (auto* t = rematchText ? rematchText->GetComponent<engine::Text>() : nullptr) t->fontSize = 48;
    if (waitingText) waitingText->fontSize = 26;
    // Comes last because the fit reads the headline's width, which the placing above has just
    // changed.
    FitHeadline();
}

void GameUI::NameForfeitingSeat(const std::string& name) {
    auto* text = mForfeitureText ? mForfeitureText->GetComponent<engine::Text>() : nullptr;
    if (!text) return;
    // Saves the scene's wording before the first overwrite, so that an empty name can bring it
    // back later. The name "Bob" gives "Bob forfeits a piece".
    if (mForfeitureWording.empty()) mForfeitureWording = text->text;
    text->text = name.empty() ? mForfeitureWording : name + " forfeits a piece";
}

// Sets the notice's flag and no more; the next Update sees it, hides the turn text and moves the
// plate over.
void GameUI::ShowForfeitureText() {
    if (mForfeitureText) mForfeitureText->SetActive(true);
}

void GameUI::HideForfeitureText() {
    if (mForfeitureText) mForfeitureText->SetActive(false);
}

// Reads the notice's own flag, so the answer does not depend on whether the panel around it is
// active.
bool GameUI::ForfeitureTextShown() const {
    return mForfeitureText && mForfeitureText->ActiveSelf();
}

void GameUI::Rematch() {
    game::GameController* gc = game::GameController::Instance();
    if (!gc) return;
    if (gc->gameType != game::GameType::Multiplayer) {
        gc->Rematch();
        return;
    }
    // Disabled so that one press sends one request; DisplayResult enables the button again.
    if (mRematchButton) mRematchButton->SetInteractable(false);
    if (mWaitingText) mWaitingText->SetActive(true);
    // The multiplayer layer registers the request when it is part of the build.
    if (const engine::Operation* request = engine::OperationRegistry::Find("Multiplayer.RematchRequest"))
        (*request)(Object(), {});
}

void GameUI::LayOut(ScreenUtil::Orientation orientation) {
    bool portrait = orientation == ScreenUtil::Orientation::Portrait;
    const TurnTextLayout& l = portrait ? PORTRAIT_TURN_TEXT : LANDSCAPE_COLUMN_TURN_TEXT;
    if (mPlayerTurnText) {
        if (auto* rect = mPlayerTurnText->GetComponent<engine::RectTransform>()) {
            // Both anchors are set to the same point, top centre in portrait and top left in
            // landscape, which makes sizeDelta the box's plain size. UpdateTurnPlate relies on
            // that.
            rect->anchorMin = rect->anchorMax = portrait ? engine::Vector2{0.5f, 1} : engine::Vector2{0, 1};
            rect->pivot = portrait ? engine::Vector2{0.5f, 1} : engine::Vector2{0, 1};
            rect->anchoredPosition = l.anchoredPosition;
            rect->sizeDelta = l.size;
        }
        if (auto* text = mPlayerTurnText->GetComponent<engine::Text>()) text->fontSize = l.fontSize;
    }
    // Copies the box the turn text was given just above, so this must stay after it. The notice
    // then appears exactly where the turn text stood.
    if (auto* rect = mForfeitureText ? mForfeitureText->GetComponent<engine::RectTransform>() : nullptr) {
        auto* turn = mPlayerTurnText ? mPlayerTurnText->GetComponent<engine::RectTransform>() : nullptr;
        if (turn) {
            rect->anchorMin = turn->anchorMin;
            rect->anchorMax = turn->anchorMax;
            rect->pivot = turn->pivot;
            rect->anchoredPosition = turn->anchoredPosition;
            rect->sizeDelta = turn->sizeDelta;
        }
        if (auto* text = mForfeitureText->GetComponent<engine::Text>()) {
            text->fontSize = portrait ? 44 : 34;
            text->wrap = true;
            text->color = FORFEITURE_INK;
        }
    }
    InitPlayerNamesPositions();
    LayOutResult(orientation);
}

GameUI::NameLabelLayout GameUI::PlayerNameLayout(int player, ScreenUtil::Orientation orientation,
                                                 float bannerPixels) {
    using A = engine::TextAnchor;
    // Seat 1 is at the left in landscape and at the top in portrait; any other number gets the
    // opposite side. In portrait a banner of 90 lifts the lower label's bottom offset to 165.
    if (orientation == ScreenUtil::Orientation::Landscape)
        return player == 1 ? NameLabelLayout{A::MiddleLeft, {100, 0}, {1600, 0}}
                           : NameLabelLayout{A::MiddleRight, {1600, 0}, {-100, 0}};
    // The banner's height in screen pixels, as the game has always lifted the label by it.
    return player == 1 ? NameLabelLayout{A::UpperCenter, {0, 0}, {0, -150}}
                       : NameLabelLayout{A::LowerCenter, {0, bannerPixels + 75}, {0, 0}};
}

void GameUI::InitPlayerNamesPositions() {
    engine::World::Scope scope(GetWorld());
    ads::Ads* ads = ads::Ads::Instance();
    // A banner that is hidden, or no ads object at all, counts as height 0.
    float banner = ads && ads->IsBannerVisible() ? ads->BannerHeight() : 0;
    ScreenUtil::Orientation orientation = ScreenUtil::screenOrientation();
    auto* canvas = panel ? panel->GetComponentInParent<engine::Canvas>() : nullptr;
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // The strip takes the banner in canvas units, so 100 pixels at a scale of 2 become 50, while
    // the name labels below get the raw pixels. A scale of 0 would make the division meaningless,
    // so the pixel height is passed on then.
    mStrip.LayOut(orientation, scale > 0 ? banner / scale : banner);
    for (int player = 1; player <= 2; ++player) {
        engine::GameObject* label = mPlayerName[player - 1];
        if (!label) continue;
        NameLabelLayout l = PlayerNameLayout(player, orientation, banner);
        if (auto* text = label->GetComponent<engine::Text>()) text->alignment = l.alignment;
        if (auto* rect = label->GetComponent<engine::RectTransform>()) {
            rect->SetOffsetMin(l.offsetMin);
            rect->SetOffsetMax(l.offsetMax);
        }
    }
}

}  // namespace ui
