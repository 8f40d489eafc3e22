/*
 * Paints the starting board of a variant into a texture and offers the pictures as image sources
 * named "board" plus the variant number. World coordinates from the board geometry are scaled and
 * centred into pixels, then lines, rings, dots and pieces are painted in that order, the later
 * ones covering the earlier. The three shape functions work out how much of a pixel they cover and
 * leave the mixing to one blend function. A registered source draws a picture on the first request
 * for its size and hands out the same texture after that.
 */
#include "scene/BoardPictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "engine/ui/Image.h"
#include "game/GameController.h"
#include "game/Palette.h"
#include "rules/BoardTables.h"
#include "scene/BoardGeometry.h"

namespace scene {

namespace {
// Blends `c` over the pixel with the given coverage (0..1).
void Blend(engine::Texture& t, int x, int y, engine::Color c, float coverage) {
    if (coverage <= 0) return;
    engine::Color d = t.GetPixel(x, y);
    float a = std::min(1.0f, coverage) * c.a;
    // Mixes each channel from the old value towards `c` and writes alpha 1, so the picture stays
    // opaque: white at coverage 0.5 over black gives 0.5.
    t.SetPixel(x, y, {d.r + (c.r - d.r) * a, d.g + (c.g - d.g) * a, d.b + (c.b - d.b) * a, 1});
}

// Anti-aliased primitives: each visits only the pixels of its own bounding box.
void Disc(engine::Texture& t, double cx, double cy, double r, engine::Color c) {
    // The box reaches one pixel past the radius for the soft edge and is clipped to the texture. A
    // disc wholly outside gets a start beyond its end, so the loops do not run.
    int x0 = std::max(0, static_cast<int>(std::floor(cx - r - 1))), x1 = std::min(t.width - 1, static_cast<int>(std::ceil(cx + r + 1)));
    int y0 = std::max(0, static_cast<int>(std::floor(cy - r - 1))), y1 = std::min(t.height - 1, static_cast<int>(std::ceil(cy + r + 1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Measured from the pixel's centre, hence the 0.5. Coverage falls from 1 to 0 over one
            // pixel across the rim: with r = 5, a distance of 4.5 gives 1, 5 gives 0.5 and 5.5
            // gives 0.
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            Blend(t, x, y, c, static_cast<float>(std::clamp(r - d + 0.5, 0.0, 1.0)));
        }
}

void Ring(engine::Texture& t, double cx, double cy, double r, double half, engine::Color c) {
    double outer = r + half + 1;
    int x0 = std::max(0, static_cast<int>(std::floor(cx - outer))), x1 = std::min(t.width - 1, static_cast<int>(std::ceil(cx + outer)));
    int y0 = std::max(0, static_cast<int>(std::floor(cy - outer))), y1 = std::min(t.height - 1, static_cast<int>(std::ceil(cy + outer)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The distance to the circle's line rather than to its centre, so `half` is half the
            // stroke width and the inside stays unpainted.
            double d = std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r);
            Blend(t, x, y, c, static_cast<float>(std::clamp(half - d + 0.5, 0.0, 1.0)));
        }
}

void Segment(engine::Texture& t, double ax, double ay, double bx, double by, double half, engine::Color c) {
    int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - half - 1)));
    int x1 = std::min(t.width - 1, static_cast<int>(std::ceil(std::max(ax, bx) + half + 1)));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - half - 1)));
    int y1 = std::min(t.height - 1, static_cast<int>(std::ceil(std::max(ay, by) + half + 1)));
    double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double px = x + 0.5 - ax, py = y + 0.5 - ay;
            // The position of the nearest point along the segment, 0 at a and 1 at b. Clamping it
            // rounds the ends, and a segment of no length becomes a dot instead of dividing by
            // zero.
            double k = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0;
            double d = std::hypot(px - k * dx, py - k * dy);
            Blend(t, x, y, c, static_cast<float>(std::clamp(half - d + 0.5, 0.0, 1.0)));
        }
}
}  // namespace

std::shared_ptr<engine::Texture> DrawBoardPicture(int variant, int width, int height) {
    if (!rules::IsKnownVariant(variant) || width <= 0 || height <= 0) return nullptr;
    const BoardGeometry& g = GetBoardGeometry(ShapeOfVariant(variant));
    bool four = variant > 10;
    // The boards' own looks: dark with light lines for two seats, pale with dark lines for four.
    auto rgb = [](int r, int gr, int b) { return engine::Color{r / 255.0f, gr / 255.0f, b / 255.0f, 1}; };
    engine::Color background = variant == 11 ? rgb(182, 210, 200) : variant == 12 ? rgb(210, 182, 182)
                                             : variant == 13 ? rgb(95, 204, 201) : rgb(28, 28, 28);
    engine::Color line = four ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    auto t = std::make_shared<engine::Texture>(width, height, background);

    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const BoardPoint& p : g.points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // More than the piece's radius of 0.5 diameters, so a piece on an outermost point still fits
    // inside the picture.
    double margin = g.pieceDiameter * 0.6;
    double spanX = maxX - minX + 2 * margin, spanY = maxY - minY + 2 * margin;
    // The smaller scale fits both directions without distortion: spans of 60 x 60 in a picture of
    // 120 x 240 give min(2, 4) = 2.
    double k = std::min(width / spanX, height / spanY);
    // Puts the middle of the board on the middle of the picture: x from 0 to 40 at scale 2 in a
    // width of 120 gives ox = 20, so the ends land on 20 and 100.
    double ox = width * 0.5 - (minX + maxX) * 0.5 * k, oy = height * 0.5 - (minY + maxY) * 0.5 * k;
    auto X = [&](double x) { return ox + x * k; };
    auto Y = [&](double y) { return oy + y * k; };

    // Strokes grow with the scale but keep a least width, so that lines do not fade away in small
    // pictures.
    double half = std::max(0.6, k * 0.35);
    for (const BoardSegment& s : g.segments) Segment(*t, X(s.from.x), Y(s.from.y), X(s.to.x), Y(s.to.y), half, line);
    for (const BoardRing& r : g.rings) Ring(*t, X(r.centre.x), Y(r.centre.y), r.radius * k, half, line);
    for (const BoardPoint& p : g.points) Disc(*t, X(p.x), Y(p.y), std::max(1.2, k * 0.8), line);

    const rules::InitLayout& layout = rules::GetInitPositions(variant);
    double radius = g.pieceDiameter * 0.5 * k;
    for (int seat = 1; seat <= layout.seatCount; ++seat) {
        engine::Color c = game::PaletteColor(game::GameController::GetPlayerDefaultColorIndex(seat));
        for (int id = 1; id <= layout.pieceCount; ++id) {
            int point = layout.Point(seat, id);
            // A piece whose layout point is not on the board is left out of the picture; this also
            // guards the index below.
            if (point < 0 || point >= g.PointCount()) continue;
            const BoardPoint& p = g.points[static_cast<size_t>(point)];
            // A dark disc of full size first, then a smaller coloured one on top, which leaves a
            // dark rim. At scale 4 the rim is max(1, 1.8) = 1.8 pixels wide.
            Disc(*t, X(p.x), Y(p.y), radius, {0.08f, 0.08f, 0.1f, 1});
            Disc(*t, X(p.x), Y(p.y), std::max(0.5, radius - std::max(1.0, k * 0.45)), c);
        }
    }
    return t;
}

void RegisterBoardPictures() {
    for (int variant : BoardVariants()) {
        // The variant is captured by value because the source is called after this loop has moved
        // on.
        engine::Image::RegisterTextureSource("board" + std::to_string(variant), [variant](int w, int h) {
            // Drawn once per size and shared: nothing ever writes to these pixels.
            static std::mutex lock;
            // All the registered sources share this one map, since they come from the same lambda;
            // that is why the variant is part of the key.
            static std::map<std::tuple<int, int, int>, std::shared_ptr<engine::Texture>> cache;
            std::lock_guard<std::mutex> g(lock);
            auto& slot = cache[{variant, w, h}];
            // Drawn with the lock held, so a second thread asking for the same picture waits for
            // it instead of drawing it again.
            if (!slot) slot = DrawBoardPicture(variant, w, h);
            return slot;
        });
    }
}

}  // namespace scene
