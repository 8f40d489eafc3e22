#pragma once

#include "engine/core/Component.h"

namespace ui {

// The in-game undo control: shows its button only in a game on one device with a person seat,
// greys it while there is nothing to take back, and takes Ctrl+Z as a press.
class UndoButton : public engine::Component {
public:
    void Update() override;
    static void Press();
    static constexpr float DISABLED_GLYPH_ALPHA = 0.35f;
};

}  // namespace ui
