// The way from the main menu into a game on the real scene: the variant screen, the seat setup with
// its stored choices, the seat colour picker's rows, the rule panel's stored options and the free
// colour picker's sampling and cancel.
#include <gtest/gtest.h>

#include <functional>

#include "ads/Ads.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/io/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameFixture.h"
#include "game/Palette.h"
#include "services/EventHandler.h"
#include "services/Prefs.h"
#include "ui/ColorPicker.h"
#include "ui/GameRulesUI.h"
#include "ui/GameSetupUI.h"
#include "ui/GameVariantUI.h"
#include "ui/MainMenuUI.h"
#include "ui/MultiplayerColorPicker.h"
#include "ui/Toast.h"
#include "ui/UIController.h"

namespace {

using ui::GameSetupUI;

// Adds to GameFixture what these tests need to work the screens by path: lookup below the canvas,
// clicks through the event system, access to stored values and the names of the seat rows.
struct Menus : GameFixture {
    engine::GameObject* Ui(const std::string& path) {
        // Paths start below the canvas, the first child of the UIController's object. One test
        // below starts from the world's root instead and has to write UI/Canvas in front.
        engine::GameObject* canvas = world->GetInstance<ui::UIController>()->Object().Child(0);
        engine::GameObject* o = canvas->FindPath(path);
        // An ASSERT cannot be used in a function that returns a value, so a wrong path is reported
        // and null is still returned. At passes that null on to its caller.
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    template <class T>
    T* At(const std::string& path) {
        engine::GameObject* o = Ui(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // A press and release at the centre of an interface element, through the event system.
    void Click(const std::string& path) {
        engine::GameObject* o = Ui(path);
        // Without this check, a press at the place of a hidden element would go to whatever is
        // shown there. The ASSERT leaves Click alone, so the calling test carries on after the
        // failure.
        ASSERT_TRUE(o && o->ActiveInHierarchy()) << path << " is not shown";
        // The centre is taken once, before the press, so that press and release share one point
        // even if the element moves in between.
        engine::Vector2 c = o->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        world->GetInput().QueueMouseButton(0, true, c);
        // Press and release are processed in separate frames, as a real click would be.
        Frames(1);
        world->GetInput().QueueMouseButton(0, false, c);
        Frames(1);
    }
    void Store(const std::string& key, int v) {
        auto s = Scope();
        services::Prefs::Save(key, v);
    }
    int Stored(const std::string& key, int def) {
        auto s = Scope();
        // `def` comes back when the key is absent, so a caller should pass something other than
        // the value it expects. One check below passes 1 to prove that a 0 was written.
        return services::Prefs::Load(key, def);
    }
    void OpenSetup(int variant) {
        // Expects the main menu to be showing in portrait. Tests that come back through the
        // variant screen, or that turn the device, click the variant themselves.
        Click("MainMenuPanel/Menu/Singleplayer");
        Click(std::string("GameVariantsPanel/Main/VariantsPortrait/Variant") + std::to_string(variant));
    }
    // The boards with two and four seats have separate groups of rows: Row(4, 3) gives
    // GameSetupPanel/Players4/Player3.
    std::string Row(int seats, int n) { return "GameSetupPanel/Players" + std::to_string(seats) + "/Player" + std::to_string(n); }
    // A switch counts as shown when its parents are active too, so asking with the wrong number of
    // seats gives false even if the switch itself is on.
    bool ToggleShown(int seats, int n) { return Ui(Row(seats, n) + "/AIToggle")->ActiveInHierarchy(); }
    std::string Name(int seats, int n) { return At<engine::InputField>(Row(seats, n) + "/NameInputField")->Text(); }
    ui::MultiplayerColorPicker* SeatPicker() { return world->GetInstance<ui::MultiplayerColorPicker>(); }
    ui::ColorPicker* FreePicker() { return world->GetInstance<ui::ColorPicker>(); }
};

TEST_F(Menus, NothingStoredGivesPersonSeatsWithDefaultColoursAndPlayStartsThatGame) {
    OpenSetup(1);
    EXPECT_EQ(world->GetInstance<ui::UIController>()->ActivePanel()->Name(), "GameSetupPanel");
    EXPECT_EQ(At<engine::Text>("GameSetupPanel/Header")->text, "Classic 2P");
    for (int n = 1; n <= 2; ++n) {
        EXPECT_FALSE(Seat(n)->isAI);
        EXPECT_EQ(Name(2, n), "Player");
        EXPECT_EQ(Seat(n)->colorIndex, game::GameController::GetPlayerDefaultColorIndex(n));
        EXPECT_TRUE(ToggleShown(2, n));
    }
    // An emptied name field goes to the game as an empty name.
    {
        auto s = Scope();
        // The field is emptied directly, without keyboard input. Seat 2 must then start with an
        // empty name and not fall back to the "Player" that the field offered.
        At<engine::InputField>(Row(2, 2) + "/NameInputField")->SetText("");
    }
    Click("GameSetupPanel/PlayButton");
    EXPECT_EQ(gc->gameState, game::GameState::Running);
    EXPECT_EQ(Seat(1)->playerName, "Player");
    EXPECT_EQ(Seat(2)->playerName, "");
    // With nothing stored the rules are turn order 1, several captures allowed and no forfeiture.
    // The tests further down change these from the rule panel.
    EXPECT_EQ(gc->PlayersTurnAlternation, 1);
    EXPECT_TRUE(gc->MultiplePieceCaptureAllowed);
    EXPECT_FALSE(gc->PassingPiecesCaptureForfeiture);
}

// However the seats are switched, one person seat stays, and its switch is hidden.
TEST_F(Menus, TheLastPersonSeatKeepsItsSwitchHidden) {
    for (int seats : {2, 4}) {
        SCOPED_TRACE(seats);
        OpenSetup(seats == 2 ? 2 : 12);
        // Every seat but the last is given to the computer: seat 1 on the two-seat board, seats 1
        // to 3 on the four-seat one. The last is then the one person left, so its switch has to
        // disappear.
        for (int n = 1; n < seats; ++n) Click(Row(seats, n) + "/AIToggle");
        for (int n = 1; n < seats; ++n) {
            EXPECT_TRUE(Seat(n)->isAI);
            EXPECT_TRUE(ToggleShown(seats, n)) << "a computer seat's switch stays";
            EXPECT_NE(Name(seats, n), "Player");
        }
        EXPECT_FALSE(Seat(seats)->isAI);
        EXPECT_FALSE(ToggleShown(seats, seats));
        EXPECT_EQ(Name(seats, seats), "Player");
        // One computer seat back to a person: every person seat can be switched again.
        Click(Row(seats, 1) + "/AIToggle");
        EXPECT_FALSE(Seat(1)->isAI);
        EXPECT_EQ(Name(seats, 1), "Player");
        EXPECT_TRUE(ToggleShown(seats, 1));
        EXPECT_TRUE(ToggleShown(seats, seats));
        // Two steps back lead through the variant screen to the main menu, where OpenSetup of the
        // next round begins.
        Click("GameSetupPanel/BackButton");
        Click("GameVariantsPanel/BackButton");
    }
}

// The store's flags for both seats of a two-seat board: the last seat stays a person.
TEST_F(Menus, StoredFlagsForEverySeatLeaveTheLastOneAPersonAndAreKept) {
    // The flags are stored before the screen opens, as that is when it reads them. Switching the
    // seats by hand could not produce this state, because the last person's switch is hidden.
    Store(GameSetupUI::AiKey(2, 1), 1);
    Store(GameSetupUI::AiKey(2, 2), 1);
    OpenSetup(1);
    EXPECT_TRUE(Seat(1)->isAI);
    EXPECT_FALSE(Seat(2)->isAI);
    EXPECT_FALSE(ToggleShown(2, 2));
    EXPECT_EQ(Stored(GameSetupUI::AiKey(2, 2), 0), 1) << "opening the screen does not rewrite the store";
}

TEST_F(Menus, TwoAndFourSeatFlagsAreApartWhileColoursAreShared) {
    OpenSetup(1);
    Click(Row(2, 2) + "/AIToggle");
    Click(Row(2, 1) + "/Color");
    Click("MultiplayerColorPickerPanel/ColorGroup/Color5");
    Click("MultiplayerColorPickerPanel/ConfirmButton");
    EXPECT_EQ(Seat(1)->colorIndex, 5);
    EXPECT_EQ(Stored(GameSetupUI::AiKey(2, 2), 0), 1);
    Click("GameSetupPanel/BackButton");
    // The variant is clicked directly, since the back button has led to the variant screen and not
    // to the main menu that OpenSetup needs.
    Click("GameVariantsPanel/Main/VariantsPortrait/Variant13");
    // Seat 2 was made a computer seat on the two-seat board. All four seats being persons here
    // shows that this flag was not carried over.
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(Seat(n)->isAI) << n;
    EXPECT_EQ(Seat(1)->colorIndex, 5) << "seat 1's colour is the same on every board";
    EXPECT_EQ(Seat(2)->colorIndex, 22);
    Click(Row(4, 3) + "/AIToggle");
    EXPECT_EQ(Stored(GameSetupUI::AiKey(4, 3), 0), 1);
    // The same seat number has a key for each number of seats, so the write for four seats must
    // leave the two-seat key at its default.
    EXPECT_EQ(Stored(GameSetupUI::AiKey(2, 3), 0), 0);
}

TEST_F(Menus, ASeatsColourChoiceRefusesTheOtherSeatsRows) {
    OpenSetup(11);
    Click(Row(4, 2) + "/Color");
    ui::MultiplayerColorPicker* p = SeatPicker();
    EXPECT_TRUE(p->IsOpen());
    // Seats 1, 3 and 4 hold 16, 9 and 3: rows 2, 1 and 0.
    EXPECT_EQ(p->DisabledRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(p->selectedIndex(), 22);
    // No seat holds colour 17 itself. It is refused because whole rows are blocked, not just the
    // colours the other seats have taken.
    EXPECT_FALSE(At<engine::Toggle>("MultiplayerColorPickerPanel/ColorGroup/Color17")->IsInteractable());
    Click("MultiplayerColorPickerPanel/ColorGroup/Color17");
    EXPECT_EQ(p->selectedIndex(), 22) << "a refused colour cannot be taken";
    Click("MultiplayerColorPickerPanel/ColorGroup/Color33");
    Click("MultiplayerColorPickerPanel/ConfirmButton");
    EXPECT_FALSE(p->IsOpen());
    EXPECT_EQ(Seat(2)->colorIndex, 33);
    // The key takes a seat number but no number of seats, which is why the colour is shared
    // between the boards while the computer flags are not.
    EXPECT_EQ(Stored(GameSetupUI::ColorKey(2), 0), 33);
    engine::Color swatch = At<engine::Image>(Row(4, 2) + "/Color/Swatch")->color;
    engine::Color palette = game::PaletteColor(33);
    EXPECT_FLOAT_EQ(swatch.r, palette.r);
    EXPECT_FLOAT_EQ(swatch.b, palette.b);
}

TEST_F(Menus, SeatPickerConfirmAndCancelReportTheRightIndex) {
    ui::MultiplayerColorPicker* p = SeatPicker();
    int reported = 0;
    engine::Color color;
    auto listen = [&](int i, engine::Color c) {
        reported = i;
        color = c;
    };
    {
        auto s = Scope();
        // Rows may still be disabled from an earlier use of this picker. They are all enabled
        // first so that index 16 can be selected.
        p->EnableAllRows();
        p->SetSelectedIndex(16);
        p->Show(16, listen);
    }
    Frames(1);
    Click("MultiplayerColorPickerPanel/ConfirmButton");
    EXPECT_EQ(reported, 16);
    EXPECT_FLOAT_EQ(color.g, p->GetColorOnIndex(16).g);
    {
        auto s = Scope();
        p->SetSelectedIndex(16);
        p->Show(16, listen);
    }
    Frames(1);
    // The choice moves to 18 before the cancel, so the picker really has something to undo:
    // afterwards both the report and the selection are 16.
    Click("MultiplayerColorPickerPanel/ColorGroup/Color18");
    EXPECT_EQ(p->selectedIndex(), 18);
    Click("MultiplayerColorPickerPanel/CancelButton");
    EXPECT_EQ(reported, 16);
    EXPECT_EQ(p->selectedIndex(), 16);
    EXPECT_FALSE(Ui("MultiplayerColorPickerPanel")->ActiveSelf());
}

TEST_F(Menus, DisablingTheRowOfTheChoiceMovesItToTheFirstUsableRow) {
    // Each case disables some rows while the choice is in row 2 and then row 2 itself. With row 0
    // off the choice goes to row 1 and index 9, with 0 and 1 off to row 3 and index 21. With none
    // left it ends at index 3, as for row 0.
    struct Case {
        std::vector<int> disabledFirst;
        int expected;
    };
    // With the current choice 16 (row 2) disabled last.
    const Case cases[] = {{{}, 3}, {{0}, 9}, {{0, 1}, 21}, {{0, 1, 3, 4, 5}, 3}};
    ui::MultiplayerColorPicker* p = SeatPicker();
    auto s = Scope();
    for (const Case& c : cases) {
        // The picker is shared by all cases, so the rows disabled in one are enabled again before
        // the next.
        p->EnableAllRows();
        p->SetSelectedIndex(16);
        for (int r : c.disabledFirst) p->DisableRow(r);
        EXPECT_EQ(p->selectedIndex(), 16) << "a row without the choice leaves it";
        p->DisableRow(2);
        EXPECT_EQ(p->selectedIndex(), c.expected);
        EXPECT_TRUE(world->Root().FindPath("UI/Canvas/MultiplayerColorPickerPanel/ColorGroup/Color" +
                                           std::to_string(c.expected))
                        ->GetComponent<engine::Toggle>()
                        ->IsOn());
    }
    // This relies on the last case having left rows 0 to 5 disabled. A new case added after it
    // would change what is checked here.
    EXPECT_EQ(p->GetAvailableRow(), 0) << "no usable row at all reads as row 0";
}

TEST_F(Menus, AStoredTurnOrderPlaysOnlyOnFourSeatBoardsAndStaysStored) {
    Store(ui::GameRulesUI::PREF_ALTERNATION, 3);
    OpenSetup(11);
    // Variant 11 has four seats, so the stored 3 applies. On the two-seat variant 1 below, the
    // game plays 1 while the store keeps its 3 for the next four-seat board.
    EXPECT_EQ(gc->PlayersTurnAlternation, 3);
    Click("GameSetupPanel/BackButton");
    Click("GameVariantsPanel/Main/VariantsPortrait/Variant1");
    EXPECT_EQ(gc->PlayersTurnAlternation, 1);
    Click("GameSetupPanel/RulesButton");
    EXPECT_FALSE(Ui("GameRulesPanel/ScrollView/Viewport/Content/PlayersTurnAlternation")->ActiveSelf());
    Click("GameRulesPanel/BackButton");
    // Closing the rule panel applies the stored options again, so the limit for two-seat boards
    // has to hold at this point as well.
    EXPECT_EQ(gc->PlayersTurnAlternation, 1);
    EXPECT_EQ(Stored(ui::GameRulesUI::PREF_ALTERNATION, 0), 3);
    // A stored mode that no toggle stands for plays as mode 1.
    Store(ui::GameRulesUI::PREF_ALTERNATION, 9);
    // The value is stored while the setup screen is open. Leaving it and choosing a variant again
    // makes the game read the new number.
    Click("GameSetupPanel/BackButton");
    Click("GameVariantsPanel/Main/VariantsPortrait/Variant12");
    EXPECT_EQ(gc->PlayersTurnAlternation, 1);
}

TEST_F(Menus, RuleTogglesApplyWhenThePanelCloses) {
    OpenSetup(12);
    Click("GameSetupPanel/RulesButton");
    EXPECT_TRUE(Ui("GameSetupPanel")->ActiveSelf()) << "the rule panel lies over the setup";
    // The three options sit in the panel's scrolling list. Each click writes to the store, and the
    // game reads it when the panel closes.
    const std::string content = "GameRulesPanel/ScrollView/Viewport/Content/";
    Click(content + "PlayersTurnAlternation/Toggle2");
    Click(content + "MultiplePieceCapture");
    Click(content + "PassingPiecesCapture");
    EXPECT_EQ(gc->PlayersTurnAlternation, 1) << "the toggles only store";
    // Back closes the rule panel only.
    world->GetInput().QueueEscape();
    Frames(1);
    EXPECT_FALSE(Ui("GameRulesPanel")->ActiveSelf());
    EXPECT_TRUE(Ui("GameSetupPanel")->ActiveSelf());
    EXPECT_EQ(gc->PlayersTurnAlternation, 2);
    EXPECT_FALSE(gc->MultiplePieceCaptureAllowed);
    EXPECT_TRUE(gc->PassingPiecesCaptureForfeiture);
    EXPECT_EQ(Stored(ui::GameRulesUI::PREF_MULTIPLE_CAPTURE, 1), 0);
}

TEST_F(Menus, TurningTheDeviceSwapsTheVariantGridsAndLeavesTheHeader) {
    Click("MainMenuPanel/Menu/Singleplayer");
    EXPECT_TRUE(Ui("GameVariantsPanel/Main/VariantsPortrait")->ActiveSelf());
    EXPECT_FALSE(Ui("GameVariantsPanel/Main/VariantsLandscape")->ActiveSelf());
    auto* header = At<engine::RectTransform>("GameVariantsPanel/Main/Header");
    EXPECT_FLOAT_EQ(header->anchoredPosition.y, -100);
    world->SetScreen({1920, 1080, 420});
    // The turn is given half a second to take effect before the grids are checked.
    Seconds(0.5);
    EXPECT_FALSE(Ui("GameVariantsPanel/Main/VariantsPortrait")->ActiveSelf());
    EXPECT_TRUE(Ui("GameVariantsPanel/Main/VariantsLandscape")->ActiveSelf());
    EXPECT_FLOAT_EQ(header->anchoredPosition.y, -100);
    // OpenSetup cannot be used here, as it clicks in the portrait grid, which is now hidden.
    Click("GameVariantsPanel/Main/VariantsLandscape/Variant12");
    EXPECT_EQ(board->PlayersCount(), 4);
    EXPECT_TRUE(Ui("GameSetupPanel/Players4")->ActiveSelf());
    EXPECT_FALSE(Ui("GameSetupPanel/Players2")->ActiveSelf());
    // Four seats in landscape: the lower rows as the layout says.
    EXPECT_FLOAT_EQ(At<engine::RectTransform>(Row(4, 3))->anchoredPosition.y, -350);
    EXPECT_FLOAT_EQ(At<engine::RectTransform>(Row(4, 4))->anchoredPosition.x, 300);
}

// Opens the free colour picker above the rule panel and turns offsets within its colour picture
// into screen points, so the tests can press at known places.
struct FreePickerTest : Menus {
    // Minus one is no valid colour component, so an untouched value shows that the picker has not
    // reported anything.
    engine::Color reported{-1, -1, -1, -1};
    engine::RectTransform* Hsv() { return At<engine::RectTransform>("ColorPickerPanel/HSVImage"); }
    // Opens the picker over the rule panel; `before` runs just before it opens.
    void Open(bool background, engine::Color start, const std::function<void()>& before = {}) {
        OpenSetup(1);
        Click("GameSetupPanel/RulesButton");
        // Runs after the panels are open and just ahead of Show, which lets a test have a finger
        // already on the screen when the picker appears.
        if (before) before();
        {
            auto s = Scope();
            // With `background` true the picker previews on the camera's background colour, which
            // the drag test below reads.
            FreePicker()->Show(start, background, [this](engine::Color c) { reported = c; });
        }
        Frames(1);  // the frame of the opening tap takes no input
    }
    // A screen point at canvas offset (u, v) from the picture's bottom-left corner.
    engine::Vector2 Point(float u, float v) {
        engine::Rect r = Hsv()->ScreenRect();
        float s = world->GetInstance<ui::UIController>()->canvasScaler();
        // Half the scaled size is taken from the centre to reach the bottom-left corner, then the
        // scaled offset is added. For instance, with the centre at x 540, a width of 400 units and
        // a scale of 2, the corner is at 140 and u = 100 gives 340.
        return {r.Center().x - Hsv()->sizeDelta.x * s * 0.5f + u * s, r.Center().y - Hsv()->sizeDelta.y * s * 0.5f + v * s};
    }
};

TEST_F(FreePickerTest, SamplesOnePixelPerCanvasUnitFromTheBottomLeftEdgeOnly) {
    Open(true, {0, 0, 0, 1});
    ui::ColorPicker* p = FreePicker();
    const engine::Texture& t = *At<engine::Image>("ColorPickerPanel/HSVImage")->texture;
    float w = Hsv()->sizeDelta.x, h = Hsv()->sizeDelta.y;
    // The texture has as many pixels as the picture has canvas units. The expected pixel numbers
    // in the table depend on this, so the test stops if it does not hold.
    ASSERT_EQ(t.width, static_cast<int>(w));
    ASSERT_EQ(t.height, static_cast<int>(h));
    auto s = Scope();
    struct Case {
        float u, v;
        bool hit;
        int x, y;
    };
    // Valid pixels run from 0 to w - 1 and h - 1, so w and h themselves miss. Offsets are rounded
    // first: -0.6 becomes -1 and w - 0.4 becomes w, both outside. Halves go to the even number, so
    // 2.5 gives 2 and 3.5 gives 4.
    const Case cases[] = {{0, 0, true, 0, 0},           {0, 100, true, 0, 100},     {100, 0, true, 100, 0},
                          {w, 10, false, 0, 0},         {10, h, false, 0, 0},       {-0.6f, 5, false, 0, 0},
                          {w - 0.4f, 5, false, 0, 0},   {w - 1, h - 1, true, static_cast<int>(w) - 1, static_cast<int>(h) - 1},
                          {2.5f, 3.5f, true, 2, 4}};
    for (const Case& c : cases) {
        engine::Color out;
        bool hit = p->GetColor(Point(c.u, c.v), out);
        EXPECT_EQ(hit, c.hit) << c.u << "," << c.v << " of " << w << " x " << h;
        // A pixel is compared just when there should be a hit and there was one. For a miss the x
        // and y in the table are fillers.
        if (hit && c.hit) {
            engine::Color want = t.GetPixel(c.x, c.y);
            EXPECT_FLOAT_EQ(out.r, want.r) << c.u << "," << c.v;
            EXPECT_FLOAT_EQ(out.g, want.g);
            EXPECT_FLOAT_EQ(out.b, want.b);
        }
    }
}

TEST_F(FreePickerTest, ADragPreviewsLiveAndCancelReturnsTheStartColour) {
    engine::Color start{0.2f, 0.3f, 0.4f, 1};
    Open(true, start);
    // The picker hides both panels below it while it is open. The end of the test checks that the
    // cancel brings them back.
    EXPECT_FALSE(Ui("GameSetupPanel")->ActiveSelf());
    EXPECT_FALSE(Ui("GameRulesPanel")->ActiveSelf());
    engine::Camera* cam = world->MainCamera();
    // A copy of the colour, so that it still holds the earlier value when the preview changes the
    // camera.
    engine::Color before = cam->backgroundColor;
    // A press outside the picture, then a drag onto it: colours are taken once the pointer is over it.
    engine::Vector2 outside = Point(-50, 50), inside = Point(200, 100);
    world->GetInput().QueueMouseButton(0, true, outside);
    Frames(1);
    EXPECT_FLOAT_EQ(cam->backgroundColor.r, before.r);
    EXPECT_FLOAT_EQ(FreePicker()->CurrentColor().r, 0.2f);
    // The button is still held from the press outside, so this move is the drag that brings the
    // pointer onto the picture.
    world->GetInput().QueueMouseMove(inside);
    Frames(1);
    engine::Color picked = FreePicker()->CurrentColor();
    EXPECT_NE(picked.r, 0.2f);
    EXPECT_FLOAT_EQ(cam->backgroundColor.g, picked.g);
    world->GetInput().QueueMouseButton(0, false, inside);
    Frames(1);
    Click("ColorPickerPanel/CancelButton");
    // Cancel does not just close the picker. It reports the colour it was opened with and also
    // puts that colour on the camera, hence the 0.3 of `start` and not the value in `before`.
    EXPECT_FLOAT_EQ(reported.r, 0.2f);
    EXPECT_FLOAT_EQ(reported.b, 0.4f);
    EXPECT_FLOAT_EQ(cam->backgroundColor.g, 0.3f);
    EXPECT_TRUE(Ui("GameSetupPanel")->ActiveSelf());
    EXPECT_TRUE(Ui("GameRulesPanel")->ActiveSelf());
}

TEST_F(FreePickerTest, AFingerDownBeforeOpeningIsIgnoredUntilANewTouch) {
    Open(false, {1, 1, 1, 1}, [this] {
        // The finger goes down through the hook of Open and gets a frame of its own, so it is
        // already held when the picker opens.
        world->GetInput().QueueTouch(0, {10, 10});
        Frames(1);
    });
    Frames(1);
    // The same touch number without an end in between is a movement of the old finger and not a
    // new touch. The picker has to leave its white start colour alone.
    world->GetInput().QueueTouch(0, Point(30, 40));
    Frames(2);
    EXPECT_FLOAT_EQ(FreePicker()->CurrentColor().g, 1) << "the old finger moved over the picture";
    world->GetInput().QueueTouchEnd(0, Point(30, 40));
    Frames(1);
    // A different touch number after the old finger has been lifted starts a fresh touch, at the
    // very point that was ignored before.
    world->GetInput().QueueTouch(1, Point(30, 40));
    Frames(1);
    engine::Color under;
    {
        auto s = Scope();
        ASSERT_TRUE(FreePicker()->GetColor(Point(30, 40), under));
    }
    // The start colour has a green of 1. If the picture were nearly as bright here, the last check
    // would pass without anything having been picked.
    ASSERT_LT(under.g, 0.9f);
    EXPECT_FLOAT_EQ(FreePicker()->CurrentColor().g, under.g) << "a new touch picks";
}

TEST_F(Menus, ChosenColoursComeBackAtEveryGameStartAndBackCancelsAPicker) {
    OpenSetup(1);
    Click("GameSetupPanel/RulesButton");
    Click("GameRulesPanel/ScrollView/Viewport/Content/LineColor");
    EXPECT_TRUE(FreePicker()->IsOpen());
    Frames(1);  // the frame after the opening tap takes no input
    {
        auto s = Scope();
        world->GetInput().QueueMouseButton(0, true, At<engine::RectTransform>("ColorPickerPanel/HSVImage")->ScreenRect().Center());
    }
    Frames(1);
    world->GetInput().QueueMouseButton(0, false, {0, 0});
    Frames(1);
    Click("ColorPickerPanel/ConfirmButton");
    // Read after the picker has closed, since it keeps its last colour. It is copied because
    // opening the picker for the background below would replace it.
    engine::Color chosen = FreePicker()->CurrentColor();
    {
        auto s = Scope();
        EXPECT_TRUE(world->Prefs().HasKey("line_color_r"));
        EXPECT_FALSE(world->Prefs().HasKey("background_color_r")) << "only a choice writes colours";
    }
    // Back while a picker is open cancels it and shows the panels below again.
    Click("GameRulesPanel/ScrollView/Viewport/Content/BackgroundColor");
    world->GetInput().QueueEscape();
    Frames(1);
    EXPECT_FALSE(FreePicker()->IsOpen());
    EXPECT_TRUE(Ui("GameRulesPanel")->ActiveSelf());
    Click("GameRulesPanel/BackButton");
    {
        auto s = Scope();
        // The lines are painted black behind the game's back, so the chosen colour seen later can
        // only come from being applied again at the start of the game.
        board->SetLineColor({0, 0, 0, 1});
    }
    Click("GameSetupPanel/PlayButton");
    // The lines carry the chosen colour again after the game's camera set-up. of the board carries the chosen colour after the game's camera set-up.
    auto* lines = board->ActiveBoard()->Find("Lines");
    ASSERT_NE(lines, nullptr);
    auto* sprite = lines->Child(0)->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->color.r, chosen.r);
    EXPECT_FLOAT_EQ(sprite->color.g, chosen.g);
}

}  // namespace

namespace {

// The banner in canvas units lifts the lower four-seat rows, half of it the play button, and the
// rule list and (in landscape only) the variant screen's strip end above it.
TEST_F(Menus, AVisibleBannerLiftsWhatWouldLieUnderIt) {
    world->SetScreen({960, 540, 420});
    Seconds(0.5);
    Click("MainMenuPanel/Menu/Singleplayer");
    {
        auto s = Scope();
        // The banner height is passed in pixels. The layout checks use canvas units, so the same
        // height is divided by the scale below: at a scale of 0.5, 84 pixels would be 168 units.
        world->GetInstance<ads::Ads>()->SetBannerState(true, false, 84);
        services::EventHandler::OnAdBannerVisibilityChanged(true);
    }
    float inset = 84 / world->GetInstance<ui::UIController>()->canvasScaler();
    EXPECT_NEAR(At<engine::RectTransform>("GameVariantsPanel/CustomGame/Options/ScrollView")->OffsetMin().y, inset, 1e-3);
    Click("GameVariantsPanel/Main/VariantsLandscape/Variant11");
    // Rows 3 and 4 rest at -350 and move up by the full inset, the play button moves by half of
    // it, and row 1 keeps its 280.
    EXPECT_NEAR(At<engine::RectTransform>(Row(4, 3))->anchoredPosition.y, inset - 350, 1e-3);
    EXPECT_NEAR(At<engine::RectTransform>(Row(4, 4))->anchoredPosition.y, inset - 350, 1e-3);
    EXPECT_NEAR(At<engine::RectTransform>("GameSetupPanel/PlayButton")->anchoredPosition.y, inset / 2, 1e-3);
    EXPECT_FLOAT_EQ(At<engine::RectTransform>(Row(4, 1))->anchoredPosition.y, 280) << "the upper rows stay";
    // Both pickers keep their buttons clear of the banner (84 pixels high).
    Click(Row(4, 2) + "/Color");
    for (const char* b : {"ConfirmButton", "CancelButton"})
        EXPECT_GT(At<engine::RectTransform>(std::string("MultiplayerColorPickerPanel/") + b)->ScreenRect().y, 84) << b;
    Click("MultiplayerColorPickerPanel/CancelButton");
    Click("GameSetupPanel/RulesButton");
    EXPECT_NEAR(At<engine::RectTransform>("GameRulesPanel/ScrollView")->OffsetMin().y, inset, 1e-3);
    Click("GameRulesPanel/ScrollView/Viewport/Content/PlayersTurnAlternation/Toggle1");
    {
        auto s = Scope();
        world->GetInstance<ui::GameRulesUI>()->ChangeLineColor();
    }
    Frames(1);
    for (const char* b : {"ConfirmButton", "CancelButton"})
        EXPECT_GT(At<engine::RectTransform>(std::string("ColorPickerPanel/") + b)->ScreenRect().y, 84) << b;
    Click("ColorPickerPanel/CancelButton");
    // Back to portrait: the variant strip reaches the bottom again, banner or not.
    world->SetScreen({540, 960, 420});
    Seconds(0.5);
    Click("GameRulesPanel/BackButton");
    Click("GameSetupPanel/BackButton");
    EXPECT_FLOAT_EQ(At<engine::RectTransform>("GameVariantsPanel/CustomGame/Options/ScrollView")->OffsetMin().y, 0);
    EXPECT_FLOAT_EQ(At<engine::RectTransform>(Row(4, 3))->anchoredPosition.y, -350);
}

}  // namespace

namespace {

TEST_F(Menus, InAMatchTheVariantScreenIsAnOverlayThatReportsTheChoiceUnlessAnOnlineClient) {
    std::vector<int> sent;
    // The match layer's own operation, when it is in the build, comes back afterwards.
    const engine::Operation* real = engine::OperationRegistry::Find("Multiplayer.OnChangeGameVariant");
    // The operation is copied before Register replaces it under the same name. Without a
    // registered one the copy stays empty, which the end of the test uses to choose between
    // restoring and unregistering.
    engine::Operation kept = real ? *real : engine::Operation();
    engine::OperationRegistry::Register("Multiplayer.OnChangeGameVariant",
                                        [&](engine::GameObject&, const engine::OperationArgs& a) { sent.push_back(a.Int(0)); });
    auto* variants = world->GetInstance<ui::GameVariantUI>();
    bool client = false;
    // The hook reads the local flag by reference, so changing `client` in the loop is enough to
    // change the role without installing it again.
    variants->onlineNotServer = [&] { return client; };
    for (bool onlineClient : {false, true}) {
        client = onlineClient;
        {
            auto s = Scope();
            // The game type decides how the variant screen behaves. In a match it lies over the
            // current panel, and a choice closes it without opening the local seat setup.
            gc->gameType = game::GameType::Multiplayer;
            variants->Show();
        }
        EXPECT_TRUE(Ui("MainMenuPanel")->ActiveSelf()) << "an overlay leaves the panel below";
        Click("GameVariantsPanel/Main/VariantsPortrait/Variant12");
        EXPECT_FALSE(Ui("GameVariantsPanel")->ActiveSelf());
        EXPECT_FALSE(Ui("GameSetupPanel")->ActiveSelf());
    }
    // The list covers both rounds, so its single 12 comes from the first one, where this side was
    // not an online client.
    EXPECT_EQ(sent, std::vector<int>{12}) << "the online client sends nothing";
    if (kept) engine::OperationRegistry::Register("Multiplayer.OnChangeGameVariant", kept);
    else engine::OperationRegistry::Unregister("Multiplayer.OnChangeGameVariant");
}

}  // namespace

namespace {

TEST_F(Menus, AnUnknownVariantLeavesTheScreenAsItWasWithTheErrorNotice) {
    // A valid board is set up first, which gives the failed call something it could damage:
    // variant 1 and its two seats must both survive.
    OpenSetup(1);
    {
        auto s = Scope();
        world->GetInstance<GameSetupUI>()->Show(7);
    }
    EXPECT_EQ(gc->GameVariant, 1);
    EXPECT_EQ(board->PlayersCount(), 2);
    Frames(1);
    EXPECT_EQ(world->GetInstance<ui::Toast>()->CurrentText(), "Sorry, error occurred");
}

}  // namespace

namespace {

engine::Color LineColor(game::Board* board) {
    // Reads the first line as standing for all of them. Nothing here is checked for null, so a
    // board with lines must be active before this is called.
    return board->ActiveBoard()->Find("Lines")->Child(0)->GetComponent<engine::SpriteRenderer>()->color;
}

// Cancel returns the lines to where they were; a colour never chosen stays unchosen, a chosen one
// is stored again.
TEST_F(FreePickerTest, CancellingTheLineColourKeepsTheBoardsOwnOrTheChosenColour) {
    // The unchosen round has to come first, because the second one writes the keys and they stay
    // in the store.
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        if (chosen) {
            // The colour is stored before the board is set up, so that it is already on the lines
            // when the picker opens and becomes the colour to return to.
            auto s = Scope();
            services::Prefs::Save("line_color_r", 0.5f);
            services::Prefs::Save("line_color_g", 0.25f);
            services::Prefs::Save("line_color_b", 0.75f);
        }
        OpenSetup(11);
        Click("GameSetupPanel/RulesButton");
        Click("GameRulesPanel/ScrollView/Viewport/Content/LineColor");
        Frames(1);
        engine::Color before = LineColor(board);
        EXPECT_FLOAT_EQ(before.r, chosen ? 0.5f : 0) << "the four-seat board's own lines are black";
        engine::Vector2 at = Point(100, 100);
        world->GetInput().QueueMouseButton(0, true, at);
        Frames(1);
        world->GetInput().QueueMouseButton(0, false, at);
        Frames(1);
        // Proves that the press changed the lines. Without a visible preview, the checks after the
        // cancel would pass even if it restored nothing.
        EXPECT_NE(LineColor(board).g, before.g) << "the live preview";
        Click("ColorPickerPanel/CancelButton");
        EXPECT_FLOAT_EQ(LineColor(board).r, before.r);
        EXPECT_FLOAT_EQ(LineColor(board).g, before.g);
        auto s = Scope();
        // Cancelling must not create keys for a colour nobody chose, or the board's own black
        // would count as a choice from then on.
        EXPECT_EQ(world->Prefs().HasKey("line_color_g"), chosen);
        if (chosen) {
            EXPECT_FLOAT_EQ(services::Prefs::Load("line_color_g", 0.0f), 0.25f);
        }
        // Three steps back, through the setup and the variant screen, reach the main menu from
        // which OpenSetup starts the second round.
        Click("GameRulesPanel/BackButton");
        Click("GameSetupPanel/BackButton");
        Click("GameVariantsPanel/BackButton");
    }
}

}  // namespace

namespace {

TEST_F(Menus, ATwoSeatBoardAfterAFourSeatGameHasItsOwnBackground) {
    // Copied before any board is set up, as the reference for what a two-seat board should show
    // later.
    engine::Color scene = world->MainCamera()->backgroundColor;
    OpenSetup(13);
    Click("GameSetupPanel/PlayButton");
    engine::Color four = world->MainCamera()->backgroundColor;
    // The four-seat game must have changed the background. Otherwise finding the first colour
    // again at the end would say nothing about it being restored.
    EXPECT_NE(four.g, scene.g);
    {
        auto s = Scope();
        // Ends the four-seat game and opens the variant screen by direct calls in the same world,
        // so the camera still has the changed colour when the next board is chosen.
        gc->Clear();
        world->GetInstance<ui::GameVariantUI>()->Show();
    }
    Click("GameVariantsPanel/Main/VariantsPortrait/Variant4");
    Click("GameSetupPanel/PlayButton");
    EXPECT_FLOAT_EQ(world->MainCamera()->backgroundColor.g, scene.g);
    EXPECT_FLOAT_EQ(world->MainCamera()->backgroundColor.b, scene.b);
}

}  // namespace
