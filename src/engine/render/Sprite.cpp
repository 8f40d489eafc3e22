/*
 * Works out the local rectangle a sprite's shape covers and turns shape names into enum values.
 * The rectangle grows from a few extreme points fed to a small accumulator, and mirroring comes
 * last, on the finished rectangle, so one piece of code serves every shape. Blur and screen shift
 * are not counted in it.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

// The first point sets all four edges, so the zero defaults never stretch the box: a lone point
// (3, 4) gives 3..3 by 4..4, not 0..3 by 0..4.
struct Bounds {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    void Add(Vector2 p) {
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
};

}  // namespace

Rect SpriteRenderer::LocalBounds() const {
    Bounds b;
    switch (shape) {
        case Shape::Circle:
        case Shape::Ring:
        case Shape::Rect:
        case Shape::Image: {
            float hx = std::abs(size.x) * 0.5f, hy = std::abs(size.y) * 0.5f;
            b.Add({-hx, -hy});
            b.Add({hx, hy});
            break;
        }
        case Shape::Line: {
            Vector2 d = to - from;
            float length = d.Magnitude();
            float half = std::abs(width) * 0.5f;
            if (length == 0) {
                // A segment of no length still covers a square of its width.
                b.Add(from - Vector2{half, half});
                b.Add(from + Vector2{half, half});
                break;
            }
            // The band's four corners.
            Vector2 n = Vector2{-d.y / length, d.x / length} * half;
            // From (0, 0) to (4, 0) with width 2, n is (0, 1) and the box is 0..4 by -1..1.
            b.Add(from + n);
            b.Add(from - n);
            b.Add(to + n);
            b.Add(to - n);
            break;
        }
        case Shape::Polygon:
            for (Vector2 p : points) b.Add(p);
            break;
    }
    // Negating reverses the order of the edges, hence the swap: 1..3 becomes -3..-1 and the width
    // stays positive.
    if (flipX) {
        std::swap(b.minX, b.maxX);
        b.minX = -b.minX;
        b.maxX = -b.maxX;
    }
    if (flipY) {
        std::swap(b.minY, b.maxY);
        b.minY = -b.minY;
        b.maxY = -b.maxY;
    }
    return {b.minX, b.minY, b.maxX - b.minX, b.maxY - b.minY};
}

bool SpriteRenderer::ParseShape(std::string_view name, Shape& out) {
    static constexpr struct {
        std::string_view name;
        Shape shape;
    } NAMES[] = {{"circle", Shape::Circle}, {"ring", Shape::Ring},       {"line", Shape::Line},
                 {"rect", Shape::Rect},     {"polygon", Shape::Polygon}, {"image", Shape::Image}};
    // Only the argument is lowered, so the table must stay in lower case. On failure `out` is left
    // untouched.
    for (const auto& n : NAMES) {
        if (n.name.size() != name.size()) continue;
        bool same = std::equal(name.begin(), name.end(), n.name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
        if (same) {
            out = n.shape;
            return true;
        }
    }
    return false;
}

}  // namespace engine
