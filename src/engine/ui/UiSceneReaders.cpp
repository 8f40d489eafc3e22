/*
 * Turns the YAML nodes of a scene into UI components on a GameObject. The readers share one path:
 * check the node's field names, add the component, overwrite its settings with the values read,
 * and report a bad value to the loader with Fail. They return nothing, so a failure is known only
 * through the loader's Failed. Mostly the component's current value is the fallback, which leaves
 * its own default standing where a key is absent. RegisterUiSceneReaders hands the readers to
 * SceneLoader under the component names used in scenes.
 */
#include "engine/ui/UiSceneReaders.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/SceneLoader.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

// Far beyond any screen (a glyph taller than the largest screen side), and small enough that sizes
// derived from it stay well inside an int.
constexpr int MAX_FONT_SIZE = 4096;

using Fields = std::initializer_list<std::string_view>;

// An enumeration written by the name of its value.
template <class E>
bool ReadEnum(const YAML::Node& n, const char* key, SceneLoader& l,
              std::initializer_list<std::pair<const char*, E>> values, E& out) {
    // A missing key is no error: `out` keeps its value, and true lets the reader go on.
    if (!n[key]) return true;
    std::string name = l.GetString(n, key, "");
    // False here also when an earlier read of the same node had failed, since the loader's failure
    // state is not reset between reads.
    if (l.Failed()) return false;
    std::string known;
    for (const auto& [text, value] : values) {
        if (name == text) {
            out = value;
            return true;
        }
        // Names passed over are collected for the message. A uiScaleMode of "Fit" gives: unknown
        // uiScaleMode "Fit" (ConstantPixelSize, ScaleWithScreenSize).
        known += known.empty() ? text : std::string(", ") + text;
    }
    // The failure is tied to the value's own node, and `out` is left untouched.
    l.Fail(n[key], std::string("unknown ") + key + " \"" + name + "\" (" + known + ")");
    return false;
}

// Must name the same keys that ReadGraphic reads, because the readers of Text and Image pass this
// list to CheckFields. The array behind a namespace-scope initializer_list lives as long as the
// list, so it can be used at any later load.
const Fields GRAPHIC_FIELDS = {"color", "raycastTarget"};
// The same pairing with ReadSelectable, shared by Button, Toggle and InputField.
const Fields SELECTABLE_FIELDS = {"interactable", "targetGraphic", "normalColor",  "highlightedColor",
                                  "pressedColor", "selectedColor", "disabledColor"};

// Expects a component already added: its present colour and raycast flag are the fallbacks.
void ReadGraphic(Graphic& g, const YAML::Node& n, SceneLoader& l) {
    g.color = l.GetColor(n, "color", g.color);
    g.raycastTarget = l.GetBool(n, "raycastTarget", g.raycastTarget);
}

// Reads what Button, Toggle and InputField have in common; each calls it right after adding its
// component, before its own fields.
void ReadSelectable(Selectable& s, const YAML::Node& n, SceneLoader& l) {
    s.SetInteractable(l.GetBool(n, "interactable", true));
    // Set only when the key is there, so that a scene without it does not replace the path the
    // component starts with.
    if (n["targetGraphic"]) s.SetTargetGraphicPath(l.GetString(n, "targetGraphic", "."));
    s.colors.normalColor = l.GetColor(n, "normalColor", s.colors.normalColor);
    s.colors.highlightedColor = l.GetColor(n, "highlightedColor", s.colors.highlightedColor);
    s.colors.pressedColor = l.GetColor(n, "pressedColor", s.colors.pressedColor);
    s.colors.selectedColor = l.GetColor(n, "selectedColor", s.colors.selectedColor);
    s.colors.disabledColor = l.GetColor(n, "disabledColor", s.colors.disabledColor);
}

// The only reader here whose order of assignments changes the result, because of the two offsets
// at its end.
void ReadRectTransform(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {{"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta", "offsetMin", "offsetMax"}}))
        return;
    // Added only after the names passed, so a node with a refused field leaves no component
    // behind. The other readers keep this order too.
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = l.GetVector2(n, "anchorMin", r.anchorMin);
    r.anchorMax = l.GetVector2(n, "anchorMax", r.anchorMax);
    r.pivot = l.GetVector2(n, "pivot", r.pivot);
    r.anchoredPosition = l.GetVector2(n, "anchoredPosition", r.anchoredPosition);
    r.sizeDelta = l.GetVector2(n, "sizeDelta", r.sizeDelta);
    // Offsets last: they are read against the anchors and pivot given above.
    if (n["offsetMin"]) r.SetOffsetMin(l.GetVector2(n, "offsetMin", {}));
    // Applied after sizeDelta and anchoredPosition were stored, so an offset given along with them
    // works on top of those values.
    if (n["offsetMax"]) r.SetOffsetMax(l.GetVector2(n, "offsetMax", {}));
}

void ReadCanvas(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {"sortingOrder"})) return;
    auto& c = o.AddComponent<Canvas>();
    c.sortingOrder = l.GetInt(n, "sortingOrder", c.sortingOrder);
}

// A bad uiScaleMode ends the reading early; the component then stays on the object with its
// defaults, and the loader holds the failure.
void ReadCanvasScaler(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {{"uiScaleMode", "scaleFactor", "referenceResolution", "matchWidthOrHeight"}}))
        return;
    auto& s = o.AddComponent<CanvasScaler>();
    using M = CanvasScaler::ScaleMode;
    if (!ReadEnum<M>(
            n, "uiScaleMode", l,
            {{"ConstantPixelSize", M::ConstantPixelSize}, {"ScaleWithScreenSize", M::ScaleWithScreenSize}},
            s.uiScaleMode))
        return;
    s.scaleFactor = l.GetFloat(n, "scaleFactor", s.scaleFactor);
    s.referenceResolution = l.GetVector2(n, "referenceResolution", s.referenceResolution);
    s.matchWidthOrHeight = l.GetFloat(n, "matchWidthOrHeight", s.matchWidthOrHeight);
    // The range checks below judge values only if every read worked, so a value of the wrong type
    // does not bring a range message as well.
    if (l.Failed()) return;
    // Written as a negated comparison so that NaN fails too: every comparison with NaN is false,
    // and `scaleFactor <= 0` would let it through.
    if (!(s.scaleFactor > 0)) l.Fail(n["scaleFactor"], "scaleFactor must be above 0");
    if (!(s.referenceResolution.x > 0 && s.referenceResolution.y > 0))
        l.Fail(n["referenceResolution"], "referenceResolution must be above 0 on both axes");
    // Both ends are allowed: 0 and 1 pass, 1.01 fails.
    if (!(s.matchWidthOrHeight >= 0 && s.matchWidthOrHeight <= 1))
        l.Fail(n["matchWidthOrHeight"], "matchWidthOrHeight must be between 0 and 1");
}

// Takes the shared graphic fields and its own. The two enumerations can end the reading before
// wrap, line spacing and shadow are reached, which is harmless to the result as the load has
// failed by then.
void ReadText(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {GRAPHIC_FIELDS, {"text", "fontSize", "alignment", "fontStyle", "wrap", "lineSpacing", "shadowColor", "shadowOffset"}}))
        return;
    auto& t = o.AddComponent<Text>();
    ReadGraphic(t, n, l);
    t.text = l.GetString(n, "text", t.text);
    t.fontSize = l.GetInt(n, "fontSize", t.fontSize);
    using A = TextAnchor;
    if (!ReadEnum<A>(n, "alignment", l,
                     {{"UpperLeft", A::UpperLeft},
                      {"UpperCenter", A::UpperCenter},
                      {"UpperRight", A::UpperRight},
                      {"MiddleLeft", A::MiddleLeft},
                      {"MiddleCenter", A::MiddleCenter},
                      {"MiddleRight", A::MiddleRight},
                      {"LowerLeft", A::LowerLeft},
                      {"LowerCenter", A::LowerCenter},
                      {"LowerRight", A::LowerRight}},
                     t.alignment))
        return;
    if (!ReadEnum<FontStyle>(
            n, "fontStyle", l,
            {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}, {"Italic", FontStyle::Italic}},
            t.fontStyle))
        return;
    t.wrap = l.GetBool(n, "wrap", t.wrap);
    t.lineSpacing = l.GetFloat(n, "lineSpacing", t.lineSpacing);
    t.shadowColor = l.GetColor(n, "shadowColor", t.shadowColor);
    t.shadowOffset = l.GetVector2(n, "shadowOffset", t.shadowOffset);
    // Runs on the default as well when the key is absent. 1 and 4096 pass; 0 and 4097 fail.
    if (!l.Failed() && (t.fontSize <= 0 || t.fontSize > MAX_FONT_SIZE))
        l.Fail(n["fontSize"], "fontSize must be from 1 to " + std::to_string(MAX_FONT_SIZE));
}

// Reads the settings first and makes pixels last, so that no picture is drawn or loaded for a node
// that already failed.
void ReadImage(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {GRAPHIC_FIELDS,
                      {"sprite", "imageType", "fillMethod", "fillAmount", "preserveAspect", "cornerRadius",
                       "texture", "readable"}}))
        return;
    auto& i = o.AddComponent<Image>();
    ReadGraphic(i, n, l);
    i.sprite = l.GetString(n, "sprite", i.sprite);
    using T = Image::ImageType;
    if (!ReadEnum<T>(n, "imageType", l, {{"Simple", T::Simple}, {"Sliced", T::Sliced}, {"Filled", T::Filled}},
                     i.imageType))
        return;
    using F = Image::FillMethod;
    if (!ReadEnum<F>(n, "fillMethod", l,
                     {{"Horizontal", F::Horizontal}, {"Vertical", F::Vertical}, {"Radial360", F::Radial360}},
                     i.fillMethod))
        return;
    i.fillAmount = l.GetFloat(n, "fillAmount", i.fillAmount);
    i.preserveAspect = l.GetBool(n, "preserveAspect", i.preserveAspect);
    i.cornerRadius = l.GetFloat(n, "cornerRadius", i.cornerRadius);
    if (l.Failed()) return;
    if (!(i.fillAmount >= 0 && i.fillAmount <= 1))
        l.Fail(n["fillAmount"], "fillAmount must be between 0 and 1");
    if (!(i.cornerRadius >= 0)) l.Fail(n["cornerRadius"], "cornerRadius must not be negative");
    // The two range checks above record a failure without returning, so this test is what keeps a
    // bad node from going on to the picture.
    if (l.Failed()) return;
    std::string error;
    // A picture drawn by code, one pixel per canvas unit of the rectangle read before it.
    if (n["texture"]) {
        // Works only if the object's RectTransform was read before its Image; without one the
        // requested size is 0 by 0. Only sizeDelta counts, and it is the full size of the
        // rectangle only where the anchors meet. It is rounded to whole pixels: 120.4 by 63.5 asks
        // for 120 by 64.
        auto* rect = o.GetComponent<RectTransform>();
        Vector2 size = rect ? rect->sizeDelta : Vector2{0, 0};
        if (!i.GenerateTexture(l.GetString(n, "texture", ""), static_cast<int>(std::lround(size.x)),
                               static_cast<int>(std::lround(size.y)), error))
            l.Fail(n["texture"], error + " (the picture takes the size of its fixed-size rectangle)");
    } else if (l.GetBool(n, "readable", false) && !i.LoadTexture(i.sprite, error)) {
        // Reached only with `readable: true` and no `texture`; a `texture` key takes precedence
        // and `readable` is then not even read.
        l.Fail(n["readable"], error);
    }
}

// Adds the shared selectable settings and one optional operation for the click.
void ReadButton(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {SELECTABLE_FIELDS, {"onClick"}})) return;
    auto& b = o.AddComponent<Button>();
    ReadSelectable(b, n, l);
    // The result of Bind is tested before it is added, so an operation that could not be bound
    // leaves no empty listener to be called on a click.
    if (n["onClick"])
        if (auto f = l.Bind(o, n["onClick"])) b.onClick.AddListener(std::move(f));
}

// Sets the starting state first and connects the operation last.
void ReadToggle(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {SELECTABLE_FIELDS, {"isOn", "group", "graphic", "onValueChanged"}})) return;
    auto& t = o.AddComponent<Toggle>();
    ReadSelectable(t, n, l);
    // Comes before the listener is added below, so the state written in the scene cannot run the
    // bound operation during loading.
    t.SetIsOn(l.GetBool(n, "isOn", false), false);
    if (n["graphic"]) t.SetGraphicPath(l.GetString(n, "graphic", ""));
    if (n["group"]) t.SetGroupPath(l.GetString(n, "group", ""));
    // The bound operation runs when the toggle turns on (a switch off has nothing to choose).
    if (n["onValueChanged"])
        if (auto f = l.Bind(o, n["onValueChanged"]))
            t.onValueChanged.AddListener([f = std::move(f)](bool on) {
                if (on) f();
            });
}

void ReadToggleGroup(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {"allowSwitchOff"})) return;
    auto& g = o.AddComponent<ToggleGroup>();
    g.allowSwitchOff = l.GetBool(n, "allowSwitchOff", g.allowSwitchOff);
}

// Limits and types come first, then the linked paths, the text and the listeners.
void ReadInputField(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {SELECTABLE_FIELDS,
                      {"text", "characterLimit", "lineType", "contentType", "textComponent", "placeholder",
                       "onEndEdit", "onValueChanged"}}))
        return;
    auto& f = o.AddComponent<InputField>();
    ReadSelectable(f, n, l);
    f.characterLimit = l.GetInt(n, "characterLimit", f.characterLimit);
    using LT = InputField::LineType;
    if (!ReadEnum<LT>(n, "lineType", l,
                      {{"SingleLine", LT::SingleLine}, {"MultiLineNewline", LT::MultiLineNewline}},
                      f.lineType))
        return;
    using CT = InputField::ContentType;
    if (!ReadEnum<CT>(n, "contentType", l,
                      {{"Standard", CT::Standard},
                       {"Alphanumeric", CT::Alphanumeric},
                       {"IntegerNumber", CT::IntegerNumber},
                       {"DecimalNumber", CT::DecimalNumber},
                       {"EmailAddress", CT::EmailAddress},
                       {"Password", CT::Password},
                       {"Pin", CT::Pin}},
                      f.contentType))
        return;
    if (n["textComponent"]) f.SetTextComponentPath(l.GetString(n, "textComponent", ""));
    if (n["placeholder"]) f.SetPlaceholderPath(l.GetString(n, "placeholder", ""));
    // The starting text goes in once the limit and the types are set, and before the listeners
    // exist, so loading a scene does not run onValueChanged.
    f.SetTextWithoutNotify(l.GetString(n, "text", ""));
    // A bound operation takes no arguments, so the wrapper drops the text that the event carries.
    // An operation that needs the text has to get it from the field.
    if (n["onEndEdit"])
        if (auto fn = l.Bind(o, n["onEndEdit"]))
            f.onEndEdit.AddListener([fn = std::move(fn)](const std::string&) { fn(); });
    if (n["onValueChanged"])
        if (auto fn = l.Bind(o, n["onValueChanged"]))
            f.onValueChanged.AddListener([fn = std::move(fn)](const std::string&) { fn(); });
    // 0 is accepted; only a negative limit is refused.
    if (!l.Failed() && f.characterLimit < 0)
        l.Fail(n["characterLimit"], "characterLimit must not be negative");
}

// The paths are handed over as text; nothing is looked up here.
void ReadScrollRect(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {{"content", "viewport", "horizontal", "vertical", "scrollSensitivity"}})) return;
    auto& s = o.AddComponent<ScrollRect>();
    if (n["content"]) s.SetContentPath(l.GetString(n, "content", ""));
    if (n["viewport"]) s.SetViewportPath(l.GetString(n, "viewport", ""));
    s.horizontal = l.GetBool(n, "horizontal", s.horizontal);
    s.vertical = l.GetBool(n, "vertical", s.vertical);
    s.scrollSensitivity = l.GetFloat(n, "scrollSensitivity", s.scrollSensitivity);
    // `content` is the one required key in these readers. The failure names the whole node, as
    // there is no value node to point at.
    if (!l.Failed() && !n["content"]) l.Fail(n, "a ScrollRect needs content");
}

// No range is checked, since VerticalLayoutGroup::Apply just adds these numbers up: a spacing of
// -5 makes each further child overlap the one above by 5.
void ReadVerticalLayoutGroup(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {{"paddingLeft", "paddingRight", "paddingTop", "paddingBottom", "spacing",
                       "controlChildWidth", "fitHeight"}}))
        return;
    auto& v = o.AddComponent<VerticalLayoutGroup>();
    v.paddingLeft = l.GetFloat(n, "paddingLeft", v.paddingLeft);
    v.paddingRight = l.GetFloat(n, "paddingRight", v.paddingRight);
    v.paddingTop = l.GetFloat(n, "paddingTop", v.paddingTop);
    v.paddingBottom = l.GetFloat(n, "paddingBottom", v.paddingBottom);
    v.spacing = l.GetFloat(n, "spacing", v.spacing);
    v.controlChildWidth = l.GetBool(n, "controlChildWidth", v.controlChildWidth);
    v.fitHeight = l.GetBool(n, "fitHeight", v.fitHeight);
}

void ReadClickTrigger(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {{"onPointerClick", "onPointerDown", "onPointerUp"}})) return;
    auto& c = o.AddComponent<ClickTrigger>();
    // The three events share this step. They carry no argument, so the bound operation is added
    // directly, without the wrapper that InputField needs.
    auto bind = [&](const char* key, Event<>& event) {
        if (n[key])
            if (auto f = l.Bind(o, n[key])) event.AddListener(std::move(f));
    };
    bind("onPointerClick", c.onPointerClick);
    bind("onPointerDown", c.onPointerDown);
    bind("onPointerUp", c.onPointerUp);
}

void ReadEventSystem(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    // An empty list of names: this component has no settings to read.
    if (!l.CheckFields(n, std::vector<std::string_view>{})) return;
    o.AddComponent<EventSystem>();
}

}  // namespace

// A new widget needs a reader with the same three parameters and a line here; the string is the
// component's name in scene data.
void RegisterUiSceneReaders() {
    SceneLoader::RegisterComponent("RectTransform", ReadRectTransform);
    SceneLoader::RegisterComponent("Canvas", ReadCanvas);
    SceneLoader::RegisterComponent("CanvasScaler", ReadCanvasScaler);
    SceneLoader::RegisterComponent("Text", ReadText);
    SceneLoader::RegisterComponent("Image", ReadImage);
    SceneLoader::RegisterComponent("Button", ReadButton);
    SceneLoader::RegisterComponent("Toggle", ReadToggle);
    SceneLoader::RegisterComponent("ToggleGroup", ReadToggleGroup);
    SceneLoader::RegisterComponent("InputField", ReadInputField);
    SceneLoader::RegisterComponent("ScrollRect", ReadScrollRect);
    SceneLoader::RegisterComponent("VerticalLayoutGroup", ReadVerticalLayoutGroup);
    SceneLoader::RegisterComponent("ClickTrigger", ReadClickTrigger);
    SceneLoader::RegisterComponent("EventSystem", ReadEventSystem);
}

}  // namespace engine
