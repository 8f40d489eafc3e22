#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal, Bold, Italic };

// A text run laid out in its object's rectangle.
class Text : public Graphic {
public:
    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

    std::string text;  // UTF-8
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    bool wrap = true;  // break lines at the rectangle's width
    float lineSpacing = 1;
    // A soft drop shadow behind the text (none while its alpha is 0), for text laid over the board;
    // the offset is in canvas units, x right and y up.
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowOffset{3, -3};
};

}  // namespace engine
