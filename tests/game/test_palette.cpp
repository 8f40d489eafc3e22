// The seat palette: six families that stay apart at a glance, also for the common red-green
// colour-vision deficiencies, and no colour that melts into a board's background.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "game/GameController.h"
#include "game/Palette.h"

namespace {

using Rgb = std::array<double, 3>;  // 0..1, sRGB

// Undoes the sRGB transfer curve, so that the weighted sums below work on light rather than on
// stored values. A channel of 0.5 becomes about 0.214; below the threshold the curve is a straight
// line.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Encode(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// CIE L*a*b* under D65.
Rgb Lab(const Rgb& c) {
    double r = Linear(c[0]), g = Linear(c[1]), b = Linear(c[2]);
    // Dividing x and z by the D65 white makes white come out as 1, 1, 1, which gives L 100 with a
    // and b at about 0. Without it greys would carry a tint and every distance would shift.
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
           z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The straight piece near zero replaces the cube root where its slope grows without bound;
    // black gives 16/116 and so an L of 0.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
// Plain Euclidean distance in Lab, so black against white is about 100 and the minimums in the
// tests are on that scale.
double DeltaE(const Rgb& a, const Rgb& b) {
    Rgb p = Lab(a), q = Lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// Machado, Oliveira and Fernandes (2009), full severity, on linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
// Each row sums to 1 within rounding, so greys pass through unchanged and only hue differences
// shrink.
const Matrix DEUTERANOPIA = {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
const Matrix PROTANOPIA = {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
Rgb Simulate(const Rgb& c, const Matrix& m) {
    Rgb l{Linear(c[0]), Linear(c[1]), Linear(c[2])}, out{};
    for (int i = 0; i < 3; ++i) {
        double v = m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2];
        // The matrices have negative entries and some above 1: full green under PROTANOPIA gives a
        // red of 1.052583. Clamping before encoding keeps the result a colour that can be shown.
        out[i] = Encode(std::clamp(v, 0.0, 1.0));
    }
    return out;
}

Rgb Of(int index) {
    engine::Color c = game::PaletteColor(index);
    return {c.r, c.g, c.b};
}

TEST(Palette, TheFamiliesStandApartForNormalAndRedGreenDeficientSight) {
    struct Vision {
        const char* name;
        const Matrix* m;
        double minimum;
    };
    // A null matrix means the colours are compared as they are. The simulated views get half the
    // minimum, since losing one kind of cone brings colours closer together.
    const Vision visions[] = {{"normal", nullptr, 40}, {"deuteranopia", &DEUTERANOPIA, 20}, {"protanopia", &PROTANOPIA, 20}};
    for (const Vision& v : visions)
        for (int a = 0; a < 6; ++a)
            for (int b = a + 1; b < 6; ++b) {
                // Indices start at 1 and run six to a row, so this takes the third colour of each
                // row: 3, 9, 15, 21, 27 and 33.
                Rgb x = Of(6 * a + 3), y = Of(6 * b + 3);
                if (v.m) x = Simulate(x, *v.m), y = Simulate(y, *v.m);
                EXPECT_GE(DeltaE(x, y), v.minimum) << v.name << ": rows " << a << " and " << b;
            }
}

TEST(Palette, EveryColourShowsOnEveryBoardBackground) {
    const Rgb backgrounds[] = {{28 / 255.0, 28 / 255.0, 28 / 255.0},
                               {182 / 255.0, 210 / 255.0, 200 / 255.0},
                               {210 / 255.0, 182 / 255.0, 182 / 255.0},
                               {95 / 255.0, 204 / 255.0, 201 / 255.0}};
    for (int i = 1; i <= game::PALETTE_SIZE; ++i)
        for (const Rgb& bg : backgrounds) EXPECT_GE(DeltaE(Of(i), bg), 18) << "colour " << i;
}

TEST(Palette, TheSeatDefaultsLieInFourRowsAndIndicesOffThePaletteReadWhite) {
    // Marks each row a seat's default falls in; a second seat in the same row finds its mark
    // already set.
    std::array<bool, 6> used{};
    for (int seat = 1; seat <= 4; ++seat) {
        int row = game::PaletteRow(game::GameController::GetPlayerDefaultColorIndex(seat));
        EXPECT_FALSE(used[static_cast<size_t>(row)]) << seat;
        used[static_cast<size_t>(row)] = true;
    }
    // Zero, one past six rows of six, and a negative index.
    for (int index : {0, 37, -5}) EXPECT_FLOAT_EQ(game::PaletteColor(index).g, 1) << index;
}

}  // namespace
