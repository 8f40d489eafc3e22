/*
 * Computes sizes from the current world's screen, fetched anew on each call, so a rotation or
 * resize shows in the next result.
 */
#include "ui/ScreenUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace ui {

namespace {
engine::ScreenInfo Screen() {
    engine::World* w = engine::World::Current();
    return w ? w->Screen() : engine::ScreenInfo{};
}
}  // namespace

int ScreenUtil::width() { return Screen().width; }
int ScreenUtil::height() { return Screen().height; }
float ScreenUtil::dpi() { return Screen().dpi; }

float ScreenUtil::displaySize() {
    engine::ScreenInfo s = Screen();
    // Guards the divisions below. For 1080 x 1920 at 480 dpi the sides are 2.25 and 4 inches, the
    // diagonal about 4.59.
    if (s.dpi <= 0) return 0;
    float w = static_cast<float>(s.width) / s.dpi, h = static_cast<float>(s.height) / s.dpi;
    return std::sqrt(w * w + h * h);
}

float ScreenUtil::aspectRatio() {
    engine::ScreenInfo s = Screen();
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    if (w <= 0 || h <= 0) return 0;
    // The same in both orientations: 1080 x 1920 and 1920 x 1080 give 0.5625.
    return w < h ? w / h : h / w;
}

ScreenUtil::Orientation ScreenUtil::screenOrientation() {
    engine::ScreenInfo s = Screen();
    return s.width >= s.height ? Orientation::Landscape : Orientation::Portrait;
}

// Scales from a 160 dpi base: at 480 dpi, 16 becomes 48. The integer form drops the fraction.
float ScreenUtil::CalcPixels(float pixels) { return dpi() / 160.0f * pixels; }
int ScreenUtil::CalcPixels(int pixels) { return static_cast<int>(dpi() / 160.0f * static_cast<float>(pixels)); }

// Upper bounds are exclusive: 999 gives 1000, 1000 gives 1350.
int ScreenUtil::ScreenClassDivisor(int m) {
    if (m < 1000) return 1000;
    if (m < 1500) return 1350;
    if (m < 2000) return 1500;
    if (m < 2500) return 1800;
    return 2200;
}

float ScreenUtil::CalcDimension(float pixels) {
    int m = std::min(width(), height());
    return static_cast<float>(m) * pixels / static_cast<float>(ScreenClassDivisor(m));
}

int ScreenUtil::CalcDimension(int pixels) {
    int m = std::min(width(), height());
    // Multiplied in 64 bits to avoid overflow, then truncated: side 1080 and 100 pixels give
    // 108000 / 1350 = 80.
    return static_cast<int>((static_cast<long long>(m) * pixels) / ScreenClassDivisor(m));
}

}  // namespace ui
