#pragma once

#include <string>

#include "engine/core/Math.h"
#include "ui/ScreenUtil.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace ui {

// The strip of seat chips over the game: each playing seat's name in its colour, the pieces it has
// left, a frame on the seat to move and, once the game is over, on the winner. GameUI owns it and
// refreshes it every frame from the game; only what changed is written.
class SeatStrip {
public:
    static constexpr int MAX_SEATS = 4;
    // Canvas units. Portrait: one row of chips above the banner (two rows for four seats);
    // landscape: a column of chips right of the board, in the column the framing keeps free.
    static constexpr float EDGE = 24;           // from the screen's sides and the banner
    static constexpr float GAP = 16;            // between chips
    static constexpr float CHIP_HEIGHT = 88;
    static constexpr float LANDSCAPE_TOP = 40;  // below the window's top edge
    // In a match the chat button sits in the screen's lower right corner: a portrait strip
    // leaves it this much of its width.
    static constexpr float CHAT_ROOM = 130;
    // The height the strip takes at the bottom of a portrait screen, banner not counted.
    static float PortraitBand(int seats);

    static constexpr engine::Color PLATE{0.082f, 0.102f, 0.149f, 1};
    static constexpr engine::Color TURN_FRAME{0.957f, 0.945f, 0.910f, 1};
    static constexpr engine::Color WINNER_FRAME{1.0f, 0.784f, 0.239f, 1};
    // A seat's colour as the chip's name ink: lightened as far as it must be to read on the plate.
    static engine::Color NameInk(engine::Color seat);
    // The mark beside the winner's name.
    static constexpr const char* WINNER_MARK = "★";
    // The name cut with "…" to about `chars` characters.
    static std::string Shorten(const std::string& name, int chars);

    void Bind(engine::GameObject* strip);
    void Refresh();
    void LayOut(ScreenUtil::Orientation orientation, float bannerCanvasUnits);
    engine::GameObject* Chip(int seat) const { return seat >= 1 && seat <= MAX_SEATS ? mChips[seat - 1].root : nullptr; }

private:
    struct ChipParts {
        engine::GameObject* root = nullptr;
        engine::GameObject* frame = nullptr;
        engine::Image* frameImage = nullptr;
        engine::Image* swatch = nullptr;
        engine::Text* count = nullptr;
        engine::Text* name = nullptr;
        engine::Text* status = nullptr;
    };
    void Place(ChipParts& c, float x, float y, float width);
    ChipParts mChips[MAX_SEATS];
    engine::GameObject* mStrip = nullptr;
    ScreenUtil::Orientation mOrientation = ScreenUtil::Orientation::Portrait;
    float mBanner = 0;
    int mLaidOutSeats = -1;
    bool mLaidOutForChat = false;
    int mNameChars = 12;
};

}  // namespace ui
