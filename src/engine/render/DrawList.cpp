/*
 * Turns a world into one frame of drawing commands, in screen pixels with y pointing down.
 * BuildDrawList gathers sprites, particle bursts and canvases in one walk of the hierarchy and
 * then draws them in that order, so the interface lies on top. Lines, rectangles, circles and
 * rings are reduced to AddPolygon or AddBand, which produce triangles with a fading fringe;
 * neighbouring shapes share one Triangles command. Text, images and clips are commands of their
 * own that refer to the shared buffers by offset. Scratch vectors are members reused from call to
 * call, so their contents last only until the next shape.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/render/Particles.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Serves as a length in pixels and as an area in square pixels; what falls below it is treated as
// degenerate.
constexpr float EPSILON = 1e-5f;

// Clamps before scaling, so an over-bright colour saturates instead of wrapping round in the cast:
// 1.2 gives 255, 0.5 gives 128.
uint8_t Channel(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// Twice the signed area of the triangle spanned by a and b. The sign tells which way b turns from
// a, which the winding, convexity and point-in-triangle tests rely on.
float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t SequenceLength(unsigned char lead) {
    // The high bits of the lead byte give the length: 110 means two bytes, 1110 three, 11110 four.
    // For example 0xE2 >> 4 is 0xE, so three bytes.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// Needs i < s.size(). The result is at least i + 1, so loops that step with it come to an end, and
// at most s.size(), so a sequence cut off at the end of the text is not read past.
size_t NextCodePoint(std::string_view s, size_t i) {
    return std::min(s.size(), i + SequenceLength(static_cast<unsigned char>(s[i])));
}

// '\n' is left out because AddTextBox splits paragraphs at it first. '\r' is in, so the line ends
// of Windows text leave nothing visible behind.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

DrawRgba ToDrawRgba(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// Gives every code point the same width, bold or not, so results do not depend on a font. "né" is
// three bytes but two code points: at size 10 it measures 20 * mAdvance.
float FixedTextMeasure::TextWidth(std::string_view utf8, float sizePx, bool /*bold*/) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size(); i = NextCodePoint(utf8, i)) ++n;
    return static_cast<float>(n) * sizePx * mAdvance;
}

// Clearing the vectors keeps their capacity for the next frame. The screen size and the scratch
// lists are not touched; BuildDrawList clears the lists it collects into itself.
void DrawList::Clear() {
    mCommands.clear();
    mVertices.clear();
    mIndices.clear();
    mChars.clear();
}

// Counts capacity, not size, because the buffers hold on to their memory between frames. The terms
// are grouped by element type, so a new buffer has to go into the group whose sizeof matches its
// elements.
size_t DrawList::CapacityBytes() const {
    return mCommands.capacity() * sizeof(DrawCommand) + mVertices.capacity() * sizeof(DrawVertex) +
           mIndices.capacity() * sizeof(int32_t) + mChars.capacity() + mMasked.capacity() +
           (mNormals.capacity() + mInnerNormals.capacity() + mEdgeNormals.capacity() + mClean.capacity() +
            mPoints.capacity() + mPoints2.capacity()) *
               sizeof(Vector2) +
           (mTriangulation.capacity() + mRemaining.capacity()) * sizeof(int32_t) +
           mLines.capacity() * sizeof(Line) + mSprites.capacity() * sizeof(SortedSprite) +
           mBursts.capacity() * sizeof(ParticleBurst*) + mCanvases.capacity() * sizeof(SortedCanvas) +
           mGraphics.capacity() * sizeof(UiGraphicEntry);
}

bool DrawList::SameFrame(const DrawList& other) const {
    // Readable pixels may have been written since; such a frame is never taken as unchanged.
    for (const DrawCommand& c : mCommands)
        if (c.texture) return false;
    // The sizes are compared first, and vectors of different length differ without a look at their
    // elements, so most of the cost falls on frames that really are alike. Offsets inside the
    // commands can be compared directly because the buffers they point into are compared as well.
    return mWidth == other.mWidth && mHeight == other.mHeight && mCommands == other.mCommands &&
           mVertices == other.mVertices && mIndices == other.mIndices && mChars == other.mChars;
}

// Copies exactly the members SameFrame compares and leaves the scratch buffers out. A member that
// becomes part of the frame has to be added to both methods, and to Clear().
void DrawList::CopyFrame(const DrawList& other) {
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mCommands = other.mCommands;
    mVertices = other.mVertices;
    mIndices = other.mIndices;
    mChars = other.mChars;
}

int DrawList::CircleSegments(float radiusPx, float feather) {
    // Enough segments that the chord strays at most a quarter pixel from the true edge; a soft edge
    // (a shadow, a shine) hides a larger stray, a quarter of its width.
    const float tolerance = std::max(0.25f, feather * 0.25f);
    // Keeps tolerance / radiusPx below 1, so that acos gets an argument between 0 and 1. A NaN
    // radius ends here too.
    if (!(radiusPx > tolerance)) return 8;
    // A chord over the angle 2a strays r * (1 - cos a) from its circle, so a = acos(1 - tolerance
    // / r) and n = PI / a. A radius of 100 with a tolerance of 0.25 gives 44.4, so 45 segments,
    // which the next line makes 48.
    int n = static_cast<int>(std::ceil(PI / std::acos(1.0f - tolerance / radiusPx)));
    // Rounds up to a multiple of 4, so that a quarter circle is a whole number of segments, as
    // AddRoundedRect needs. Both limits of the clamp are multiples of 4 as well.
    n = (n + 3) / 4 * 4;
    // The cap only guards against absurd sizes: a circle filling a zoomed 4K screen needs about 300.
    return std::clamp(n, 8, 1024);
}

void DrawList::AddClear(Color c) {
    DrawCommand cmd;
    cmd.type = DrawCommandType::Clear;
    cmd.color = ToDrawRgba(c);
    mCommands.push_back(cmd);
}

// Opens a Triangles command, or continues the last one if nothing else came in between, and
// returns the index the next vertex will have within that command. With a vertexOffset of 100 and
// 140 vertices stored, that is 40. Call it before pushing the shape's vertices, then add them and
// their triangles, and close with FinishTriangles.
int32_t DrawList::BeginTriangles(size_t vertices) {
    (void)vertices;
    if (mCommands.empty() || mCommands.back().type != DrawCommandType::Triangles) {
        DrawCommand cmd;
        cmd.type = DrawCommandType::Triangles;
        cmd.vertexOffset = static_cast<uint32_t>(mVertices.size());
        cmd.indexOffset = static_cast<uint32_t>(mIndices.size());
        mCommands.push_back(cmd);
    }
    return static_cast<int32_t>(mVertices.size() - mCommands.back().vertexOffset);
}

// a, b and c count from the shape's first vertex; `base`, from BeginTriangles, turns them into
// indices within the command.
void DrawList::Tri(int32_t base, int32_t a, int32_t b, int32_t c) {
    mIndices.push_back(base + a);
    mIndices.push_back(base + b);
    mIndices.push_back(base + c);
}

// Recounts from the command's offsets to the ends of the buffers, so shapes merged into the
// command earlier stay included. It must run before another command is added, because it works on
// the last one.
void DrawList::FinishTriangles() {
    DrawCommand& cmd = mCommands.back();
    cmd.vertexCount = static_cast<uint32_t>(mVertices.size() - cmd.vertexOffset);
    cmd.indexCount = static_cast<uint32_t>(mIndices.size() - cmd.indexOffset);
}

// Computes for each point the vector by which it must move to shift both of its edges outwards by
// one pixel. Returns false for an outline with almost no area or with an area that is not finite;
// `out` is then left as it was. mEdgeNormals is overwritten.
bool DrawList::OutlineNormals(const Vector2* p, size_t n, std::vector<Vector2>& out, float& signedArea) {
    signedArea = 0;
    for (size_t i = 0; i < n; ++i) signedArea += Cross(p[i], p[(i + 1) % n]);
    signedArea *= 0.5f;
    if (std::abs(signedArea) < EPSILON || !std::isfinite(signedArea)) return false;
    // For a counter-clockwise outline (positive area) the outward normal of edge d is (d.y, -d.x).
    float sign = signedArea > 0 ? 1.0f : -1.0f;
    mEdgeNormals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 d = p[(i + 1) % n] - p[i];
        float len = d.Magnitude();
        // An edge too short to have a direction gets a zero normal, which the loop below takes as
        // a sign to use the neighbouring edge's normal instead.
        mEdgeNormals[i] = len > EPSILON ? Vector2{d.y, -d.x} * (sign / len) : Vector2{};
    }
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = mEdgeNormals[(i + n - 1) % n], b = mEdgeNormals[i];
        if (a.SqrMagnitude() == 0) a = b;
        if (b.SqrMagnitude() == 0) b = a;
        // The mean of two unit normals is shorter the sharper the corner, and dividing it by its
        // squared length gives the miter. At a square's corner (0, -1) and (1, 0) average to (0.5,
        // -0.5) with d2 = 0.5, which gives (1, -1). The cap of 16 limits the miter to 4 times the
        // shift of the edges.
        Vector2 m = (a + b) * 0.5f;
        float d2 = m.SqrMagnitude();
        // The miter keeps the fringe parallel to both edges; very sharp corners are cut short.
        out[i] = d2 > 1e-6f ? m * std::min(1.0f / d2, 16.0f) : a;
    }
    return true;
}

// Compares the turn at each corner with the first one that is not flat. Either winding passes, so
// Triangulate can use its quick path without turning the outline round.
bool DrawList::IsConvex(const Vector2* p, size_t n) const {
    float sign = 0;
    for (size_t i = 0; i < n; ++i) {
        float c = Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]);
        if (std::abs(c) < EPSILON) continue;
        if (sign == 0)
            sign = c;
        else if ((c > 0) != (sign > 0))
            return false;
    }
    return true;
}

// Fills mTriangulation with indices into p, three to a triangle; n must be at least 3. A convex
// outline takes time proportional to n, while ear clipping searches the remaining outline again
// for every ear, so large concave outlines cost far more. signedArea is needed only there, for the
// winding.
void DrawList::Triangulate(const Vector2* p, size_t n, float signedArea) {
    mTriangulation.clear();
    if (IsConvex(p, n)) {
        // A strip of slabs down from the topmost point, each triangle across the shape: a fan from
        // one corner would give long thin triangles whose bounding boxes, which a software
        // rasteriser walks pixel by pixel, each cover much of the shape.
        // The strip starts with the ear after the top, so the forward side keeps a point ahead of
        // the other and no edge two triangles share joins a point to its mirror image: on a
        // symmetric shape such an edge is exactly horizontal, and the software rasteriser leaves a
        // row of pixels open along a shared horizontal edge. A flat top (two topmost points)
        // starts from its forward end, which keeps the offset right for it too.
        size_t top = 0;
        for (size_t i = 1; i < n; ++i)
            if (p[i].y < p[top].y) top = i;
        if (std::abs(p[(top + 1) % n].y - p[top].y) < 1e-3f) top = (top + 1) % n;
        // The k-th point after the top, wrapping round, so at(n) is the top again; the first round
        // below relies on that while `back` is 0.
        auto at = [&](size_t k) { return static_cast<int32_t>((top + k) % n); };
        mTriangulation.insert(mTriangulation.end(), {at(0), at(1), at(2)});
        // The shared edge runs from `back` points behind the top to `ahead` points past it.
        size_t back = 0, ahead = 2;
        // Adds one point per triangle, in turn from the backward and the forward side, until the
        // two sides meet. For n = 6, counted from the top, the triangles are 0 1 2, 0 2 5, 5 2 3
        // and 5 3 4: n - 2 of them.
        for (bool stepBack = true; back + ahead + 1 < n; stepBack = !stepBack) {
            int32_t next = stepBack ? at(n - back - 1) : at(ahead + 1);
            mTriangulation.insert(mTriangulation.end(), {at(n - back), at(ahead), next});
            (stepBack ? back : ahead) += 1;
        }
        return;
    }
    // Ear clipping over a counter-clockwise walk of the outline.
    mRemaining.clear();
    // A clockwise outline is walked backwards, so a positive cross product below means a convex
    // corner for both windings. The stored indices still refer to p.
    for (size_t i = 0; i < n; ++i) mRemaining.push_back(static_cast<int32_t>(signedArea > 0 ? i : n - 1 - i));
    // Points on the border count as inside, so an ear is not cut while another corner touches its
    // edge.
    auto inside = [](Vector2 q, Vector2 a, Vector2 b, Vector2 c) {
        return Cross(b - a, q - a) >= 0 && Cross(c - b, q - b) >= 0 && Cross(a - c, q - c) >= 0;
    };
    while (mRemaining.size() > 3) {
        size_t m = mRemaining.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            int32_t ia = mRemaining[(i + m - 1) % m], ib = mRemaining[i], ic = mRemaining[(i + 1) % m];
            Vector2 a = p[ia], b = p[ib], c = p[ic];
            if (Cross(b - a, c - b) <= EPSILON) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                int32_t k = mRemaining[j];
                if (k == ia || k == ib || k == ic) continue;
                // A corner of the remaining outline within the triangle would be cut across, so
                // this ear has to wait until others are gone.
                if (inside(p[k], a, b, c)) empty = false;
            }
            if (!empty) continue;
            mTriangulation.insert(mTriangulation.end(), {ia, ib, ic});
            mRemaining.erase(mRemaining.begin() + static_cast<std::ptrdiff_t>(i));
            // Ends the search, because erasing has shifted the positions that i and m stand for.
            clipped = true;
        }
        if (!clipped) break;  // a self-touching outline: fan what is left
    }
    // Normally three points are left and this adds the one last triangle.
    for (size_t i = 1; i + 1 < mRemaining.size(); ++i)
        mTriangulation.insert(mTriangulation.end(), {mRemaining[0], mRemaining[i], mRemaining[i + 1]});
}

// Fills an outline of either winding, with an edge that fades over `feather` pixels centred on the
// true outline. Nothing is drawn for an alpha that rounds to 0, fewer than three distinct points,
// a coordinate that is not finite or an outline without area. `points` may be mPoints, because it
// is copied to mClean before other scratch buffers are written.
void DrawList::AddPolygon(const Vector2* points, size_t count, Color c, float feather) {
    DrawRgba fill = ToDrawRgba(c);
    if (fill.a == 0 || count < 3) return;
    mClean.clear();
    for (size_t i = 0; i < count; ++i) {
        Vector2 q = points[i];
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
        // Neighbours that coincide would make an edge without a direction, and so without a normal
        // for the fringe.
        if (!mClean.empty() && (q - mClean.back()).SqrMagnitude() < EPSILON * EPSILON) continue;
        mClean.push_back(q);
    }
    // The same for the closing edge: an outline that repeats its first point at the end loses the
    // repeat.
    while (mClean.size() > 1 && (mClean.front() - mClean.back()).SqrMagnitude() < EPSILON * EPSILON)
        mClean.pop_back();
    size_t n = mClean.size();
    float area = 0;
    if (n < 3 || !OutlineNormals(mClean.data(), n, mNormals, area)) return;
    Triangulate(mClean.data(), n, area);

    // Keeps the colour and drops only the alpha, so the fringe fades out without drifting towards
    // black.
    DrawRgba clear = fill;
    clear.a = 0;
    float half = std::max(feather, 0.0f) * 0.5f;
    int32_t base = BeginTriangles(2 * n);
    // Point i becomes vertex 2i, half a feather inside the outline and opaque, and vertex 2i + 1,
    // half a feather outside and transparent. The fill below therefore uses the even vertices.
    for (size_t i = 0; i < n; ++i) {
        mVertices.push_back({mClean[i] - mNormals[i] * half, fill, {}});
        mVertices.push_back({mClean[i] + mNormals[i] * half, clear, {}});
    }
    for (size_t t = 0; t + 2 < mTriangulation.size(); t += 3)
        Tri(base, 2 * mTriangulation[t], 2 * mTriangulation[t + 1], 2 * mTriangulation[t + 2]);
    // Two triangles per edge join the inner to the outer vertices. Without a feather the two
    // coincide and the fringe would have no area.
    if (half > 0) {
        for (size_t i = 0; i < n; ++i) {
            int32_t j = static_cast<int32_t>((i + 1) % n), k = static_cast<int32_t>(i);
            Tri(base, 2 * k, 2 * k + 1, 2 * j + 1);
            Tri(base, 2 * k, 2 * j + 1, 2 * j);
        }
    }
    FinishTriangles();
}

// Fills the space between two closed outlines. Both need n points in matching order, because point
// i of one is joined to point i of the other.
void DrawList::AddBand(const Vector2* outer, const Vector2* inner, size_t n, Color c, float feather) {
    DrawRgba fill = ToDrawRgba(c);
    if (fill.a == 0 || n < 3) return;
    float outerArea = 0, innerArea = 0;
    if (!OutlineNormals(outer, n, mNormals, outerArea)) return;
    if (!OutlineNormals(inner, n, mInnerNormals, innerArea)) {
        // The hole has closed: the band is the whole shape.
        AddPolygon(outer, n, c, feather);
        return;
    }
    DrawRgba clear = fill;
    clear.a = 0;
    float half = std::max(feather, 0.0f) * 0.5f;
    // Four vertices a point: outer fringe, outer edge, inner edge, inner fringe.
    int32_t base = BeginTriangles(4 * n);
    for (size_t i = 0; i < n; ++i) {
        mVertices.push_back({outer[i] + mNormals[i] * half, clear, {}});
        mVertices.push_back({outer[i] - mNormals[i] * half, fill, {}});
        // The normals of the hole point out of the hole and so into the band; that is why the
        // opaque vertex is on the plus side here and on the minus side for the outer edge.
        mVertices.push_back({inner[i] + mInnerNormals[i] * half, fill, {}});
        mVertices.push_back({inner[i] - mInnerNormals[i] * half, clear, {}});
    }
    for (size_t i = 0; i < n; ++i) {
        int32_t a = static_cast<int32_t>(4 * i), b = static_cast<int32_t>(4 * ((i + 1) % n));
        // k selects the strip between vertex k and k + 1 of each point: 0 is the outer fringe, 1
        // the solid band, 2 the inner fringe. Without a feather only strip 1 has any area.
        for (int32_t k = half > 0 ? 0 : 1; k < (half > 0 ? 3 : 2); ++k) {
            Tri(base, a + k, b + k, b + k + 1);
            Tri(base, a + k, b + k + 1, a + k + 1);
        }
    }
    FinishTriangles();
}

void DrawList::AddLine(Vector2 a, Vector2 b, float width, Color c, float feather) {
    Vector2 d = b - a;
    float len = d.Magnitude();
    if (!(len > EPSILON) || !(width > 0)) return;
    // A line thinner than the feather is drawn feather-wide and fainter, which covers the same.
    if (width < feather) {
        c.a *= width / feather;
        width = feather;
    }
    // Perpendicular to the line and half its width long, so the corners lie on either side of the
    // end points. The ends are cut square at a and b.
    Vector2 n = Vector2{-d.y, d.x} * (width * 0.5f / len);
    const Vector2 quad[4] = {a + n, b + n, b - n, a - n};
    AddPolygon(quad, 4, c, feather);
}

void DrawList::AddRect(const DrawRect& r, Color c, float feather) {
    if (!(r.width > 0) || !(r.height > 0)) return;
    const Vector2 quad[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    AddPolygon(quad, 4, c, feather);
}

void DrawList::AddRoundedRect(const DrawRect& r, float radius, Color c, float feather) {
    if (!(r.width > 0) || !(r.height > 0)) return;
    // Limits the radius to half the shorter side, so that arcs do not overlap: 100 by 20 with a
    // radius of 30 gets 10, a pill.
    radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
    if (!(radius >= 0.5f)) {
        AddRect(r, c, feather);
        return;
    }
    // At least two segments keep a small corner from turning into a plain bevel.
    int perCorner = std::max(2, CircleSegments(radius) / 4);
    mPoints.clear();
    const Vector2 centres[4] = {{r.x + radius, r.y + radius},
                                {r.x + r.width - radius, r.y + radius},
                                {r.x + r.width - radius, r.y + r.height - radius},
                                {r.x + radius, r.y + r.height - radius}};
    for (int corner = 0; corner < 4; ++corner) {
        float start = PI + corner * (PI * 0.5f);  // y points down: the top-left arc runs 180°..270°
        // The arc includes both of its ends; the straight sides come from joining the end of one
        // arc to the start of the next.
        for (int i = 0; i <= perCorner; ++i) {
            float t = start + (PI * 0.5f) * static_cast<float>(i) / static_cast<float>(perCorner);
            mPoints.push_back(centres[corner] + Vector2{std::cos(t), std::sin(t)} * radius);
        }
    }
    AddPolygon(mPoints.data(), mPoints.size(), c, feather);
}

void DrawList::AddCircle(Vector2 centre, float radius, Color c, float feather) {
    AddEllipse(centre, {radius, 0}, {0, radius}, c, feather);
}

// axisX and axisY are the images of the two radii on the screen. They need not be equal or at
// right angles, so a circle on a scaled, turned or skewed object comes out right.
void DrawList::AddEllipse(Vector2 centre, Vector2 axisX, Vector2 axisY, Color c, float feather) {
    float rMax = std::max(axisX.Magnitude(), axisY.Magnitude());
    if (!(rMax > 0)) return;
    // A dot smaller than the feather keeps its coverage as a fainter dot of feather size.
    float minRadius = std::max(feather, 0.0f) * 0.75f;
    if (rMax < minRadius) {
        // Area goes with the square of the radius, hence k * k. With a feather of 1 the least
        // radius is 0.75: a dot of 0.375 has k = 0.5, so it is drawn twice as large with a quarter
        // of its alpha.
        float k = rMax / minRadius;
        c.a *= k * k;
        axisX = axisX / k;
        axisY = axisY / k;
        rMax = minRadius;
    }
    int n = CircleSegments(rMax, feather);
    mPoints.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = 2 * PI * static_cast<float>(i) / static_cast<float>(n);
        mPoints[static_cast<size_t>(i)] = centre + axisX * std::cos(t) + axisY * std::sin(t);
    }
    AddPolygon(mPoints.data(), mPoints.size(), c, feather);
}

// innerX and innerY give the hole as fractions of the axes: 0.8 leaves a band a fifth of the
// radius wide. Fractions outside 0..1 are clamped, and a hole that is closed along either axis
// gives a filled ellipse.
void DrawList::AddEllipseRing(Vector2 centre, Vector2 axisX, Vector2 axisY, float innerX, float innerY,
                              Color c, float feather) {
    innerX = std::clamp(innerX, 0.0f, 1.0f);
    innerY = std::clamp(innerY, 0.0f, 1.0f);
    float lenX = axisX.Magnitude(), lenY = axisY.Magnitude();
    if (!(lenX > 0) || !(lenY > 0)) return;
    if (innerX <= 0 || innerY <= 0) {
        AddEllipse(centre, axisX, axisY, c, feather);
        return;
    }
    // A band thinner than the feather is widened about its middle and made fainter.
    float outerX = 1, outerY = 1;
    float fade = 1;
    // Works on one axis, where `len` turns fractions into pixels. With len 10, a feather of 1 and
    // a hole of 0.98, the band is 0.2 pixels: fade becomes 0.2, and the band is set to 0.94..1.04,
    // one pixel wide.
    auto widen = [&](float len, float& in, float& out) {
        float band = (out - in) * len;
        if (band >= feather || feather <= 0) return;
        fade = std::min(fade, band / feather);
        float mid = (out + in) * 0.5f, half = feather * 0.5f / len;
        out = mid + half;
        in = std::max(0.0f, mid - half);
    };
    widen(lenX, innerX, outerX);
    widen(lenY, innerY, outerY);
    c.a *= fade;
    // The count follows the outer edge, the larger of the two, and serves both outlines because
    // AddBand needs them to match.
    int n = CircleSegments(std::max(lenX, lenY) * std::max(outerX, outerY));
    mPoints.resize(static_cast<size_t>(n));
    mPoints2.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = 2 * PI * static_cast<float>(i) / static_cast<float>(n);
        Vector2 x = axisX * std::cos(t), y = axisY * std::sin(t);
        mPoints[static_cast<size_t>(i)] = centre + x * outerX + y * outerY;
        mPoints2[static_cast<size_t>(i)] = centre + x * innerX + y * innerY;
    }
    AddBand(mPoints.data(), mPoints2.data(), mPoints.size(), c, feather);
}

// Commands keep an offset because a pointer would dangle when mChars grows. No terminator is
// stored; the length goes into the command.
uint32_t DrawList::StoreChars(std::string_view s) {
    auto offset = static_cast<uint32_t>(mChars.size());
    mChars.append(s);
    return offset;
}

// Adds one line of text exactly where it is told, without wrapping, aligning or splitting at '\n',
// which is AddTextBox's work. Empty or fully transparent text and sizes below one pixel add no
// command.
void DrawList::AddText(std::string_view utf8, Vector2 topLeft, float sizePx, bool bold, bool italic,
                       Color c) {
    DrawRgba color = ToDrawRgba(c);
    if (utf8.empty() || color.a == 0 || !(sizePx >= 1)) return;
    DrawCommand cmd;
    cmd.type = DrawCommandType::Text;
    cmd.color = color;
    cmd.textOffset = StoreChars(utf8);
    cmd.textLength = static_cast<uint32_t>(utf8.size());
    cmd.rect = {topLeft.x, topLeft.y, Measure().TextWidth(utf8, sizePx, bold),
                Measure().LineHeight(sizePx, bold)};
    cmd.fontSize = sizePx;
    cmd.bold = bold;
    cmd.italic = italic;
    mCommands.push_back(cmd);
}

// Breaks the text into lines, places them in the box and returns the top left of the caret after
// the last line. The lines are first collected in mLines as offsets into `text`, since vertical
// alignment needs their number before the first can be placed. Text that does not fit is not cut
// off.
Vector2 DrawList::AddTextBox(std::string_view text, const DrawRect& box, float sizePx, bool bold, bool italic,
                             DrawTextAlign align, DrawTextVAlign valign, bool wrap, float lineSpacing,
                             Color c, float* lineHeightOut) {
    ITextMeasure& m = Measure();
    float lineHeight = m.LineHeight(sizePx, bold) * (lineSpacing > 0 ? lineSpacing : 1.0f);
    if (lineHeightOut) *lineHeightOut = lineHeight;
    // Lines are measured word by word, so that each word's width is looked up once however the
    // paragraph breaks; a little slack keeps a text that fits exactly on one line.
    float maxWidth = box.width + 0.5f;
    bool wrapping = wrap && box.width > 0;
    float space = wrapping ? m.TextWidth(" ", sizePx, bold) : 0;
    mLines.clear();
    auto emit = [&](size_t from, size_t to) {
        mLines.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(to - from), 0});
    };
    size_t start = 0;
    // One round per paragraph. Empty text gives one empty line and "a\n" gives two lines, so the
    // caret has a place to stand in both cases.
    while (true) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!wrapping) {
            emit(start, end);
        } else {
            size_t before = mLines.size();
            // While `open` is set, [lineFrom, lineTo) is a line still being filled and lineWidth
            // its width. lineTo stands at the end of a word, so spaces before a break do not
            // count.
            bool open = false;
            size_t lineFrom = start, lineTo = start;
            float lineWidth = 0;
            size_t pos = start;
            while (pos < end) {
                while (pos < end && IsSpace(text[pos])) ++pos;
                if (pos >= end) break;
                size_t wordEnd = pos;
                while (wordEnd < end && !IsSpace(text[wordEnd])) ++wordEnd;
                float w = m.TextWidth(text.substr(pos, wordEnd - pos), sizePx, bold);
                // With a box of 100, maxWidth is 100.5: after 60 pixels and a space of 5, a word
                // of 35 still fits, while one of 36 starts a new line.
                if (open && lineWidth + space + w <= maxWidth) {
                    lineTo = wordEnd;
                    lineWidth += space + w;
                    pos = wordEnd;
                    continue;
                }
                if (open) {
                    emit(lineFrom, lineTo);
                    open = false;
                }
                if (w <= maxWidth) {
                    open = true;
                    lineFrom = pos;
                    lineTo = wordEnd;
                    lineWidth = w;
                    pos = wordEnd;
                    continue;
                }
                // A word wider than the box: as many characters a line as fit (at least one).
                size_t from = pos;
                while (from < wordEnd) {
                    // The first character is taken without measuring, so the loop moves on even in
                    // a box narrower than one glyph.
                    size_t cut = NextCodePoint(text, from);
                    while (cut < wordEnd) {
                        size_t next = NextCodePoint(text, cut);
                        // Measures the whole piece again for each added character instead of
                        // summing widths. The cost grows quickly with its length, but only words
                        // wider than the box get here.
                        if (m.TextWidth(text.substr(from, next - from), sizePx, bold) > maxWidth) break;
                        cut = next;
                    }
                    if (cut >= wordEnd) {
                        // The last piece stays open, so the words after it can continue on its
                        // line.
                        open = true;
                        lineFrom = from;
                        lineTo = wordEnd;
                        lineWidth = m.TextWidth(text.substr(from, wordEnd - from), sizePx, bold);
                    } else {
                        emit(from, cut);
                    }
                    from = cut;
                }
                pos = wordEnd;
            }
            if (open) emit(lineFrom, lineTo);
            if (mLines.size() == before) emit(start, start);  // an empty paragraph is an empty line
        }
        if (end >= text.size()) break;
        start = end + 1;
    }

    // The first line's position follows from the total height. Three lines of 20 in a box of 40
    // start 10 above the box when centred and 20 above it when aligned to the bottom.
    float total = lineHeight * static_cast<float>(mLines.size());
    float top = box.y;
    if (valign == DrawTextVAlign::Middle)
        top = box.y + (box.height - total) * 0.5f;
    else if (valign == DrawTextVAlign::Bottom)
        top = box.y + box.height - total;
    Vector2 caret{box.x, top};
    for (size_t i = 0; i < mLines.size(); ++i) {
        std::string_view line = text.substr(mLines[i].offset, mLines[i].length);
        while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
        // Measured after trailing spaces are gone, so centred and right-aligned lines are placed
        // by their visible part.
        float w = line.empty() ? 0 : m.TextWidth(line, sizePx, bold);
        float x = box.x;
        if (align == DrawTextAlign::Center)
            x = box.x + (box.width - w) * 0.5f;
        else if (align == DrawTextAlign::Right)
            x = box.x + box.width - w;
        float y = top + lineHeight * static_cast<float>(i);
        // Whole pixels keep the glyphs as sharp as the font rasteriser made them.
        Vector2 at{std::round(x), std::round(y)};
        AddText(line, at, sizePx, bold, italic, c);
        // The last line wins. This is set even when AddText adds nothing, so an empty field still
        // gets a caret position.
        caret = {at.x + w, at.y};
    }
    return caret;
}

// The corners go top left, top right, bottom right, bottom left, to match the texture coordinates
// below. Either an asset name or a texture is enough.
void DrawList::AddImage(std::string_view asset, const Texture* texture, const Vector2 corners[4], Color tint,
                        bool preserveAspect) {
    DrawRgba color = ToDrawRgba(tint);
    if (color.a == 0 || (asset.empty() && !texture)) return;
    DrawCommand cmd;
    cmd.type = DrawCommandType::Image;
    cmd.color = color;
    cmd.vertexOffset = static_cast<uint32_t>(mVertices.size());
    cmd.vertexCount = 4;
    cmd.indexOffset = static_cast<uint32_t>(mIndices.size());
    cmd.indexCount = 6;
    cmd.textOffset = StoreChars(asset);
    cmd.textLength = static_cast<uint32_t>(asset.size());
    cmd.texture = texture;
    cmd.preserveAspect = preserveAspect;
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) mVertices.push_back({corners[i], color, uv[i]});
    // Indices start at 0 because an image has a command, and so a vertexOffset, of its own.
    mIndices.insert(mIndices.end(), {0, 1, 2, 0, 2, 3});
    mCommands.push_back(cmd);
}

// Needs a matching PopClip. Either command also ends the current run of triangles, so shapes on
// both sides of a clip change are not merged into one command.
void DrawList::PushClip(const DrawRect& r) {
    DrawCommand cmd;
    cmd.type = DrawCommandType::PushClip;
    cmd.rect = r;
    mCommands.push_back(cmd);
}

void DrawList::PopClip() {
    DrawCommand cmd;
    cmd.type = DrawCommandType::PopClip;
    mCommands.push_back(cmd);
}

// ---- Building the frame of a world ----

namespace {

constexpr Color NO_CAMERA_BACKGROUND{0.1f, 0.1f, 0.12f, 1};
constexpr float MAX_LIFT = 0.75f;           // world units a moving piece rises at most
constexpr float LIFT_GROWTH = 0.16f;        // extra size at the top of the rise, as a fraction
constexpr float SHADOW_ALPHA = 0.45f;       // of a piece at the top of its rise
constexpr float SHADOW_DROP = 0.14f;        // shadow offset at the top of the rise, of the sprite's size
constexpr float CARET_BLINK_PERIOD = 1.0f;  // seconds of real time; the caret shows for the first half

DrawTextAlign HorizontalAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return DrawTextAlign::Center;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return DrawTextAlign::Right;
        default:
            return DrawTextAlign::Left;
    }
}

DrawTextVAlign VerticalAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return DrawTextVAlign::Middle;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return DrawTextVAlign::Bottom;
        default:
            return DrawTextVAlign::Top;
    }
}

// `margin` widens a on all four sides. The comparisons are strict, so rectangles that merely touch
// do not overlap.
bool Overlaps(const DrawRect& a, const DrawRect& b, float margin = 0) {
    return a.x - margin < b.x + b.width && b.x < a.x + a.width + margin && a.y - margin < b.y + b.height &&
           b.y < a.y + a.height + margin;
}

}  // namespace

constexpr Color FOCUS_RING_COLOR{1.0f, 0.79f, 0.16f, 1};

// Holds what stays fixed while one frame is built and writes straight into the list's buffers.
// camera and projection must be set before DrawSprite or DrawParticles, which use them without a
// check; the canvas methods do without them. caretText and caretOn must be set before DrawCanvas.
struct DrawListBuilder {
    World& world;
    DrawList& list;
    float height;  // of the screen, to turn y up into y down
    CameraProjection projection;
    const Camera* camera = nullptr;
    const Text* caretText = nullptr;
    bool caretOn = false;

    // A Rect starts at its bottom left with y up, a DrawRect at its top left with y down. On a
    // screen 600 high, y = 100 with height 50 becomes 450.
    DrawRect ToDraw(const Rect& r) const { return {r.x, height - (r.y + r.height), r.width, r.height}; }
    Vector2 ToScreen(Vector3 world) const {
        Vector2 s = projection.WorldToScreen(world);
        return {s.x, height - s.y};
    }
    DrawRect ScreenArea() const { return {0, 0, static_cast<float>(list.mWidth), height}; }
    bool InDepthRange(float depth) const {
        return depth >= camera->nearClipPlane && depth <= camera->farClipPlane;
    }

    // Walks depth first, so sequence numbers follow the hierarchy and a parent comes before its
    // children. An inactive object hides its whole subtree. inCanvas is passed by value, so it
    // holds for the children of a canvas but not for its siblings.
    void Collect(GameObject& o, uint32_t& sequence, bool inCanvas) {
        if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
        for (const auto& owned : o.Components()) {
            Component* c = owned.get();
            if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
                if (s->Enabled()) list.mSprites.push_back({s->sortingOrder, sequence++, s});
            } else if (auto* b = dynamic_cast<ParticleBurst*>(c)) {
                if (b->Enabled()) list.mBursts.push_back(b);
            } else if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && !inCanvas) {
                // Everything below a canvas belongs to it, nested canvases included.
                inCanvas = true;
                // inCanvas is set for a disabled canvas too, so canvases nested below it are not
                // drawn on their own.
                if (canvas->Enabled()) list.mCanvases.push_back({canvas->sortingOrder, sequence++, canvas});
            }
        }
        for (const auto& child : o.Children()) Collect(*child, sequence, inCanvas);
    }

    // Draws one sprite, with a soft shadow first if it is lifted. The object's transform is
    // reduced to a screen origin and two screen axes, on which growth, flipping and shifting then
    // work.
    void DrawSprite(const SpriteRenderer& s) {
        const GameObject& o = s.Object();
        Vector3 origin = o.TransformPoint({0, 0, 0});
        float depth = projection.WorldToView(origin).z;
        if (!InDepthRange(depth)) return;
        // The camera only rolls, so a flat sprite keeps one depth and maps to the screen affinely.
        Vector2 s0 = ToScreen(origin);
        // A local point (x, y) lands at s0 + ax * x + ay * y; the axes carry the scale, the
        // rotation and the turn from y up to y down.
        Vector2 ax = ToScreen(o.TransformPoint({1, 0, 0})) - s0;
        Vector2 ay = ToScreen(o.TransformPoint({0, 1, 0})) - s0;

        // A piece on the move rises towards the camera from the plane it rests on.
        // The parts of a piece (its rim, knob, shine, shadow) rise and grow with it; only the piece
        // itself casts the shadow of the rise.
        const GameObject* rest = o.Parent();
        // A parent that has a sprite itself makes this object a part of it, and the lift is then
        // measured from the grandparent. Requiring the grandparent keeps `rest` from becoming
        // null.
        bool part = rest && rest->Parent() && rest->GetComponent<SpriteRenderer>();
        if (part) rest = rest->Parent();
        float restZ = rest ? rest->Position().z : 0.0f;
        // The camera looks along +z, so a smaller z is nearer. With a rest plane at 0 and the
        // sprite at -0.3 the lift is 0.4; behind the plane it is negative, which the tests below
        // treat as no lift.
        float lift = std::min((restZ - origin.z) / MAX_LIFT, 1.5f);

        Rect b = s.LocalBounds();
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (int i = 0; i < 4; ++i) {
            // Bit 0 of i picks the left or right side and bit 1 the bottom or top, which gives the
            // four corners.
            Vector2 p = s0 + ax * (i & 1 ? b.x + b.width : b.x) + ay * (i & 2 ? b.y + b.height : b.y);
            if (i == 0 || p.x < minX) minX = p.x;
            if (i == 0 || p.x > maxX) maxX = p.x;
            if (i == 0 || p.y < minY) minY = p.y;
            if (i == 0 || p.y > maxY) maxY = p.y;
        }
        float grow = lift > 1e-3f ? 1 + LIFT_GROWTH * lift : 1.0f;
        float spritePx = std::max(maxX - minX, maxY - minY);
        // The shadow falls by a share of the piece's own size, so that it shows past the grown
        // piece on a board of any scale.
        Vector2 shadowOffset{};
        if (lift > 1e-3f) shadowOffset = Vector2{0.2f, 1.0f} * (SHADOW_DROP * spritePx * lift);
        // Must cover whatever is drawn outside the plain bounds: growth, shadow offset and
        // softness, shift and blur. An effect that reaches farther needs a larger margin, or
        // sprites would vanish while part of them is still in view.
        float margin = spritePx * (grow - 1) + shadowOffset.Magnitude() + spritePx * 0.2f + 2 +
                       (std::abs(s.screenShift.x) + std::abs(s.screenShift.y) + s.blur) *
                           std::max(ax.Magnitude(), ay.Magnitude());
        if (!Overlaps({minX, minY, maxX - minX, maxY - minY}, ScreenArea(), margin)) return;

        if (s.flipX) ax = ax * -1.0f;
        if (s.flipY) ay = ay * -1.0f;
        // The root of the area a local unit square covers, which is one figure for uneven scales:
        // axes of 10 and 40 pixels at right angles give 20.
        float unitPx = std::sqrt(std::abs(Cross(ax, ay)));  // screen pixels per local unit
        // The shift runs along the screen and not along the object's axes, so it keeps its
        // direction when the object turns. y is negated because draw-list y grows downwards.
        if (s.screenShift.x != 0 || s.screenShift.y != 0)
            s0 = s0 + Vector2{s.screenShift.x, -s.screenShift.y} * unitPx;
        float feather = DrawList::FEATHER + std::max(s.blur, 0.0f) * unitPx;
        // Comes before the body, which then covers it, and uses the axes without the growth.
        // Darkness and softness stop increasing at a lift of 1, while the offset goes on up to
        // 1.5.
        if (lift > 1e-3f && !part) {
            float strength = std::min(lift, 1.0f);
            Color shadow{0, 0, 0, SHADOW_ALPHA * strength * s.color.a};
            float soft = DrawList::FEATHER + 0.12f * spritePx * strength;
            DrawShape(s, s0 + shadowOffset, ax, ay, shadow, soft, true);
        }
        // Under a tilted or perspective camera a long line or outline is not affine over its
        // length: its points go through the projection itself.
        bool shifted = s.screenShift.x != 0 || s.screenShift.y != 0;
        // Left null for a lifted or shifted sprite, because the object's transform knows nothing
        // of the growth or the shift.
        const GameObject* exact =
            (!projection.orthographic || projection.sinTilt != 0) && lift <= 1e-3f && !shifted ? &o : nullptr;
        DrawShape(s, s0, ax * grow, ay * grow, s.color, feather, false, exact);
    }

    // Draws the shape for the origin and axes it is given, so the same code serves the sprite and
    // its shadow.
    void DrawShape(const SpriteRenderer& s, Vector2 o, Vector2 ax, Vector2 ay, Color c, float feather,
                   bool shadow, const GameObject* exact = nullptr) {
        auto map = [&](Vector2 l) {
            // Flips exist only in ax and ay, so a flipped sprite keeps to the affine mapping.
            if (exact && !s.flipX && !s.flipY) return ToScreen(exact->TransformPoint({l.x, l.y, 0}));
            return o + ax * l.x + ay * l.y;
        };
        float hx = std::abs(s.size.x) * 0.5f, hy = std::abs(s.size.y) * 0.5f;
        switch (s.shape) {
            case SpriteRenderer::Shape::Circle:
                list.AddEllipse(o, ax * hx, ay * hy, c, feather);
                break;
            case SpriteRenderer::Shape::Ring: {
                // A ring 1 wide on a half size of 5 has a hole of 0.8. A width beyond the half
                // size gives a negative value, which AddEllipseRing draws as a filled ellipse.
                float ix = hx > 0 ? (hx - s.ringWidth) / hx : 0, iy = hy > 0 ? (hy - s.ringWidth) / hy : 0;
                list.AddEllipseRing(o, ax * hx, ay * hy, ix, iy, c, feather);
                break;
            }
            case SpriteRenderer::Shape::Line: {
                Vector2 d = s.to - s.from;
                float len = d.Magnitude();
                if (!(len > 0)) break;
                Vector2 a = map(s.from), e = map(s.to);
                // The line's local perpendicular, as long as its width, carried to the screen.
                // Under uneven scaling it is no longer at right angles to the line, so the width
                // passed to AddLine is the area spanned with `along` divided by the length.
                Vector2 across = ax * (-d.y / len * s.width) + ay * (d.x / len * s.width);
                Vector2 along = e - a;
                float alongLen = along.Magnitude();
                if (!(alongLen > 0)) break;
                list.AddLine(a, e, std::abs(Cross(along, across)) / alongLen, c, feather);
                break;
            }
            case SpriteRenderer::Shape::Rect:
            case SpriteRenderer::Shape::Image: {
                // Starts at the local top left, because local y points up, which gives the corner
                // order AddImage expects.
                const Vector2 corners[4] = {map({-hx, hy}), map({hx, hy}), map({hx, -hy}), map({-hx, -hy})};
                // An image casts the shadow of its whole rectangle, since the list does not know
                // its transparent parts.
                if (s.shape == SpriteRenderer::Shape::Image && !shadow)
                    list.AddImage(s.image, nullptr, corners, c);
                else
                    list.AddPolygon(corners, 4, c, feather);
                break;
            }
            case SpriteRenderer::Shape::Polygon:
                list.mPoints.clear();
                for (Vector2 p : s.points) list.mPoints.push_back(map(p));
                list.AddPolygon(list.mPoints.data(), list.mPoints.size(), c, feather);
                break;
        }
    }

    // Particles are drawn burst by burst in the order they were collected, after the sprites
    // whatever their sortingOrder. Their size is a diameter in world units, so under a perspective
    // camera one at half the depth looks twice as large.
    void DrawParticles() {
        DrawRect area = ScreenArea();
        for (const ParticleBurst* b : list.mBursts) {
            for (const Particle& p : b->Particles()) {
                float depth = projection.WorldToView(p.position).z;
                if (!InDepthRange(depth)) continue;
                Vector2 c = ToScreen(p.position);
                float r = 0.5f * p.size * projection.PixelsPerUnit(depth);
                if (!Overlaps({c.x - r, c.y - r, 2 * r, 2 * r}, area, 1)) continue;
                list.AddCircle(c, r, p.color);
            }
        }
    }

    // Draws a canvas's graphics in the order CollectGraphics gives them, with their clips, and
    // then the focus ring.
    void DrawCanvas(const Canvas& canvas) {
        list.mGraphics.clear();
        canvas.CollectGraphics(list.mGraphics);
        float scale = canvas.ScaleFactor();
        bool clipped = false;
        Rect clip;
        for (const UiGraphicEntry& e : list.mGraphics) {
            // An empty clip rectangle hides the graphic, so it is skipped before it can change the
            // clip state.
            if (e.clipped && !(e.clipRect.width > 0 && e.clipRect.height > 0)) continue;
            // The clip changes only when it differs from the previous graphic's, and the old one
            // is popped first. At most one clip of this loop is therefore open, and a run of
            // graphics in the same area shares it.
            if (e.clipped != clipped || (e.clipped && !(e.clipRect == clip))) {
                if (clipped) list.PopClip();
                if (e.clipped) list.PushClip(ToDraw(e.clipRect));
                clipped = e.clipped;
                clip = e.clipRect;
            }
            DrawRect visible = e.clipped ? ToDraw(e.clipRect) : ScreenArea();
            DrawRect r = ToDraw(e.screenRect);
            Graphic* g = e.graphic;
            if (auto* image = dynamic_cast<Image*>(g)) {
                if (Overlaps(r, visible)) DrawImage(*image, r, scale);
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                // Text may run past its rectangle, so it is kept while anywhere near the view.
                if (Overlaps(r, visible, 2.0f * static_cast<float>(text->fontSize) * scale + r.height)) DrawText(*text, r, scale);
            }
            // A field without a text component gets its text right after its background graphic,
            // so later graphics can still cover it.
            if (auto* field = g->Object().GetComponent<InputField>();
                field && field->TargetGraphic() == g && !field->TextComponent())
                DrawBareFieldText(*field, *g, r);
        }
        if (clipped) list.PopClip();
        // Comes after the last PopClip, so a clipped area does not cut the ring.
        DrawFocusRing(canvas, scale);
    }

    // The control that has the keyboard focus gets a bright frame, so a keyboard player sees it.
    void DrawFocusRing(const Canvas& canvas, float scale) {
        auto* events = world.GetInstance<EventSystem>();
        GameObject* focused = events && events->FocusVisible() ? events->CurrentSelected() : nullptr;
        // Every canvas passes through here, so the ring is left to the canvas that holds the
        // focused control.
        if (!focused || !focused->ActiveInHierarchy() || focused->GetComponentInParent<Canvas>() != &canvas) return;
        auto* rect = focused->GetComponent<RectTransform>();
        if (!rect) return;
        DrawRect r = ToDraw(rect->ScreenRect());
        // The floor of 3 pixels keeps the ring visible on a small screen: at a scale of 0.25 the
        // width would otherwise be 1.75.
        float gap = 6 * scale, w = std::max(3.0f, 7 * scale);
        DrawRect o{r.x - gap - w, r.y - gap - w, r.width + 2 * (gap + w), r.height + 2 * (gap + w)};
        // The top and bottom bars take the full width and the side bars fit between them, so the
        // corners are not covered twice.
        list.AddRect({o.x, o.y, o.width, w}, FOCUS_RING_COLOR);
        list.AddRect({o.x, o.y + o.height - w, o.width, w}, FOCUS_RING_COLOR);
        list.AddRect({o.x, o.y + w, w, o.height - 2 * w}, FOCUS_RING_COLOR);
        list.AddRect({o.x + o.width - w, o.y + w, w, o.height - 2 * w}, FOCUS_RING_COLOR);
    }

    void DrawImage(const Image& image, DrawRect r, float scale) {
        Color c = image.DrawColor();
        if (!(c.a > 0)) return;
        bool picture = !image.sprite.empty() || image.texture;
        Vector2 uvMin{0, 0}, uvMax{1, 1};
        if (image.imageType == Image::ImageType::Filled) {
            float f = Clamp01(image.fillAmount);
            if (f <= 0) return;
            if (image.fillMethod == Image::FillMethod::Horizontal) {
                // Narrows the rectangle and the texture range together, so the picture is cropped
                // and not squeezed: at 0.25 the left quarter shows at its normal scale.
                r.width *= f;
                uvMax.x = f;
            } else if (image.fillMethod == Image::FillMethod::Vertical) {
                // Fills from the bottom: with y down, the top edge moves down by the missing share
                // and the texture range starts at the same height.
                r.y += r.height * (1 - f);
                r.height *= f;
                uvMin.y = 1 - f;
            } else if (f < 1) {
                DrawRadialFill(r, f, c);
                return;
            }
        }
        if (!picture) {
            list.AddRoundedRect(r, image.cornerRadius * scale, c);
            return;
        }
        const Vector2 corners[4] = {
            {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
        size_t first = list.mVertices.size();
        list.AddImage(image.sprite, image.texture.get(), corners, c, image.preserveAspect);
        // AddImage adds nothing for an alpha that rounds to 0, and then there are no vertices to
        // correct. Otherwise its full 0..1 texture range is replaced by the cropped one.
        if (list.mVertices.size() == first + 4) {
            const Vector2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
            for (size_t i = 0; i < 4; ++i) list.mVertices[first + i].uv = uv[i];
        }
    }

    // A pie of the rectangle, clockwise from the top, covering the fraction f.
    void DrawRadialFill(const DrawRect& r, float f, Color c) {
        Vector2 centre = r.Center();
        float hw = r.width * 0.5f, hh = r.height * 0.5f;
        // Follows a ray from the centre to the first side it meets. With half sizes 50 and 20 at
        // 45 degrees, tx is 70.7 and ty 28.3, so it ends at (20, 20) from the centre. 1e30 stands
        // for a side the ray runs parallel to.
        auto onEdge = [&](float angle) {
            Vector2 d{std::cos(angle), std::sin(angle)};
            float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
            float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
            return centre + d * std::min(tx, ty);
        };
        // With y down, -90 degrees points up and growing angles run clockwise: a quarter ends at
        // 0, pointing right.
        float start = -PI * 0.5f, end = start + 2 * PI * f;
        constexpr int STEPS = 72;
        list.mPoints.clear();
        list.mPoints.push_back(centre);
        for (int i = 0; i <= STEPS; ++i) list.mPoints.push_back(onEdge(start + (end - start) * i / STEPS));
        list.AddPolygon(list.mPoints.data(), list.mPoints.size(), c);
    }

    void DrawText(const Text& text, const DrawRect& r, float scale) {
        Color c = text.DrawColor();
        bool caret = &text == caretText && caretOn;
        // Empty or invisible text still goes on when it carries the caret, because the caret's
        // position comes from laying out the text.
        if ((!(c.a > 0) || text.text.empty()) && !caret) return;
        float px = static_cast<float>(text.fontSize) * scale;
        if (!(px >= 1)) return;
        bool bold = text.fontStyle == FontStyle::Bold, italic = text.fontStyle == FontStyle::Italic;
        float lineHeight = 0;
        if (text.shadowColor.a > 0 && !text.text.empty()) {
            // Draw-list y grows downwards: a shadow below the text has a positive y offset here.
            DrawRect shadow{r.x + text.shadowOffset.x * scale, r.y - text.shadowOffset.y * scale, r.width, r.height};
            Color sc = text.shadowColor;
            // Ties the shadow to the text's own alpha, so the two fade together.
            sc.a *= c.a;
            list.AddTextBox(text.text, shadow, px, bold, italic, HorizontalAlign(text.alignment),
                            VerticalAlign(text.alignment), text.wrap, text.lineSpacing, sc, nullptr);
        }
        Vector2 end =
            list.AddTextBox(text.text, r, px, bold, italic, HorizontalAlign(text.alignment),
                            VerticalAlign(text.alignment), text.wrap, text.lineSpacing, c, &lineHeight);
        if (caret) DrawCaret(end, lineHeight, px, c);
    }

    void DrawCaret(Vector2 at, float lineHeight, float px, Color c) {
        // The width follows the font size but stays at least 2 pixels: 2 at size 20, 2.8 at size
        // 40.
        float w = std::max(2.0f, px * 0.07f);
        list.AddRect({std::round(at.x + w * 0.5f), at.y + lineHeight * 0.1f, w, lineHeight * 0.8f}, c);
    }

    // A field with no text widget of its own still shows what was typed, in a colour that reads on it.
    void DrawBareFieldText(const InputField& field, const Graphic& g, const DrawRect& r) {
        bool caret = field.IsFocused() && caretOn;
        if (field.Text().empty() && !caret) return;
        Color bg = g.DrawColor();
        // The usual luma weights, in which green counts most: pure green gives 0.587 and gets dark
        // text, pure red gives 0.299 and gets light text.
        float luminance = 0.299f * bg.r + 0.587f * bg.g + 0.114f * bg.b;
        Color fg = luminance > 0.55f ? Color{0.16f, 0.17f, 0.2f, 1} : Color{0.96f, 0.96f, 0.97f, 1};
        fg.a = std::min(1.0f, bg.a);
        bool hidden = field.contentType == InputField::ContentType::Password ||
                      field.contentType == InputField::ContentType::Pin;
        std::string_view shown = field.Text();
        if (hidden) {
            // One star per character and not per byte. The string lives in the list because
            // `shown` is only a view of it.
            list.mMasked.assign(InputField::CharacterCount(field.Text()), '*');
            shown = list.mMasked;
        }
        float pad = r.height * 0.22f;
        DrawRect box{r.x + pad, r.y, std::max(0.0f, r.width - 2 * pad), r.height};
        float px = std::round(r.height * 0.42f);
        // Long text does not wrap here, so it is cut at the field's edge. The clip is popped
        // before returning, which leaves DrawCanvas's own clip state correct.
        list.PushClip(r);
        float lineHeight = 0;
        Vector2 end = list.AddTextBox(shown, box, px, false, false, DrawTextAlign::Left,
                                      DrawTextVAlign::Middle, false, 1, fg, &lineHeight);
        if (caret) DrawCaret(end, lineHeight, px, fg);
        list.PopClip();
    }
};

// Rebuilds `list` from the world's present state: background, sprites, particles, then canvases.
// Without an active camera the first step uses a fixed colour and the next two are skipped, while
// canvases are still drawn.
void BuildDrawList(World& world, DrawList& list) {
    World::Scope scope(world);
    const ScreenInfo& screen = world.Screen();
    list.Clear();
    // Clear() leaves these lists alone; without this they would keep last frame's pointers, whose
    // objects may be gone.
    list.mSprites.clear();
    list.mBursts.clear();
    list.mCanvases.clear();
    list.SetSize(screen.width, screen.height);
    DrawListBuilder b{world, list, static_cast<float>(screen.height), {}};

    Camera* camera = world.MainCamera();
    if (camera && !camera->IsActiveAndEnabled()) camera = nullptr;
    // The alpha is forced to 1, so the frame starts opaque whatever the camera's colour says.
    list.AddClear(WithAlpha(camera ? camera->backgroundColor : NO_CAMERA_BACKGROUND, 1));
    uint32_t sequence = 0;
    b.Collect(world.Root(), sequence, false);

    if (camera) {
        b.camera = camera;
        b.projection = camera->Projection();
        // std::sort does not keep equal elements in order, so the sequence number decides among
        // equal sorting orders and they draw in hierarchy order, the same from frame to frame.
        std::sort(list.mSprites.begin(), list.mSprites.end(), [](const auto& x, const auto& y) {
            return x.order != y.order ? x.order < y.order : x.sequence < y.sequence;
        });
        for (const auto& s : list.mSprites) b.DrawSprite(*s.sprite);
        b.DrawParticles();
    }

    if (auto* events = world.GetInstance<EventSystem>())
        if (InputField* focused = events->FocusedField()) b.caretText = focused->TextComponent();
    // At 12.3 seconds the remainder is 0.3 and the caret shows; at 12.7 it is hidden.
    b.caretOn = std::fmod(world.Time().RealtimeSinceStartup(), static_cast<double>(CARET_BLINK_PERIOD)) <
                CARET_BLINK_PERIOD * 0.5;
    std::sort(list.mCanvases.begin(), list.mCanvases.end(), [](const auto& x, const auto& y) {
        return x.order != y.order ? x.order < y.order : x.sequence < y.sequence;
    });
    // Canvases come last and in ascending order, so a higher sortingOrder covers a lower one.
    for (const auto& c : list.mCanvases) b.DrawCanvas(*c.canvas);
}

}  // namespace engine
