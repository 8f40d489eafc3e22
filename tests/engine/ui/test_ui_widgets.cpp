// Toggles and their groups, and the text input: focus, the touch keyboard, typing and end of edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/test_ui_fixture.h"

using namespace engine;

namespace {

// ---- Toggles ----

struct ToggleTest : uitest::UiFixture {
    GameObject* groupObject = nullptr;
    ToggleGroup* group = nullptr;
    // Plain pointers to what Build created. They have to be cleared once the group is destroyed,
    // both because they no longer point at live toggles and because States() would otherwise add
    // the old ones to its string.
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;

    // Three toggles side by side at x 0, 200, 400 under a group; each logs "<index><on>".
    void Build(bool allowSwitchOff) {
        groupObject = &canvasObject->AddChild("Group");
        group = &groupObject->AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < 3; ++i) {
            // The Image added by Panel is what the pointer hits; the toggle itself is added to the
            // same object below.
            GameObject& o = Panel(*groupObject, "Toggle" + std::to_string(i), {i * 200.0f, 0, 100, 100});
            auto& t = o.AddComponent<Toggle>();
            // A 60-unit square centred in the 100-unit toggle (20 + 60 + 20). ClickToggle aims at
            // the centre, so its point lies within the mark as well.
            GameObject& mark = Panel(o, "Checkmark", {20, 20, 60, 60});
            t.SetGraphic(mark.GetComponent<Image>());
            t.SetGroup(group);
            // The index is captured by value because the listener runs long after the loop has
            // ended.
            t.onValueChanged.AddListener(
                [this, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
            toggles.push_back(&t);
        }
    }
    // One digit per toggle in index order: "010" means that just the middle one is on.
    std::string States() const {
        std::string s;
        for (Toggle* t : toggles) s += t->IsOn() ? '1' : '0';
        return s;
    }
    // The centre of toggle i; for i = 2 that is (450, 50).
    void ClickToggle(int i) { Click({i * 200.0f + 50, 50}); }
};

// Runs each click sequence on a freshly built group and compares the final states, the order of
// notifications, the marks and the group's own queries.
TEST_F(ToggleTest, ClicksKeepOneToggleOnInAGroup) {
    struct Case {
        bool allowSwitchOff;
        std::vector<int> clicks;
        std::string states;
        std::vector<std::string> log;
    };
    // The log order is part of the contract: the toggle that goes off reports before the one that
    // comes on. For {0, 2, 2, 1} without switch-off: "0+", then "0-" "2+", nothing for the
    // repeated click on 2, then "2-" "1+". With switch-off allowed, a repeated click turns the
    // toggle off and leaves the group empty.
    const Case cases[] = {
        {false, {0}, "100", {"0+"}},
        {false, {0, 1}, "010", {"0+", "0-", "1+"}},
        {false, {0, 0}, "100", {"0+"}},  // the one that is on stays on
        {false, {0, 2, 2, 1}, "010", {"0+", "0-", "2+", "2-", "1+"}},
        {true, {0, 0}, "000", {"0+", "0-"}},
        {true, {1, 2, 2}, "000", {"1+", "1-", "2+", "2-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "allowSwitchOff " << c.allowSwitchOff << ", " << c.clicks.size()
                                          << " clicks ending in " << c.states);
        Build(c.allowSwitchOff);
        for (int i : c.clicks) ClickToggle(i);
        EXPECT_EQ(States(), c.states);
        EXPECT_EQ(log, c.log);
        // Checked straight after the clicks, so the mark has to reach full or zero alpha without
        // further frames.
        for (Toggle* t : toggles) EXPECT_FLOAT_EQ(t->GetGraphic()->fadeAlpha, t->IsOn() ? 1 : 0);
        EXPECT_EQ(group->AnyTogglesOn(), c.states != "000");
        EXPECT_EQ(group->ActiveToggles().size(), c.states == "000" ? 0u : 1u);
        // The next Build puts its toggles at the same coordinates, so the old group is destroyed
        // and a frame is run before the pointer is used there again.
        groupObject->Destroy();
        Step();
        toggles.clear();
        log.clear();
    }
}

// The same rules applied through setters instead of clicks, followed by the calls that get round
// them: SetAllTogglesOff and leaving the group.
TEST_F(ToggleTest, CodeFollowsTheGroupRulesAndCanSwitchAllOff) {
    Build(false);
    toggles[1]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(States(), "001");
    // Refused without a notification; the log compared below has no "2-".
    toggles[2]->SetIsOn(false);
    EXPECT_EQ(States(), "001") << "without switch-off the last one on stays on";
    // Leaves out the listeners but not the group rule: toggle 2 still goes off, and neither change
    // is logged.
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), "100");
    EXPECT_EQ(log, (std::vector<std::string>{"1+", "1-", "2+"}))
        << "a silent change turns the others off silently";
    log.clear();
    // Empties the group although allowSwitchOff is false, and does notify, unlike the silent
    // setter above.
    group->SetAllTogglesOff();
    EXPECT_EQ(States(), "000");
    EXPECT_EQ(log, (std::vector<std::string>{"0-"}));
    // Leaving the group frees the toggle from its rules.
    toggles[1]->SetIsOn(true);
    // Toggle 1 leaves while it is on and stays on, so turning on toggle 0 next gives two toggles
    // on, "110".
    toggles[1]->SetGroup(nullptr);
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(States(), "110");
    toggles[1]->SetIsOn(false);
    EXPECT_EQ(States(), "100");
    // Toggles 0 and 2 are left; membership ended with SetGroup(nullptr).
    EXPECT_EQ(group->Toggles().size(), 2u);
}

// The newcomer wins: a toggle that is on when it joins switches off the one that was on. Extra is
// not in the toggles list, so States() still has three digits and reads "000" while Extra is on.
TEST_F(ToggleTest, JoiningAGroupWhileOnTurnsTheOthersOff) {
    Build(false);
    toggles[0]->SetIsOn(true);
    GameObject& extra = Panel(*groupObject, "Extra", {600, 0, 100, 100});
    auto& t = extra.AddComponent<Toggle>();
    t.SetIsOn(true);
    t.SetGroup(group);
    EXPECT_EQ(States(), "000");
    EXPECT_TRUE(t.IsOn());
}

TEST_F(ToggleTest, TogglesOfAHiddenPanelJoinTheirGroupByPath) {
    GameObject& panel = canvasObject->AddChild("Picker");
    panel.SetActive(false);  // never shown: its toggles have not woken
    GameObject& colors = panel.AddChild("ColorGroup");
    auto& g = colors.AddComponent<ToggleGroup>();
    std::vector<Toggle*> ts;
    for (int i = 1; i <= 3; ++i) {
        GameObject& o = colors.AddChild("Color" + std::to_string(i));
        o.AddComponent<RectTransform>();
        ts.push_back(&o.AddComponent<Toggle>());
    }
    // Named by paths relative to each toggle, as a scene names them.
    ts[0]->SetGroupPath("..");
    ts[1]->SetGroupPath("../../ColorGroup");
    ts[2]->SetGroupPath("/Canvas/Picker/ColorGroup");
    // Membership does not wait for the panel to be shown; no frame has run and nothing here has
    // been active.
    EXPECT_EQ(g.Toggles().size(), 3u);
    ts[2]->SetIsOn(true);
    // The one-on rule works between hidden toggles too, so toggle 0 takes over from toggle 2.
    ts[0]->SetIsOn(true);
    EXPECT_FALSE(ts[2]->IsOn());
    ASSERT_EQ(g.ActiveToggles().size(), 1u);
    EXPECT_EQ(g.ActiveToggles()[0], ts[0]);
}

TEST_F(ToggleTest, AToggleNamingAGroupAddedLaterJoinsItWhenTheGroupIsAsked) {
    GameObject& panel = canvasObject->AddChild("Panel");
    panel.SetActive(false);
    GameObject& colors = panel.AddChild("ColorGroup");
    GameObject& o = colors.AddChild("Color1");
    o.AddComponent<RectTransform>();
    auto& t = o.AddComponent<Toggle>();
    t.SetIsOn(true);
    // The parent exists but has no ToggleGroup so far, so the path has to be kept and tried again
    // later.
    t.SetGroupPath("..");  // nothing there yet
    auto& g = colors.AddComponent<ToggleGroup>();
    // No frame runs after the group is added; asking it for its toggles is what makes the waiting
    // one join. Group() is checked after this call for that reason.
    ASSERT_EQ(g.ActiveToggles().size(), 1u);
    EXPECT_EQ(g.ActiveToggles()[0], &t);
    EXPECT_EQ(t.Group(), &g);
}

TEST_F(ToggleTest, ANonInteractableToggleIgnoresClicksButNotCode) {
    // Switch-off is allowed so that the last check has meaning: a click that got through would
    // turn the toggle off and give "000".
    Build(true);
    toggles[0]->SetInteractable(false);
    ClickToggle(0);
    EXPECT_EQ(States(), "000");
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(States(), "100");
    toggles[0]->Object().SetActive(false);
    // Made interactable again so that being hidden is the one thing left to stop the click.
    toggles[0]->SetInteractable(true);
    toggles[0]->Click();  // a hidden toggle cannot be clicked either
    EXPECT_EQ(States(), "100");
}

// ---- Input fields ----

struct InputFieldTest : uitest::UiFixture {
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* placeholder = nullptr;
    // Each notification in order, with the text it carried. otherEnds is for a second field that a
    // test may add.
    std::vector<std::string> changes, ends, otherEnds;
    int otherClicks = 0;

    // A field at (100, 100, 600, 100), its text and placeholder as children, and a button elsewhere.
    InputField& MakeField(GameObject& parent, const std::string& name, Rect r) {
        GameObject& o = Panel(parent, name, r);
        auto& f = o.AddComponent<InputField>();
        GameObject& text = o.AddChild("Text");
        text.AddComponent<RectTransform>();
        f.SetTextComponent(&text.AddComponent<Text>());
        GameObject& ph = o.AddChild("Placeholder");
        ph.AddComponent<RectTransform>();
        auto& pt = ph.AddComponent<Text>();
        pt.text = "Enter name...";
        f.SetPlaceholder(&pt);
        return f;
    }
    void SetUp() override {
        field = &MakeField(*canvasObject, "NameInputField", {100, 100, 600, 100});
        shown = field->TextComponent();
        // The cast holds because MakeField always sets a Text as the placeholder.
        placeholder = static_cast<Text*>(field->Placeholder());
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        MakeButton(*canvasObject, "Button", {100, 1000, 200, 100}, otherClicks);
    }
    // A point inside the field's 100..700 by 100..200.
    void Focus() { Click({300, 150}); }
    // The world outlives these logs, and unloading a focused field ends its edit: end it first.
    void TearDown() override {
        // The logs belong to the derived class and are destroyed before the base's world, so the
        // listener has to make its last call here. FocusedField covers a second field as well as
        // the main one.
        if (InputField* f = events->FocusedField()) f->DeactivateInputField();
    }
};

TEST_F(InputFieldTest, AClickFocusesAndOpensTheTouchKeyboard) {
    field->SetTextWithoutNotify("Ann");
    EXPECT_FALSE(field->IsFocused());
    Focus();
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(events->FocusedField(), field);
    EXPECT_EQ(events->CurrentSelected(), &field->Object());
    EXPECT_TRUE(Keyboard().IsVisible());
    // The keyboard opens with the text already in the field, not empty.
    EXPECT_EQ(Keyboard().lastText, "Ann");
    EXPECT_FALSE(Keyboard().lastMultiline);
    Focus();  // a second click on the focused field changes nothing
    EXPECT_EQ(Keyboard().openCount, 1);
    EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, TypedTextBackspaceAndDisplay) {
    EXPECT_TRUE(placeholder->Enabled());
    Type("abc");  // not focused: ignored
    EXPECT_EQ(field->Text(), "");
    Focus();
    Type("Jos");
    Type("\xC3\xA9");  // é, two bytes
    EXPECT_EQ(field->Text(), "Jos\xC3\xA9");
    // The caret counts characters: J, o, s and é make 4, though they take 5 bytes.
    EXPECT_EQ(field->CaretPosition(), 4u);
    EXPECT_EQ(shown->text, "Jos\xC3\xA9");
    EXPECT_FALSE(placeholder->Enabled());
    Type("\xF0\x9F\x99\x82");  // a four-byte emoji
    Backspace();
    EXPECT_EQ(field->Text(), "Jos\xC3\xA9") << "one backspace removes the whole emoji";
    Backspace();
    EXPECT_EQ(field->Text(), "Jos") << "and the whole é";
    // All five are queued into one frame. Three remove "s", "o" and "J", each with its own change;
    // the other two find the field empty and report nothing.
    Backspace(5);
    EXPECT_EQ(field->Text(), "");
    EXPECT_TRUE(placeholder->Enabled());
    // The text typed before the field had focus left no entry here.
    EXPECT_EQ(changes, (std::vector<std::string>{"Jos", "Jos\xC3\xA9", "Jos\xC3\xA9\xF0\x9F\x99\x82",
                                                 "Jos\xC3\xA9", "Jos", "Jo", "J", ""}));
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharactersNotBytes) {
    struct Case {
        int limit;
        std::vector<std::string> typed;
        std::string expected;
    };
    // In the third case "a" and the three-byte euro sign use two of the three places, so "b" fits
    // and "c" does not. A limit of 0 means none. The expected literal is split because b is a hex
    // digit and would otherwise be read as part of the \xAC escape.
    const Case cases[] = {
        {3, {"abcdef"}, "abc"},
        {2, {"\xC3\xA9\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9"},
        {3,
         {"a", "\xE2\x82\xAC", "bc"},
         "a\xE2\x82\xAC"
         "b"},
        {0, {"long text without a limit"}, "long text without a limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        field->SetText("");
        field->characterLimit = c.limit;
        Focus();
        for (const auto& t : c.typed) Type(t);
        EXPECT_EQ(field->Text(), c.expected);
        Click({900, 1800});  // ends the edit
    }
    // Text set from code is cut to the limit as well.
    field->characterLimit = 4;
    // The cut falls after four characters, é t é s, which are six bytes; a cut by bytes would come
    // sooner.
    field->SetText("\xC3\xA9t\xC3\xA9s chauds");
    EXPECT_EQ(field->Text(), "\xC3\xA9t\xC3\xA9s");
}

TEST_F(InputFieldTest, ReturnEndsASingleLineEditOnceAndAddsALineInAMultiLineOne) {
    Focus();
    Type("Bob");
    Return();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(Keyboard().IsVisible());
    EXPECT_EQ(ends, (std::vector<std::string>{"Bob"}));
    EXPECT_EQ(events->FocusedField(), nullptr);
    // Neither this Return nor the click on empty space finds an edit in progress, so no second
    // notification follows.
    Return();
    Click({900, 1800});
    EXPECT_EQ(ends.size(), 1u) << "an edit ends once";

    // Changed between edits; the next activation passes it on to the keyboard.
    field->lineType = InputField::LineType::MultiLineNewline;
    Focus();
    EXPECT_TRUE(Keyboard().lastMultiline);
    Type("line 1");
    Return();
    Type("line 2");
    EXPECT_TRUE(field->IsFocused());
    // A new edit goes on after the text of the last one, hence "Bob" in front.
    EXPECT_EQ(field->Text(), "Bobline 1\nline 2");
    Type("\n\r\t\x01");  // typed control characters: only the new line goes in
    EXPECT_EQ(field->Text(), "Bobline 1\nline 2\n");
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditAndStillActs) {
    Focus();
    Type("x");
    Click({150, 1050});  // on the button
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"x"}));
    EXPECT_EQ(otherClicks, 1);
    Focus();
    Click({900, 1800});  // on nothing
    // The second edit changed nothing and is still reported, with the same text.
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_EQ(events->CurrentSelected(), nullptr);
    Focus();
    Type("y");
    // The text and the press are handled in one Step, and the text has to go in first: "x" is left
    // from before, then "y", then "z" gives "xyz".
    In().QueueText("z");  // typed in the frame of the press that ends the edit: still the field's
    In().QueueMouseButton(0, true, {900, 1800});
    Step();
    EXPECT_EQ(ends.back(), "xyz");
}

TEST_F(InputFieldTest, FocusMovesFromOneFieldToAnother) {
    InputField& other = MakeField(*canvasObject, "EmailInputField", {100, 400, 600, 100});
    other.onEndEdit.AddListener([&](const std::string& t) { otherEnds.push_back(t); });
    Focus();
    Type("first");
    Click({300, 450});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_TRUE(other.IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(Keyboard().IsVisible());
    // Moving to another field opens the keyboard a second time, for that field, and it stays
    // visible.
    EXPECT_EQ(Keyboard().openCount, 2);
    Type("second");
    EXPECT_EQ(other.Text(), "second");
    EXPECT_EQ(field->Text(), "first");
    // Takes effect at once: the other field's edit has ended and reported by the next line, with
    // no Step in between.
    field->ActivateInputField();  // from code
    EXPECT_EQ(otherEnds, (std::vector<std::string>{"second"}));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(events->FocusedField(), field);
}

// Three ways to make the field unusable during an edit; each has to end the edit, close the
// keyboard and block a new focus until undone.
TEST_F(InputFieldTest, HidingOrLockingTheFieldEndsTheEdit) {
    struct Case {
        const char* name;
        void (*act)(InputField&);
        void (*undo)(InputField&);
    };
    const Case cases[] = {
        {"panel hidden", [](InputField& f) { f.Object().SetActive(false); },
         [](InputField& f) { f.Object().SetActive(true); }},
        {"disabled", [](InputField& f) { f.SetEnabled(false); }, [](InputField& f) { f.SetEnabled(true); }},
        {"made non-interactable", [](InputField& f) { f.SetInteractable(false); },
         [](InputField& f) { f.SetInteractable(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ends.clear();
        Focus();
        ASSERT_TRUE(field->IsFocused());
        // Checked with no Step afterwards, so the edit has to end within the call itself.
        c.act(*field);
        EXPECT_FALSE(field->IsFocused());
        EXPECT_FALSE(Keyboard().IsVisible());
        EXPECT_EQ(ends.size(), 1u);
        Focus();
        EXPECT_FALSE(field->IsFocused()) << "cannot be focused in that state";
        // The next round's ASSERT after Focus() also shows that undoing makes the field usable
        // again.
        c.undo(*field);
    }
}

// Runs the calls that end an edit on an idle field, where they must neither notify nor open the
// keyboard.
TEST_F(InputFieldTest, AFieldThatIsNotBeingEditedHasNoEditToEnd) {
    field->DeactivateInputField();
    field->Object().SetActive(false);
    field->Object().SetActive(true);
    field->SetInteractable(false);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(Keyboard().openCount, 0);
}

TEST_F(InputFieldTest, ContentTypesFilterWhatIsTyped) {
    using CT = InputField::ContentType;
    struct Case {
        CT type;
        const char* typed;
        const char* text;
        const char* shown;
    };
    // Characters that do not fit are dropped and the rest kept. Numbers take a minus at the front
    // and decimals a single point, so "-1.2.3x" becomes "-1.23". Alphanumeric drops é along with
    // the space and underscore. The address loses its space, its second @ and the second of two
    // dots in a row.
    const Case cases[] = {
        {CT::Standard, "Hi there, \xC3\xA9!", "Hi there, \xC3\xA9!", "Hi there, \xC3\xA9!"},
        {CT::IntegerNumber, "-12a3-4", "-1234", "-1234"},
        {CT::DecimalNumber, "-1.2.3x", "-1.23", "-1.23"},
        {CT::Alphanumeric, "ab c_1\xC3\xA9", "abc1", "abc1"},
        {CT::Pin, "12a34", "1234", "****"},
        {CT::Password, "s3cr\xC3\xA9t", "s3cr\xC3\xA9t", "******"},
        {CT::EmailAddress, "a b@c@d..e+f", "ab@cd.e+f", "ab@cd.e+f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied before the type changes, so that text accepted under the previous rules does not
        // mix with the new case.
        field->SetText("");
        field->contentType = c.type;
        Focus();
        Type(c.typed);
        EXPECT_EQ(field->Text(), c.text);
        // Masking affects the display and not the stored text, with one star per character:
        // "s3crét" is seven bytes but shows six stars.
        EXPECT_EQ(shown->text, c.shown);
        Click({900, 1800});
    }
}

TEST_F(InputFieldTest, BrokenUtf8IsDroppedNotStored) {
    Focus();
    // The next call starts with \x80, and the two bytes together would form a valid character (À).
    // Expecting "ab" shows that an unfinished byte is not carried over from one input to the next.
    Type("a\xC3");  // a lead byte without its continuation
    Type(
        "\x80"
        "b");              // a stray continuation byte
    Type("\xED\xA0\x80");  // an encoded surrogate
    Type("\xC0\xAF");      // an overlong '/'
    EXPECT_EQ(field->Text(), "ab");
}

TEST_F(InputFieldTest, AnEndOfEditHandlerMayRewriteTheText) {
    // As a name field does: an empty name is refilled with the previous one.
    field->onEndEdit.AddListener([this](const std::string& t) {
        if (t.empty()) field->SetText("Player 1");
    });
    Focus();
    Type("x");
    Backspace();
    Return();
    EXPECT_EQ(field->Text(), "Player 1");
    EXPECT_EQ(shown->text, "Player 1");
    // One entry: setting the text inside the handler does not end the edit a second time.
    EXPECT_EQ(ends, (std::vector<std::string>{""}));
}

}  // namespace
