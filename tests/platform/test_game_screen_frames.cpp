// The game screen as rendered on every board at the common phone and desktop sizes: the turn text,
// the back button and the seat strip read against what lies behind them, and no piece hides under
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "app/AppWorld.h"
#include "app/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "platform/sdl/SoftwareFrame.h"
#include "ui/GameUI.h"
#include "ui/SeatStrip.h"

namespace {

// Splits a packed 0xRRGGBB value, as the frame's Pixel returns it, into channels of 0 to 1 with
// full alpha: 0x0080FF becomes red 0, green 128/255 = 0.502 and blue 1.
engine::Color FromRgb(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1};
}

// A piece as it lies on the screen, in pixels, with y counted upwards from the bottom edge like
// the rectangles it is tested against.
struct Disc {
    float x, y, r;
};

// Clamping the centre into the rectangle gives the rectangle's nearest point, which is the centre
// itself when that lies inside. Squared distances save a root. Merely touching does not count: a
// disc of radius 5 at (0, 0) and a rectangle whose corner is at (3, 4) give 9 + 16 = 25, which is
// not below 25.
bool Overlaps(const Disc& d, const engine::Rect& r) {
    float cx = std::clamp(d.x, r.x, r.x + r.width), cy = std::clamp(d.y, r.y, r.y + r.height);
    return (d.x - cx) * (d.x - cx) + (d.y - cy) * (d.y - cy) < d.r * d.r;
}

// The lowest contrast of `ink` against the frame's pixels on a ring just outside `r`, leaving out
// the corners that a plate rounded by `corner` pixels does not cover.
float LowestContrastAround(const platform::sdl::SoftwareFrame& frame, engine::Rect r, engine::Color ink,
                           float corner = 0) {
    // 21 is the ratio of black on white, the highest there is, so samples can only lower it. The
    // rectangle has to lie on the frame for the result to mean something, since points off the
    // frame are passed over.
    float lowest = 21;
    int h = frame.Height();
    // Takes a point with y upwards and flips it to the frame's rows, which count from the top: in
    // a frame 640 high, y = 0 reads row 639.
    auto sample = [&](float x, float y) {
        int px = static_cast<int>(x), py = h - 1 - static_cast<int>(y);
        if (px < 0 || py < 0 || px >= frame.Width() || py >= h) return;
        lowest = std::min(lowest, ui::GameUI::ContrastRatio(ink, FromRgb(frame.Pixel(px, py))));
    };
    // Limiting the corner to half of each side keeps the sampled stretch from turning negative.
    // With a width of 100 and a corner of 30, x runs from 30 to 70 within the rectangle; with a
    // corner of 60 it stays at the middle.
    float cx = std::min(corner, r.width / 2), cy = std::min(corner, r.height / 2);
    for (float t = 0; t <= 1; t += 0.05f) {
        float x = r.x + cx + t * (r.width - 2 * cx), y = r.y + cy + t * (r.height - 2 * cy);
        // The samples lie 2 pixels outside the rectangle, so callers who want the plate's own
        // pixels must shrink its box by more than that: an inset of 4 reads 2 pixels inside the
        // plate's edge, an inset of 6 reads 4 inside.
        sample(x, r.y - 2);
        sample(x, r.y + r.height + 2);
        sample(r.x - 2, y);
        sample(r.x + r.width + 2, y);
    }
    return lowest;
}

// Each side moves inwards, so width and height lose twice the amount. A box narrower than that
// comes out with a negative size; nothing here stops it.
engine::Rect Inset(engine::Rect r, float by) {
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

struct Screen {
    int width, height;
};

// A new game of the board on a headless screen of that size, 20 frames in.
void NewGame(int variant, Screen screen, std::unique_ptr<engine::World>& world) {
    app::AppOptions options;
    options.headless = true;
    options.screenWidth = screen.width;
    options.screenHeight = screen.height;
    std::string error;
    world = app::CreateAppWorld(options, {}, error);
    // An ASSERT macro returns only from the function it stands in and needs that function to be
    // void, which is why the world leaves through a reference and callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(world) << error;
    std::ostringstream out;
    app::HeadlessRunner runner(*world, 1.0f / 60, out);
    // The world runs two frames before the new game is asked for, then 20 more at 1/60 s, a third
    // of a second, before anything is measured.
    std::istringstream script("frames 2\nnewgame " + std::to_string(variant) + "\nframes 20\n");
    std::vector<app::ScriptCommand> commands;
    ASSERT_TRUE(app::ParseScript(script, commands, error)) << error;
    ASSERT_TRUE(runner.Run(commands, error)) << error;
}

}  // namespace

TEST(GameScreenFrames, TurnTextBackButtonAndSeatStripReadAndCoverNoPiece) {
    // Eight boards at five sizes make 40 rounds, each with a world of its own. The last two sizes
    // are the landscape ones that the banner and board height checks below apply to.
    const int variants[] = {1, 2, 3, 4, 5, 11, 12, 13};
    const Screen screens[] = {{360, 640}, {540, 960}, {1080, 1920}, {1280, 720}, {1920, 1080}};
    for (int variant : variants)
        for (Screen screen : screens) {
            SCOPED_TRACE("board " + std::to_string(variant) + " at " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            std::unique_ptr<engine::World> world;
            ASSERT_NO_FATAL_FAILURE(NewGame(variant, screen, world));

            // Opened before the Instance() lookups that follow. Being declared after the world, it
            // is also closed before the world is destroyed at the end of the round.
            engine::World::Scope scope(*world);
            ui::GameUI* gameUi = ui::GameUI::Instance();
            ASSERT_TRUE(gameUi && gameUi->panel);
            engine::GameObject* turn = gameUi->panel->Find("PlayerTurnText");
            engine::GameObject* back = gameUi->panel->Find("BackButton");
            ASSERT_TRUE(turn && back);
            ASSERT_FALSE(gameUi->TurnText().empty());
            engine::Rect turnBox = turn->GetComponent<engine::RectTransform>()->ScreenRect();
            engine::Rect backBox = back->GetComponent<engine::RectTransform>()->ScreenRect();

            engine::Camera* cam = world->MainCamera();
            game::Board* board = game::Board::Instance();
            ASSERT_TRUE(cam && board);
            // The orthographic size is half the height the camera shows, in world units: a size of
            // 40 on a screen 640 high gives 640 / 80 = 8 pixels a unit.
            float pixelsPerUnit = screen.height / (2 * cam->orthographicSize);
            std::vector<Disc> discs;
            // Seats count from 1, and a seat without a player is passed over.
            for (int s = 1; s <= board->PlayersCount(); ++s) {
                game::Player* player = board->GetPlayer(s);
                if (!player) continue;
                for (game::Piece* piece : player->pieces) {
                    if (!piece || !piece->Object().ActiveInHierarchy()) continue;
                    auto* sprite = piece->Object().GetComponent<engine::SpriteRenderer>();
                    // Half the sprite's width in world units, scale included; 7 units stand in for
                    // the width where the piece has no sprite renderer. A width of 7 at scale 1
                    // and 8 pixels a unit gives a radius of 28 pixels.
                    float radius = (sprite ? sprite->size.x : 7) * piece->Object().LossyScale().x / 2;
                    engine::Vector2 at = cam->WorldToScreen(piece->Object().Position());
                    Disc d{at.x, at.y, radius * pixelsPerUnit};
                    // Kept beyond this loop: the board's height in landscape and the seat chips
                    // are checked against the same discs.
                    discs.push_back(d);
                    EXPECT_FALSE(Overlaps(d, turnBox)) << "a piece under the turn text at " << at.x << "," << at.y;
                    EXPECT_FALSE(Overlaps(d, backBox)) << "a piece under the back button at " << at.x << "," << at.y;
                    // The ring that marks a move to this point stays on the screen too.
                    float ring = board->MarkReach() * pixelsPerUnit;
                    EXPECT_TRUE(d.x - ring >= 0 && d.x + ring <= screen.width && d.y - ring >= 0 &&
                                d.y + ring <= screen.height)
                        << "a piece or its move mark past the screen edge at " << at.x << "," << at.y;
                }
            }
            // Without this a board with no visible pieces would pass, because the checks in the
            // loop above would never have run.
            EXPECT_FALSE(discs.empty());
            if (screen.width > screen.height) {
                // In landscape the board keeps at least the camera set-up's size: it uses the window's
                // height, what the banner leaves of it, from its top row of pieces to its bottom one
                // (the set-up's sizes leave a margin round the largest boards).
                bool large = variant == 1 || variant == 2 || variant == 3 || variant == 11 || variant == 12;
                // A larger orthographic size draws the board smaller, so this is an upper limit:
                // 47 × 1.25 = 58.75 for the large boards and 38 × 1.25 = 47.5 for the others.
                EXPECT_LE(cam->orthographicSize, (large ? 47.0f : 38.0f) * 1.25f);
                ads::Ads* ads = ads::Ads::Instance();
                // Counts as zero when there is no ads object or its banner is hidden, so the two
                // checks below then use the whole window.
                float banner = ads && ads->IsBannerVisible() ? ads->BannerHeight() : 0;
                // Both start beyond any real position, so the first disc sets them. The radius is
                // included, which makes this the span from rim to rim.
                float low = 1e9f, high = -1e9f;
                for (const Disc& d : discs) low = std::min(low, d.y - d.r), high = std::max(high, d.y + d.r);
                // At 1280x720 without a banner the pieces must span at least 0.7 × 720 = 504
                // pixels.
                EXPECT_GE(high - low, 0.7f * (screen.height - banner)) << "the board's height on the screen";
                // As y counts from the bottom, this keeps the lowest rim above a banner that fills
                // the bottom of the window.
                EXPECT_GE(low, banner) << "a piece under the banner";
            }

            // Made in the screen's own size, so the rectangles and discs measured above address
            // its pixels directly once y is flipped.
            platform::sdl::SoftwareFrame frame(screen.width, screen.height, DOTJUMP_ASSET_DIR);
            ASSERT_TRUE(frame.Ok()) << frame.Error();
            frame.Draw(*world);
            // The turn text lies on its plate: the pixels just inside the plate's edge are what it
            // is read against, at the start and over a zoomed board alike.
            engine::Color ink = turn->GetComponent<engine::Text>()->color;
            engine::GameObject* plate = gameUi->panel->Find("TurnTextPlate");
            ASSERT_TRUE(plate);
            engine::Rect plateBox = Inset(plate->GetComponent<engine::RectTransform>()->ScreenRect(), 4);
            // 4.5 is the contrast WCAG asks for text of normal size; the other text checks here
            // use the same limit.
            EXPECT_GE(LowestContrastAround(frame, plateBox, ink), 4.5f) << "the turn text";
            // Guards the sampling itself: the inset took 8 pixels off the width, so the plate has
            // to be at least 28 wide, and a collapsed plate fails here.
            EXPECT_GE(plateBox.width, 20.0f);
            // No piece lies under a seat chip, and every chip's name reads on its plate.
            int chips = 0;
            for (int s = 1; s <= ui::SeatStrip::MAX_SEATS; ++s) {
                engine::GameObject* chip = gameUi->Strip().Chip(s);
                if (!chip || !chip->ActiveInHierarchy()) continue;
                ++chips;
                engine::Rect box = chip->GetComponent<engine::RectTransform>()->ScreenRect();
                for (const Disc& d : discs)
                    EXPECT_FALSE(Overlaps(d, box)) << "a piece under seat " << s << "'s chip at " << d.x << "," << d.y;
                // The whole chip has to be on the screen, which also keeps the pixel read from it
                // below inside the frame.
                EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= screen.width &&
                            box.y + box.height <= screen.height)
                    << "seat " << s << "'s chip past the screen edge";
                engine::Color nameInk = chip->Find("Name")->GetComponent<engine::Text>()->color;
                // Reads the plate rather than the letters by taking the middle column 3 pixels
                // above the chip's bottom edge. For a chip at y = 10 on a screen 640 high that is
                // row 640 - 1 - 13 = 626.
                int px = static_cast<int>(box.x + box.width * 0.5f), py = screen.height - 1 - static_cast<int>(box.y + 3);
                EXPECT_GE(ui::GameUI::ContrastRatio(nameInk, FromRgb(frame.Pixel(px, py))), 4.5f)
                    << "seat " << s << "'s name";
            }
            // Ties the number of visible chips to the number of players; a strip that showed none
            // would otherwise pass the loop above untested.
            EXPECT_EQ(chips, board->PlayersCount());

            // Zoomed in with the board's centre under the turn text, the plate still carries it.
            engine::Vector3 saved = cam->Object().Position();
            float savedSize = cam->orthographicSize;
            // Showing 0.3 of the height enlarges the board about 3.3 times. The size is set before
            // the world point is looked up, because the point under a given pixel depends on it.
            cam->orthographicSize = savedSize * 0.3f;
            engine::Vector2 textCentre{turnBox.x + turnBox.width / 2, turnBox.y + turnBox.height / 2};
            engine::Vector3 under = cam->ScreenToWorldPoint({textCentre.x, textCentre.y, 100});
            engine::Vector3 at = cam->Object().Position();
            // Moves the camera by the negative of the point now under the text, which brings the
            // world's origin there: with the camera at (0, 0) and (4, 30) under the text, it goes
            // to (-4, -30). Its z stays, so the depth given to the lookup has no effect here.
            cam->Object().SetPosition({at.x - under.x, at.y - under.y, at.z});
            frame.Draw(*world);
            EXPECT_GE(LowestContrastAround(frame, plateBox, ink), 4.5f) << "the turn text over a zoomed board";
            // Puts the camera back for the result check, which draws anew. The frame is not
            // redrawn yet, so the back button below is read from the picture of the zoomed board.
            cam->orthographicSize = savedSize;
            cam->Object().SetPosition(saved);
            // The back button's glyph against its own disc, just inside the disc's edge.
            engine::GameObject* glyph = back->Find("Text");
            ASSERT_TRUE(glyph);
            engine::Color glyphInk = glyph->GetComponent<engine::Text>()->color;
            // A fifth of the width in from the left at half height: 20 pixels in for a button 100
            // wide, on the disc and to the side of the glyph.
            int gx = static_cast<int>(backBox.x + backBox.width * 0.2f);
            int gy = screen.height - 1 - static_cast<int>(backBox.y + backBox.height * 0.5f);
            EXPECT_GE(ui::GameUI::ContrastRatio(glyphInk, FromRgb(frame.Pixel(gx, gy))), 4.5f) << "the back button";

            // At the end the result takes the turn text's place: its headline reads on its panel
            // and the rematch button's label on the button.
            gameUi->DisplayResult("Bartholomew wins");
            // The world takes one step between the call and the drawing, so the frame shows it
            // after an update with the result up.
            world->Step(1.0f / 60);
            frame.Draw(*world);
            engine::GameObject* result = gameUi->panel->Find("ResultPanel");
            engine::GameObject* rematch = gameUi->panel->FindPath("ResultPanel/RematchButton");
            ASSERT_TRUE(result && rematch && result->ActiveInHierarchy());
            engine::Color headline = result->Find("GameResult")->GetComponent<engine::Text>()->color;
            engine::Rect panelBox = Inset(result->GetComponent<engine::RectTransform>()->ScreenRect(), 6);
            // The radius is set in canvas units while the box is in pixels, so the canvas scale
            // converts it: 20 units at a scale of 1.5 leave 30 pixels out at each corner.
            // Otherwise the ring would read what lies behind the rounded corners.
            float corner = result->GetComponent<engine::Image>()->cornerRadius *
                           result->GetComponentInParent<engine::Canvas>()->ScaleFactor();
            EXPECT_GE(LowestContrastAround(frame, panelBox, headline, corner), 4.5f) << "the result";
            engine::Color label = rematch->Find("Text")->GetComponent<engine::Text>()->color;
            engine::Rect buttonBox = rematch->GetComponent<engine::RectTransform>()->ScreenRect();
            // 8 percent in from the left at half height, 16 pixels for a button 200 wide, to meet
            // the button's face beside the label.
            int bx = static_cast<int>(buttonBox.x + buttonBox.width * 0.08f);
            int by = screen.height - 1 - static_cast<int>(buttonBox.y + buttonBox.height * 0.5f);
            EXPECT_GE(ui::GameUI::ContrastRatio(label, FromRgb(frame.Pixel(bx, by))), 4.5f) << "the rematch button";
        }
}

// Tests the choice of ink alone, without drawing. Mid grey is the tightest case: by the WCAG
// formula white on it reaches only about 4.0 and black about 5.3, so an ink that is always light
// would fail there.
TEST(GameScreenFrames, TurnTextInkReadsOnLightAndDarkBoards) {
    struct Case {
        engine::Color background;
    };
    for (Case c : {Case{{0.37254903f, 0.8f, 0.7882353f, 1}}, Case{{0.8235294f, 0.7137255f, 0.7137255f, 1}},
                   Case{{0.7137255f, 0.8235294f, 0.78431374f, 1}}, Case{{0.113f, 0.137f, 0.2f, 1}},
                   Case{{1, 1, 1, 1}}, Case{{0, 0, 0, 1}}, Case{{0.5f, 0.5f, 0.5f, 1}}})
        EXPECT_GE(ui::GameUI::ContrastRatio(ui::GameUI::TurnTextInk(c.background), c.background), 4.5f)
            << c.background.r << "," << c.background.g << "," << c.background.b;
}

namespace {

// The selected piece's ring as a player sees it on every board in both orientations: at every side
// of the piece some pixel of the ring differs clearly from what lay there before the selection.
TEST(GameScreenFrames, TheSelectedPieceStandsOutOnEveryBoard) {
    for (int variant : {1, 2, 3, 4, 5, 11, 12, 13})
        for (Screen screen : {Screen{540, 960}, Screen{960, 540}}) {
            SCOPED_TRACE("board " + std::to_string(variant) + " at " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            std::unique_ptr<engine::World> world;
            ASSERT_NO_FATAL_FAILURE(NewGame(variant, screen, world));

            engine::World::Scope scope(*world);
            game::GameController* gc = game::GameController::Instance();
            game::Player* seat = gc ? gc->CurrentPlayer() : nullptr;
            ASSERT_NE(seat, nullptr);
            game::Piece* chosen = nullptr;
            // Takes the first active piece of the seat to move that has somewhere to go, so the
            // test does not depend on a board's layout or on which seat starts.
            for (game::Piece* p : seat->pieces)
                if (p && p->active && !seat->GetAllPossiblePositions(*p).empty()) {
                    chosen = p;
                    break;
                }
            ASSERT_NE(chosen, nullptr);
            // Two frames of one world: the first must be drawn before the piece is selected, the
            // second after the selection and a step. The camera is left alone in between, so the
            // same pixel can be compared in both.
            platform::sdl::SoftwareFrame before(screen.width, screen.height, DOTJUMP_ASSET_DIR);
            platform::sdl::SoftwareFrame after(screen.width, screen.height, DOTJUMP_ASSET_DIR);
            ASSERT_TRUE(before.Ok() && after.Ok());
            before.Draw(*world);
            gc->SelectPiece(*chosen);
            world->Step(1.0f / 60);
            after.Draw(*world);
            engine::Camera* cam = world->MainCamera();
            float pixelsPerUnit = screen.height / (2 * cam->orthographicSize);
            // The piece's diameter in pixels, so its rim lies at 0.5 d and the search below starts
            // just outside it, at 20.8 pixels for a diameter of 40.
            float d = chosen->Sprite()->size.x * chosen->Object().LossyScale().x * pixelsPerUnit;
            engine::Vector2 at = cam->WorldToScreen(chosen->Object().Position());
            for (int a = 0; a < 16; ++a) {
                float angle = 2 * engine::PI * static_cast<float>(a) / 16;
                // 1 is the ratio of two equal colours, the lowest possible. A direction in which
                // nothing changed, or whose points all fall off the screen, keeps it and fails.
                float best = 1;
                // Steps of half a pixel keep the walk outwards from jumping over a thin ring. One
                // clearly changed pixel is enough for a direction.
                for (float r = 0.52f * d; r <= game::Piece::SELECTION_REACH * d; r += 0.5f) {
                    int px = static_cast<int>(at.x + r * std::cos(angle));
                    int py = screen.height - 1 - static_cast<int>(at.y + r * std::sin(angle));
                    if (px < 0 || py < 0 || px >= screen.width || py >= screen.height) continue;
                    engine::Color now = FromRgb(after.Pixel(px, py)), was = FromRgb(before.Pixel(px, py));
                    best = std::max(best, ui::GameUI::ContrastRatio(now, was));
                }
                // 3 is the contrast WCAG asks of graphics, lower than for text. The 16 directions
                // are 22.5 degrees apart, so a gap at one side of the ring is reported with its
                // angle.
                EXPECT_GE(best, 3.0f) << "the ring at " << a * 22.5f << " degrees round the piece at " << at.x << "," << at.y;
            }
        }
}

}  // namespace
