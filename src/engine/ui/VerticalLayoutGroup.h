#pragma once

#include "engine/ui/UiBehaviour.h"

namespace engine {

// Stacks the active children of its object from the top down, each with its own height, and
// (with fitHeight) makes its object as tall as the stack: the content of a list in a scroll view.
// It lays out at the end of every frame, and whenever a scroll view over it measures its content.
class VerticalLayoutGroup : public UiBehaviour {
public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    bool controlChildWidth = true;  // children span the width inside the padding
    bool fitHeight = true;

    void Apply();
    void LateUpdate() override { Apply(); }
};

}  // namespace engine
