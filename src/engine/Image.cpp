/*
 * Stores texture pixels as packed 32-bit values and converts on each access, so a colour read back
 * is rounded to 256 steps per channel.
 */
#include "engine/Image.h"

#include <cmath>

namespace engine {

Texture::Texture(int w, int h, Color fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Pack(fill));
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    // The second check is needed because width, height and rgba are public and can disagree.
    return i < rgba.size() ? Unpack(rgba[i]) : Color{0, 0, 0, 0};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (i < rgba.size()) rgba[i] = Pack(c);
}

// A channel of 0.5 gives 127.5, rounded to 128 (0x80). NaN is replaced by 0 first, as lround has
// no defined result for it.
uint32_t Texture::Pack(Color c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(Clamp01(std::isnan(v) ? 0.0f : v) * 255.0f));
    };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

Color Texture::Unpack(uint32_t v) {
    auto channel = [v](int shift) { return static_cast<float>((v >> shift) & 0xFF) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

}  // namespace engine
