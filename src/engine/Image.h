#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Graphic.h"

namespace engine {

// Pixels that can be read back, row 0 at the bottom (as screen positions are).
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba;  // 0xRRGGBBAA, row by row from the bottom

    Texture() = default;
    Texture(int w, int h, Color fill = {0, 0, 0, 0});

    // Transparent black outside the texture (or if the pixel store is short of width × height).
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);  // ignored outside the texture

    static uint32_t Pack(Color c);
    static Color Unpack(uint32_t rgba);
};

// A picture (or a plain, optionally rounded, panel when it has no sprite) filling its rectangle.
class Image : public Graphic {
public:
    enum class ImageType { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string sprite;                // asset name; empty draws a plain panel in `color`
    std::shared_ptr<Texture> texture;  // the readable pixels of the sprite, when loaded
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // Filled: the visible fraction, 0..1
    bool preserveAspect = false;
    float cornerRadius = 0;  // canvas units; rounds a plain panel's corners
};

}  // namespace engine
