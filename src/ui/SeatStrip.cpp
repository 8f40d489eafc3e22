/*
 * Shows one chip per playing seat with its name, colour, piece count and a frame for the turn or
 * the win. Bind has to come first, since Refresh does nothing without a strip. LayOut only records
 * the orientation and banner; the next Refresh places the chips and then fills them. That order
 * matters because placing a chip also sets how many characters a name may have. Seats count from
 * 1, mChips from 0.
 */
#include "ui/SeatStrip.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/InputField.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "ui/GameUI.h"

namespace ui {

namespace {
constexpr float MIN_CONTRAST = 4.6f;  // a little over the 4.5 floor, for the rounding of the pixels
constexpr float BOLD_ADVANCE = 0.64f;  // a bold character's mean width, of the font size, with room

template <class T>
T* Part(engine::GameObject* chip, const char* name) {
    engine::GameObject* o = chip ? chip->Find(name) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}

void SetText(engine::Text* t, const std::string& s) {
    // Writes only a changed string, so a refresh with nothing new leaves the text component alone.
    if (t && t->text != s) t->text = s;
}

// Counts code points, not bytes, so a name in any script is cut between its characters.
size_t CodePoints(const std::string& s) {
    return engine::InputField::CharacterCount(s);
}
}  // namespace

float SeatStrip::PortraitBand(int seats) {
    // Matches the rows Refresh builds in portrait: up to two seats share one row, more take two
    // with a gap between.
    int rows = seats > 2 ? 2 : 1;
    return EDGE + rows * CHIP_HEIGHT + (rows - 1) * GAP + EDGE;
}

// Moves the seat colour 15% of the remaining way to white per step until it reads well on the
// plate. A channel at 0 goes to 0.15, then 0.2775. The cap of 20 steps guarantees an end, by which
// time under 4% of the original distance to white is left.
engine::Color SeatStrip::NameInk(engine::Color seat) {
    engine::Color c{seat.r, seat.g, seat.b, 1};
    for (int i = 0; i < 20 && GameUI::ContrastRatio(c, PLATE) < MIN_CONTRAST; ++i)
        c = engine::Color::Lerp(c, {1, 1, 1, 1}, 0.15f);
    return c;
}

std::string SeatStrip::Shorten(const std::string& name, int chars) {
    // A limit below 2 leaves no room for a character and the ellipsis, so the name is returned
    // whole.
    if (chars < 2 || CodePoints(name) <= static_cast<size_t>(chars)) return name;
    std::string out;
    int kept = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // In UTF-8, continuation bytes have the form 10xxxxxx, so only the first byte of a
        // character is counted. With a limit of 10, a name of 12 characters keeps 9 and gets the
        // ellipsis as its tenth.
        if ((name[i] & 0xC0) != 0x80 && ++kept > chars - 1) break;
        out += name[i];
    }
    return out + "…";
}

// Looks the parts up once and keeps plain pointers, so it has to be called again if the strip's
// objects are replaced. Missing parts stay null and are skipped later.
void SeatStrip::Bind(engine::GameObject* strip) {
    mStrip = strip;
    for (int s = 1; s <= MAX_SEATS; ++s) {
        ChipParts& c = mChips[s - 1];
        c.root = strip ? strip->Find("Seat" + std::to_string(s)) : nullptr;
        c.frame = c.root ? c.root->Find("Frame") : nullptr;
        c.frameImage = Part<engine::Image>(c.root, "Frame");
        c.swatch = Part<engine::Image>(c.root, "Swatch");
        c.count = c.root ? Part<engine::Text>(c.root->Find("Swatch"), "Count") : nullptr;
        c.name = Part<engine::Text>(c.root, "Name");
        c.status = Part<engine::Text>(c.root, "Status");
    }
}

// The caller must have checked c.root, which is used here without a test.
void SeatStrip::Place(ChipParts& c, float x, float y, float width) {
    auto* rect = c.root->GetComponent<engine::RectTransform>();
    if (!rect) return;
    rect->anchoredPosition = {x, y};
    rect->sizeDelta = {width, CHIP_HEIGHT};
    auto* name = c.name ? c.name->Object().GetComponent<engine::RectTransform>() : nullptr;
    if (!name) return;
    // The name is stretched inside the chip, so its width is the chip's less both insets; the
    // right one is a negative offset, hence the plus.
    float nameWidth = width - name->OffsetMin().x + name->OffsetMax().x;
    // A width of 200 at font size 30 gives 200 / 19.2, cut to 10 characters. At least 3 are
    // allowed, however narrow the chip.
    mNameChars = std::max(3, static_cast<int>(nameWidth / (BOLD_ADVANCE * static_cast<float>(c.name->fontSize))));
}

void SeatStrip::LayOut(ScreenUtil::Orientation orientation, float bannerCanvasUnits) {
    mOrientation = orientation;
    mBanner = bannerCanvasUnits;
    // No seat count equals -1, so the next Refresh is sure to place the chips.
    mLaidOutSeats = -1;  // placed at the next refresh, when the seats are known
}

void SeatStrip::Refresh() {
    game::GameController* gc = game::GameController::Instance();
    game::Board* board = game::Board::Instance();
    if (!mStrip || !gc || !board) return;
    // The limit keeps the seat numbers within playing and mChips.
    int seats = std::min(board->PlayersCount(), MAX_SEATS);
    int playing[MAX_SEATS] = {};
    int shown = 0;
    // Collects the playing seats without gaps: if seats 1 and 3 play, they take places 0 and 1.
    for (int s = 1; s <= seats; ++s)
        if (game::Player* p = board->GetPlayer(s); p && p->isPlaying()) playing[shown++] = s;

    bool landscape = mOrientation == ScreenUtil::Orientation::Landscape;
    // Only a portrait network game gives up part of the strip's width, CHAT_ROOM, so a change of
    // this flag also calls for a new placement.
    bool chat = !landscape && gc->gameType == game::GameType::Multiplayer;
    if (shown != mLaidOutSeats || chat != mLaidOutForChat) {
        mLaidOutSeats = shown;
        mLaidOutForChat = chat;
        auto* stripRect = mStrip->GetComponent<engine::RectTransform>();
        float canvasWidth = stripRect ? stripRect->CanvasRect().width : 1080;
        if (chat) canvasWidth -= CHAT_ROOM;
        for (int i = 0; i < shown; ++i) {
            ChipParts& c = mChips[playing[i] - 1];
            if (!c.root) continue;
            auto* rect = c.root->GetComponent<engine::RectTransform>();
            if (!rect) continue;
            if (landscape) {
                // Anchored at the top right, so the offsets below are negative: left from the edge
                // and down from the top.
                rect->anchorMin = rect->anchorMax = rect->pivot = {1, 1};
                float side = GameUI::LANDSCAPE_COLUMN_TURN_TEXT.anchoredPosition.x;
                Place(c, -side, -(LANDSCAPE_TOP + i * (CHIP_HEIGHT + GAP)), GameUI::LANDSCAPE_COLUMN_WIDTH - 2 * side);
            } else {
                rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
                // Two seats side by side; four in two rows of two, the first row on top.
                int columns = 2, rows = shown > 2 ? 2 : 1;
                int row = i / columns, column = i % columns;
                float width = (canvasWidth - 2 * EDGE - (columns - 1) * GAP) / columns;
                // Measured upwards from the bottom, hence the reversed row. With four seats, place
                // 0 is in row 0 and sits one chip and a gap above the lowest line; place 3 is in
                // row 1, on that line just above the banner.
                float y = mBanner + EDGE + (rows - 1 - row) * (CHIP_HEIGHT + GAP);
                Place(c, EDGE + column * (width + GAP), y, width);
            }
        }
    }

    bool ended = gc->gameState == game::GameState::Ended;
    // While the game goes on this is 0, which matches no seat, so neither the winner's mark nor
    // its frame appears.
    int winner = ended ? gc->WinnerSeat() : 0;
    // Goes over all the chips, not just the seats in use, so that those of absent or inactive
    // seats are hidden.
    for (int s = 1; s <= MAX_SEATS; ++s) {
        ChipParts& c = mChips[s - 1];
        if (!c.root) continue;
        game::Player* p = s <= seats ? board->GetPlayer(s) : nullptr;
        bool on = p && p->isPlaying();
        if (c.root->ActiveSelf() != on) c.root->SetActive(on);
        if (!on) continue;
        SetText(c.name, Shorten(p->playerName.empty() ? "Player " + std::to_string(s) : p->playerName, mNameChars));
        if (c.name) c.name->color = NameInk(p->color);
        if (c.swatch) c.swatch->color = {p->color.r, p->color.g, p->color.b, 1};
        // A finished player shows 0 without the pieces being counted.
        SetText(c.count, std::to_string(p->hasFinished ? 0 : p->remainingPiecesCount()));
        // Black or white, whichever reads better: one of them always reaches 4.58:1 on any colour.
        if (c.count)
            c.count->color = GameUI::ContrastRatio({0, 0, 0, 1}, p->color) >= GameUI::ContrastRatio({1, 1, 1, 1}, p->color)
                                 ? engine::Color{0, 0, 0, 1}
                                 : engine::Color{1, 1, 1, 1};
        SetText(c.status, s == winner ? WINNER_MARK : "");
        bool toMove = !ended && gc->gameState == game::GameState::Running && s == gc->currentPlayerId;
        // One frame serves both meanings, and its colour tells them apart. After the end toMove is
        // false, so only the winner's chip can be framed.
        bool framed = toMove || s == winner;
        if (c.frame && c.frame->ActiveSelf() != framed) c.frame->SetActive(framed);
        if (c.frameImage) c.frameImage->color = s == winner ? WINNER_FRAME : TURN_FRAME;
    }
}

}  // namespace ui
