// Keyboard focus of the event system: which controls the focus keys reach, in what order, and
// what Return, Space and a pointer press do to it.
#include <gtest/gtest.h>

#include "engine/ui/test_ui_fixture.h"

using namespace engine;

namespace {

struct FocusKeysTest : uitest::UiFixture {
    int a = 0, b = 0, c = 0, covered = 0;
    void Key(NavKey k) {
        if (k == NavKey::Return) In().QueueReturn();
        else In().QueueNavKey(k);
        Step();
    }
    std::string Focused() const { return events->CurrentSelected() ? events->CurrentSelected()->Name() : ""; }
};

TEST_F(FocusKeysTest, OnlyReachableControlsInReadingOrder) {
    MakeButton(*canvasObject, "B", {600, 1500, 300, 120}, b);  // top row, right
    MakeButton(*canvasObject, "A", {100, 1520, 300, 120}, a);  // top row, left (a little higher)
    MakeButton(*canvasObject, "C", {100, 900, 300, 120}, c);
    int locked = 0;
    MakeButton(*canvasObject, "Locked", {100, 600, 300, 120}, locked).SetInteractable(false);
    MakeButton(*canvasObject, "Covered", {100, 300, 300, 120}, covered);
    Panel(*canvasObject, "Cover", {0, 200, 1080, 300});
    MakeButton(*canvasObject, "Off", {2000, 300, 300, 120}, covered);
    Step();
    std::vector<std::string> names;
    for (Selectable* s : events->NavigableSelectables()) names.push_back(s->Object().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));

    Key(NavKey::Tab);
    EXPECT_EQ(Focused(), "A");
    EXPECT_TRUE(events->FocusVisible());
    Key(NavKey::Right);
    EXPECT_EQ(Focused(), "B");
    Key(NavKey::Down);
    EXPECT_EQ(Focused(), "C");
    Key(NavKey::Tab);
    EXPECT_EQ(Focused(), "A");  // round again
    Key(NavKey::BackTab);
    EXPECT_EQ(Focused(), "C");
    Key(NavKey::Space);
    Key(NavKey::Return);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(a + b + covered, 0);
    Click({250, 1580});
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(events->FocusVisible());
}

TEST_F(FocusKeysTest, ReturnThatEndsAnEditPressesNothing) {
    MakeButton(*canvasObject, "A", {100, 1500, 300, 120}, a);
    GameObject& f = Panel(*canvasObject, "Field", {100, 1000, 600, 120});
    auto& field = f.AddComponent<InputField>();
    Step();
    Key(NavKey::Tab);
    ASSERT_EQ(Focused(), "A");
    Click({300, 1060});
    ASSERT_TRUE(field.IsFocused());
    In().QueueText("x");
    Key(NavKey::Return);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(field.Text(), "x");
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(events->FocusVisible());
    // With nothing reachable focused, Return shows the focus instead of pressing blindly.
    Key(NavKey::Return);
    EXPECT_EQ(Focused(), "A");
    EXPECT_EQ(a, 0);
}

}  // namespace
