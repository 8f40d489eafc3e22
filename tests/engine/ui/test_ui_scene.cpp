// The UI widgets as a scene file names them: fields, bindings, paths to other objects, and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/SceneLoader.h"
#include "engine/ui/UiSceneReaders.h"
#include "engine/ui/test_ui_fixture.h"

using namespace engine;

namespace {

// Holds one entry per run of the registered operation, as "<object name>:<argument>". It sits at
// namespace scope so the capture-free lambda in SetUp can reach it, which means it outlives each
// test and has to be cleared before the next one.
std::vector<std::string> gRecorded;

struct UiSceneTest : ::testing::Test {
    void SetUp() override {
        // Both registrations have to come before LoadString: the loader rejects a component type
        // or an operation it does not know, as the "Nobody.Home" case below shows.
        RegisterUiSceneReaders();
        // Recording the object's name next to the argument proves two things at once: the binding
        // ran on the right object and its quoted argument was parsed. The button's
        // 'UiTest.Record("play")' becomes "PlayButton:play".
        OperationRegistry::Register("UiTest.Record", [](GameObject& self, const OperationArgs& a) {
            gRecorded.push_back(self.Name() + ":" + a.String(0));
        });
        gRecorded.clear();
        // 540/1080 and 960/1920 are both 0.5, so the expected scale is the same whatever weight
        // matchWidthOrHeight gives to width or height.
        world.SetScreen({540, 960, 160});  // half the reference: 0.5 px per canvas unit
    }
    // Has to stay above the loader, which is initialised with a reference to it; members are
    // initialised in the order they are declared.
    World world;
    SceneLoader loader{world};

    void Step() { world.Step(1.0f / 60); }
    // Takes screen pixels, not canvas units, so a point worked out on the canvas is halved before
    // it is passed in. Press and release get a frame each.
    void Click(Vector2 p) {
        world.GetInput().QueueMouseButton(0, true, p);
        Step();
        world.GetInput().QueueMouseButton(0, false, p);
        Step();
    }
};

// Paths are relative to the object that carries the component: ".." is its parent, "." is itself,
// and "Check" or "Viewport/Content" lie below it. Many of them name children written further down
// than the component, so they can be resolved only once those children exist. The two toggles give
// no sizeDelta, so the click on B relies on the default size reaching at least 50 units in from
// its corner.
const char* SCENE = R"(
name: UI
children:
  - name: EventSystem
    components: [{type: EventSystem}]
  - name: Canvas
    components:
      - {type: RectTransform}
      - {type: Canvas, sortingOrder: 2}
      - {type: CanvasScaler, uiScaleMode: ScaleWithScreenSize, referenceResolution: [1080, 1920], matchWidthOrHeight: 0.5}
    children:
      - name: Panel
        components:
          - {type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 1], offsetMin: [10, 20], offsetMax: [-30, -40]}
          - {type: Image, color: "#336699", cornerRadius: 12, imageType: Sliced, sprite: panel}
        children:
          - name: PlayButton
            components:
              - {type: RectTransform, anchoredPosition: [0, -100], sizeDelta: [400, 120]}
              - {type: Image}
              - {type: Button, onClick: 'UiTest.Record("play")', pressedColor: "#808080"}
            children:
              - name: Text
                components:
                  - {type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
                  - {type: Text, text: Play, fontSize: 48, alignment: MiddleCenter, fontStyle: Bold, raycastTarget: false,
                     color: [1, 1, 1]}
      - name: Options
        components: [{type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}, {type: ToggleGroup}]
        children:
          - name: A
            components:
              - {type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [100, 1500]}
              - {type: Image}
              - {type: Toggle, group: "..", isOn: true, graphic: Check, targetGraphic: ".", onValueChanged: 'UiTest.Record("a")'}
            children:
              - name: Check
                components: [{type: RectTransform}, {type: Image, raycastTarget: false}]
          - name: B
            components:
              - {type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [300, 1500]}
              - {type: Image}
              - {type: Toggle, group: "..", graphic: Check, onValueChanged: 'UiTest.Record("b")'}
            children:
              - name: Check
                components: [{type: RectTransform}, {type: Image, raycastTarget: false}]
      - name: NameInputField
        components:
          - {type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [100, 300], sizeDelta: [600, 100]}
          - {type: Image}
          - {type: InputField, text: Ann, characterLimit: 5, textComponent: Text, placeholder: Placeholder,
             onEndEdit: 'UiTest.Record("name")'}
        children:
          - name: Text
            components: [{type: RectTransform}, {type: Text}]
          - name: Placeholder
            components: [{type: RectTransform}, {type: Text, text: "Enter name..."}]
      - name: ScrollView
        components:
          - {type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [600, 600], sizeDelta: [400, 300]}
          - {type: Image}
          - {type: ScrollRect, content: Viewport/Content, viewport: Viewport, horizontal: false, scrollSensitivity: 25}
        children:
          - name: Viewport
            components: [{type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}, {type: Image}]
            children:
              - name: Content
                components:
                  - {type: RectTransform, anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 0]}
                  - {type: VerticalLayoutGroup, spacing: 4, paddingTop: 2}
      - name: Entry
        components:
          - {type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [100, 1200], sizeDelta: [400, 80]}
          - {type: Text, text: "Enter message..."}
          - {type: ClickTrigger, onPointerClick: 'UiTest.Record("entry")'}
)";

// Loads the scene once, then goes through the widgets in turn, so the records add up from one
// block to the next and their order matters.
TEST_F(UiSceneTest, ReadsTheWidgetsTheirReferencesAndBindings) {
    ::testing::internal::CaptureStderr();
    // ASSERT rather than EXPECT, because the lines below dereference objects that exist only if
    // the load succeeded.
    ASSERT_TRUE(loader.LoadString(SCENE)) << loader.Error();
    Step();
    // Capturing began before the load and ends after the first frame, so a complaint about a path
    // from either of them would show up here.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "every path resolves once the scene is read";
    GameObject* canvasObject = world.Find("UI/Canvas");
    ASSERT_NE(canvasObject, nullptr);
    auto* canvas = canvasObject->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder, 2);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    auto* panel = world.Find("UI/Canvas/Panel")->GetComponent<RectTransform>();
    // The anchors stretch the panel over the 1080 x 1920 canvas and the offsets pull its edges in:
    // width 1080 - 10 - 30 = 1040, height 1920 - 20 - 40 = 1860.
    uitest::ExpectRect(panel->CanvasRect(), {10, 20, 1040, 1860});
    auto* panelImage = world.Find("UI/Canvas/Panel")->GetComponent<Image>();
    EXPECT_EQ(panelImage->sprite, "panel");
    EXPECT_EQ(panelImage->imageType, Image::ImageType::Sliced);
    EXPECT_FLOAT_EQ(panelImage->cornerRadius, 12);
    // The middle pair of "#336699" is the green channel, 0x66 = 102, so about 0.4.
    EXPECT_NEAR(panelImage->color.g, 0x66 / 255.0f, 1e-6);
    auto* label = world.Find("UI/Canvas/Panel/PlayButton/Text")->GetComponent<Text>();
    EXPECT_EQ(label->text, "Play");
    EXPECT_EQ(label->fontSize, 48);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(label->fontStyle, FontStyle::Bold);
    EXPECT_FALSE(label->raycastTarget);
    // The scene gives three components here; the alpha left out is read as 1.
    EXPECT_EQ(label->color, (Color{1, 1, 1, 1}));

    // The button: centre of the panel (530, 950), 100 lower: canvas (330..730, 790..910).
    Click({265, 425});
    // Pixel (265, 425) is canvas (530, 850), the middle of the button. The label stretches over
    // that point too, but has raycastTarget off and so does not take the press.
    EXPECT_EQ(gRecorded, (std::vector<std::string>{"PlayButton:play"}));

    // The toggles joined their group; the bound operation runs when one turns on.
    auto* a = world.Find("UI/Canvas/Options/A")->GetComponent<Toggle>();
    auto* b = world.Find("UI/Canvas/Options/B")->GetComponent<Toggle>();
    auto* group = world.Find("UI/Canvas/Options")->GetComponent<ToggleGroup>();
    EXPECT_EQ(a->Group(), group);
    EXPECT_EQ(b->Group(), group);
    // On from the scene's isOn. The record count of 2 checked further down also shows that
    // starting in this state did not run A's binding.
    EXPECT_TRUE(a->IsOn());
    EXPECT_FLOAT_EQ(b->GetGraphic()->fadeAlpha, 0) << "B's own checkmark, found by its path";
    // Both toggles have a child called Check, so a lookup that did not start at the toggle itself
    // could return A's mark instead.
    EXPECT_EQ(b->GetGraphic(), world.Find("UI/Canvas/Options/B/Check")->GetComponent<Image>());
    // Canvas (350, 1550), which is 50 units right of and above B's bottom-left corner at (300,
    // 1500).
    Click({175, 775});
    EXPECT_TRUE(b->IsOn());
    EXPECT_FALSE(a->IsOn());
    EXPECT_EQ(gRecorded.back(), "B:b");
    // The two entries are the button's and B's. A has a binding of its own, so a call on switching
    // off would have added "A:a" as a third.
    EXPECT_EQ(gRecorded.size(), 2u) << "A going off calls nothing";

    // The input field shows its text and ends its edit through its binding.
    auto* field = world.Find("UI/Canvas/NameInputField")->GetComponent<InputField>();
    EXPECT_EQ(field->TextComponent()->text, "Ann");
    // The placeholder gives way as soon as there is text, and "Ann" came with the scene.
    EXPECT_FALSE(field->Placeholder()->Enabled());
    Click({200, 175});
    ASSERT_TRUE(field->IsFocused());
    world.GetInput().QueueText("abcdef");
    Step();
    // The limit is 5 and "Ann" already uses 3, so two of the six typed characters fit, after the
    // existing text.
    EXPECT_EQ(field->Text(), "Annab");
    // The field keeps the default single-line type, in which Return ends the edit and so runs the
    // onEndEdit binding.
    world.GetInput().QueueReturn();
    Step();
    EXPECT_EQ(gRecorded.back(), "NameInputField:name");

    // The scroll view found its content below its viewport; lines added later are laid out.
    auto* scroll = world.Find("UI/Canvas/ScrollView")->GetComponent<ScrollRect>();
    GameObject* content = world.Find("UI/Canvas/ScrollView/Viewport/Content");
    EXPECT_EQ(scroll->Content(), content->GetComponent<RectTransform>());
    EXPECT_EQ(scroll->Viewport(), world.Find("UI/Canvas/ScrollView/Viewport")->GetComponent<RectTransform>());
    EXPECT_FLOAT_EQ(scroll->scrollSensitivity, 25);
    for (int i = 0; i < 8; ++i) {
        GameObject& line = content->AddChild("Line");
        line.AddComponent<RectTransform>().sizeDelta = {0, 60};
        line.AddComponent<Text>();
    }
    // No frame runs between adding the lines and the check below, so the layout has to be brought
    // up to date by this call or by reading the size.
    scroll->SetVerticalNormalizedPosition(0);
    // Top padding 2, eight lines of 60 and the seven gaps of 4 between them: 2 + 480 + 28 = 510.
    EXPECT_NEAR(content->GetComponent<RectTransform>()->Size().y, 2 + 8 * 60 + 7 * 4, 1e-3);

    // A click trigger on a text.
    Click({150, 620});
    // Pixel (150, 620) is canvas (300, 1240), inside the entry's 100..500 by 1200..1280.
    EXPECT_EQ(gRecorded.back(), "Entry:entry");
}

// Wraps each faulty component in a one-object scene and expects the load to fail with a message
// that gives both the mistake and where it is.
TEST_F(UiSceneTest, MistakesAreReportedWithTheirPlace) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Each entry has a single mistake, so the message can come from nothing else. fontSize is
    // tried below and above its range. The ClickTrigger entry uses a field name that is valid on a
    // Button, which shows that names are checked per component type.
    const Case cases[] = {
        {"{type: RectTransform, anchorMn: [0, 0]}", "unknown field \"anchorMn\" of RectTransform"},
        {"{type: Text, alignment: Middle}", "unknown alignment \"Middle\""},
        {"{type: Text, fontSize: 0}", "fontSize must be from 1 to 4096"},
        {"{type: Text, fontSize: 2000000000}", "fontSize must be from 1 to 4096"},
        {"{type: Image, fillAmount: 1.5}", "fillAmount must be between 0 and 1"},
        {"{type: Image, imageType: Tiled}", "unknown imageType \"Tiled\""},
        {"{type: Button, onClick: 'Nobody.Home()'}", "unknown operation \"Nobody.Home\""},
        {"{type: Toggle, onValueChanged: 'UiTest.Record(('}", "malformed binding"},
        {"{type: InputField, lineType: Paragraph}", "unknown lineType \"Paragraph\""},
        {"{type: InputField, characterLimit: -1}", "characterLimit must not be negative"},
        {"{type: ScrollRect, vertical: true}", "a ScrollRect needs content"},
        {"{type: CanvasScaler, referenceResolution: [0, 1920]}", "referenceResolution must be above 0"},
        {"{type: CanvasScaler, matchWidthOrHeight: 2}", "matchWidthOrHeight must be between 0 and 1"},
        {"{type: CanvasScaler, uiScaleMode: Stretch}", "unknown uiScaleMode \"Stretch\""},
        {"{type: ClickTrigger, onClick: 'UiTest.Record()'}", "unknown field \"onClick\" of ClickTrigger"},
        {"{type: EventSystem, dragThreshold: 3}", "unknown field \"dragThreshold\" of EventSystem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // A new world and loader per case keep objects or an error left by one failed load out of
        // the next.
        World w;
        SceneLoader l{w};
        EXPECT_FALSE(l.LoadString(std::string("{name: X, components: [") + c.component + "]}"));
        // Searches for a part of the message, so the wording around it is free to differ.
        EXPECT_NE(l.Error().find(c.message), std::string::npos) << l.Error();
        // Text that was not read from a file is reported under the name "<string>", with the
        // position after the colon.
        EXPECT_NE(l.Error().find("<string>:"), std::string::npos) << l.Error();
    }
}

// A path that leads nowhere is not a load error, unlike the mistakes above: the load succeeds, the
// reference stays null and a line goes to stderr.
TEST_F(UiSceneTest, AnUnresolvedReferenceIsNamedOnceAndLeftEmpty) {
    const char* yaml = R"(
name: Canvas
components: [{type: RectTransform}, {type: Canvas}]
children:
  - name: Toggle
    components:
      - {type: RectTransform}
      - {type: Toggle, group: ../Nowhere, graphic: Missing}
)";
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(loader.LoadString(yaml)) << loader.Error();
    auto* t = world.Find("Canvas/Toggle")->GetComponent<Toggle>();
    EXPECT_EQ(t->Group(), nullptr);
    EXPECT_EQ(t->GetGraphic(), nullptr);
    // Switching on and off uses the missing group and graphic again, which would bring out a
    // repeated message or a use of the null pointers.
    t->SetIsOn(true);
    t->SetIsOn(false);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Canvas/Toggle: group: no ToggleGroup at \"../Nowhere\""), std::string::npos) << err;
    EXPECT_NE(err.find("Canvas/Toggle: graphic: no Graphic at \"Missing\""), std::string::npos) << err;
    // The inner find gives the first "group:" and the outer one searches from one character past
    // it, so npos means there is no second.
    EXPECT_EQ(err.find("group:", err.find("group:") + 1), std::string::npos) << "once: " << err;
    // With no group joined, nothing keeps the toggle on.
    EXPECT_FALSE(t->IsOn());
}

}  // namespace
