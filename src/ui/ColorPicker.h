#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
struct Texture;
}  // namespace engine

namespace ui {

// The free colour picker: a drag over a picture of colours takes the colour under the pointer at
// once and previews it on the camera background or on the board's lines; Cancel returns to the
// start colour. The result goes to the caller's callback whenever the picker closes.
class ColorPicker : public engine::Component {
public:
    using ColorCallback = std::function<void(engine::Color)>;

    static ColorPicker* Instance();

    engine::GameObject* panel = nullptr;
    bool backgroundColor = false;

    void Show(engine::Color startColor, bool backgroundColor, ColorCallback callback);
    void Confirm() { Hide(); }
    void Cancel();
    void Hide();

    // The colour under a screen position (pixels, origin bottom left); false off the picture.
    bool GetColor(engine::Vector2 screenPosition, engine::Color& out) const;
    engine::Color CurrentColor() const { return mCurrentColor; }
    bool IsOpen() const;

    // The picture of colours: hue across, from black through the full colour to white upwards,
    // with a grey strip at the right end.
    static std::shared_ptr<engine::Texture> MakeHsvTexture(int width, int height);

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Paint(engine::Color c);
    void Preview(engine::Color c);
    void SetPanelsBelowActive(bool active);
    // Portrait: the sheet at the bottom centre; landscape: at the bottom right, beside the board.
    void PlaceSheet();

    engine::Image* mHSVImage = nullptr;
    engine::RectTransform* mHSVRectTranform = nullptr;
    engine::Image* mColorImage = nullptr;
    engine::Color mOldColor{0, 0, 0, 1};
    engine::Color mCurrentColor{0, 0, 0, 1};
    bool mTouchStarted = false;
    bool mSkipFrame = true;
    ColorCallback mCallback;
    std::vector<std::pair<engine::RectTransform*, engine::Vector2>> mSheetParts;  // with their portrait places
};

}  // namespace ui
