#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class RectTransform;
class Toggle;
}  // namespace engine

namespace ui {

// The seat colour picker: the fixed palette of 36 colours in six rows of six, one toggle per
// colour ("ColorGroup" / "Color1" … "Color36"). Rows taken by other seats can be made unusable.
class MultiplayerColorPicker : public engine::Component {
public:
    using ColorCallback = std::function<void(int index, engine::Color color)>;

    static MultiplayerColorPicker* Instance();

    engine::GameObject* panel = nullptr;

    int selectedIndex() const { return mCurrentIndex; }
    void SetSelectedIndex(int value);
    engine::Color color() const { return GetColorOnIndex(mCurrentIndex); }

    void Show(int startIndex, ColorCallback callback);
    void Hide();
    void Confirm() { Hide(); }
    void Cancel();
    engine::Color GetColorOnIndex(int index) const;
    void EnableAllRows();
    void DisableRow(int row);
    int GetAvailableRow() const;

    bool IsOpen() const { return static_cast<bool>(mCallback); }
    // The rows whose colours cannot be chosen now, in order.
    std::vector<int> DisabledRows() const;

    // Portrait: the card in the middle; landscape: the palette beside the title and the buttons,
    // so that the buttons stay clear of a banner. Either way centred above the banner.
    void LayOut();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Toggle* ToggleOf(int index) const;
    void OnToggleChanged(int index, bool on);

    engine::GameObject* mColorGroup = nullptr;
    std::vector<engine::Toggle*> mToggles;  // by index - 1
    int mOldIndex = 1;
    int mCurrentIndex = 1;
    ColorCallback mCallback;
    struct Part {
        engine::RectTransform* rect;
        engine::Vector2 position, size;  // as the scene places it, for portrait
    };
    std::vector<Part> mParts;
};

}  // namespace ui
