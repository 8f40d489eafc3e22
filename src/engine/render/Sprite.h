#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Colour helpers for the components that tint sprites and particles.
constexpr Color ColorFromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
constexpr Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}
// Channel by channel, as a tint applies.
constexpr Color Multiply(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}

// A flat shape drawn at its object's transform. Sizes are local units, so the object's scale and
// roll apply on top.
class SpriteRenderer : public Component {
public:
    enum class Shape { Circle, Ring, Line, Rect, Polygon, Image };

    Shape shape = Shape::Rect;
    Color color;
    Vector2 size{1, 1};           // Circle, Ring: the diameters along x and y; Rect, Image: width and height
    float ringWidth = 0.1f;       // Ring: thickness of the band, inwards from the outer edge
    Vector2 from, to{1, 0};       // Line: the segment, local
    float width = 0.1f;           // Line: thickness, centred on the segment
    std::vector<Vector2> points;  // Polygon: the outline, local, in order
    std::string image;            // Image: asset name
    int sortingOrder = 0;         // higher draws on top; equal orders draw in scene order
    bool flipX = false, flipY = false;  // mirror the shape about the local y (x) axis
    // Extra softness of the edge, in local units: a shadow or a shine fades out over this width.
    float blur = 0;
    // A shift along the screen's right and up, in local units, whatever the camera's roll: a
    // shadow falls and a shine sits on the same side of every piece however the board is turned.
    Vector2 screenShift;

    // Local rectangle covering the shape, mirrors applied; empty at the origin for a polygon without points.
    Rect LocalBounds() const;

    // "Circle", "ring", "LINE"… to a shape; false if the name is none of them.
    static bool ParseShape(std::string_view name, Shape& out);
};

}  // namespace engine
