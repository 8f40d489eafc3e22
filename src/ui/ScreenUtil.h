#pragma once

namespace ui {

// Screen metrics of the current world, read at the moment of each call.
class ScreenUtil {
public:
    enum class Orientation { Portrait = 0, Landscape = 1 };

    static int width();
    static int height();
    // Dots per inch as the platform reports it; 0 when it cannot tell.
    static float dpi();
    // Diagonal in inches; 0 when the density is unknown.
    static float displaySize();
    // Short side over long side.
    static float aspectRatio();
    // A square screen counts as landscape.
    static Orientation screenOrientation();

    static float CalcPixels(float pixels);
    static int CalcPixels(int pixels);
    static float CalcDimension(float pixels);
    static int CalcDimension(int pixels);
    // The screen-class divisor for a smaller screen side of `m` pixels.
    static int ScreenClassDivisor(int m);
};

}  // namespace ui
