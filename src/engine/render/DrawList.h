#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleBurst;
class SpriteRenderer;
struct Texture;
class World;

// A colour as backends take it: 8 bits a channel, straight (not premultiplied) alpha.
struct DrawRgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const DrawRgba&) const = default;
};
DrawRgba ToDrawRgba(Color c);

// Draw-list space is the backends' convention: pixels, origin at the TOP left, y down. The builder
// turns the engine's bottom-left screen positions into it.
struct DrawVertex {
    Vector2 position;
    DrawRgba color;
    Vector2 uv;  // texture coordinates 0..1, images only
    constexpr bool operator==(const DrawVertex&) const = default;
};

struct DrawRect {
    float x = 0, y = 0, width = 0, height = 0;  // top-left corner and size
    constexpr bool operator==(const DrawRect&) const = default;
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
};

enum class DrawCommandType : uint8_t {
    Clear,      // fill the whole target with `color`, clipping ignored
    Triangles,  // vertices and indices, untextured; consecutive shapes share one command
    Text,       // one line of text: top-left of its line box at rect.x, rect.y
    Image,      // a textured quad (4 vertices, 6 indices) tinted by its vertex colours
    PushClip,   // clip to `rect`, intersected with the clip in force
    PopClip,
};

struct DrawCommand {
    DrawCommandType type = DrawCommandType::Triangles;
    DrawRgba color;                              // Clear, Text
    uint32_t vertexOffset = 0, vertexCount = 0;  // Triangles, Image
    uint32_t indexOffset = 0, indexCount = 0;    // Triangles, Image; indices count from vertexOffset
    uint32_t textOffset = 0, textLength = 0;     // Text: the UTF-8 run; Image: the asset name
    DrawRect rect;                               // Text: the line box; PushClip: the clip
    float fontSize = 0;                          // Text: pixels
    bool bold = false, italic = false;           // Text
    bool preserveAspect = false;                 // Image: fit the picture's shape inside the quad
    const Texture* texture = nullptr;            // Image: readable pixels to show instead of an asset
    constexpr bool operator==(const DrawCommand&) const = default;
};

// Font metrics for laying out text, supplied by the backend that will draw it, so that the engine
// wraps and aligns exactly as the glyphs come out.
class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    // Advance width in pixels of one line of UTF-8 text.
    virtual float TextWidth(std::string_view utf8, float sizePx, bool bold) = 0;
    // Height of a line box in pixels (the distance between baselines at line spacing 1).
    virtual float LineHeight(float sizePx, bool bold) = 0;
};

// Metrics without a font: every code point the same fraction of the size wide. Used when no
// backend measures, and by tests.
class FixedTextMeasure : public ITextMeasure {
public:
    explicit FixedTextMeasure(float advance = 0.55f, float lineHeight = 1.17f)
        : mAdvance(advance), mLineHeight(lineHeight) {}
    float TextWidth(std::string_view utf8, float sizePx, bool bold) override;
    float LineHeight(float sizePx, bool /*bold*/) override { return sizePx * mLineHeight; }

private:
    float mAdvance, mLineHeight;
};

enum class DrawTextAlign : uint8_t { Left, Center, Right };
enum class DrawTextVAlign : uint8_t { Top, Middle, Bottom };

// What one frame draws, in order, as flat arrays that a backend walks once. Storage is kept from
// frame to frame: Clear() empties without giving memory back, so a steady scene allocates nothing.
class DrawList {
public:
    static constexpr float FEATHER = 1.0f;  // pixels of the alpha ramp that smooths every edge

    void Clear();
    void SetSize(int width, int height) {
        mWidth = width;
        mHeight = height;
    }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Null: FixedTextMeasure.
    void SetTextMeasure(ITextMeasure* measure) { mMeasure = measure; }
    ITextMeasure& Measure() { return mMeasure ? *mMeasure : mFallbackMeasure; }

    // Shapes, in draw-list pixels. Edges are feathered: a ring of vertices `feather` wide, centred
    // on the edge, ramps the alpha to 0.
    void AddClear(Color c);
    // Any simple polygon, either winding; convex ones are fanned, others ear-clipped.
    void AddPolygon(const Vector2* points, size_t count, Color c, float feather = FEATHER);
    // The band between two closed outlines of the same number of points (a ring, a frame).
    void AddBand(const Vector2* outer, const Vector2* inner, size_t count, Color c, float feather = FEATHER);
    void AddLine(Vector2 a, Vector2 b, float width, Color c, float feather = FEATHER);
    void AddRect(const DrawRect& r, Color c, float feather = FEATHER);
    void AddRoundedRect(const DrawRect& r, float radius, Color c, float feather = FEATHER);
    void AddCircle(Vector2 centre, float radius, Color c, float feather = FEATHER);
    // An ellipse with the given centre and semi-axis vectors (which may be rotated or skewed).
    void AddEllipse(Vector2 centre, Vector2 axisX, Vector2 axisY, Color c, float feather = FEATHER);
    // A ring: the band between the rim and an inner ellipse whose semi-axes are the fractions
    // innerX, innerY (0..1) of the outer ones.
    void AddEllipseRing(Vector2 centre, Vector2 axisX, Vector2 axisY, float innerX, float innerY, Color c,
                        float feather = FEATHER);

    // One line of text with the top-left corner of its line box at `topLeft`.
    void AddText(std::string_view utf8, Vector2 topLeft, float sizePx, bool bold, bool italic, Color c);
    // Lays text out in `box`: lines broken at '\n' and, with `wrap`, at the box's width (words
    // that do not fit alone are broken between characters). Returns the end of the last line
    // (the caret's place) as the top of its line box; `lineHeight` receives the line height.
    Vector2 AddTextBox(std::string_view utf8, const DrawRect& box, float sizePx, bool bold, bool italic,
                       DrawTextAlign align, DrawTextVAlign valign, bool wrap, float lineSpacing, Color c,
                       float* lineHeight = nullptr);

    // A textured quad; corners in order top-left, top-right, bottom-right, bottom-left of the
    // picture. The texture is the asset `asset` unless `texture` is given.
    void AddImage(std::string_view asset, const Texture* texture, const Vector2 corners[4], Color tint,
                  bool preserveAspect = false);

    void PushClip(const DrawRect& r);
    void PopClip();

    // Reading, for backends and tests.
    const std::vector<DrawCommand>& Commands() const { return mCommands; }
    const std::vector<DrawVertex>& Vertices() const { return mVertices; }
    const std::vector<int32_t>& Indices() const { return mIndices; }
    std::string_view TextOf(const DrawCommand& c) const {
        return std::string_view(mChars).substr(c.textOffset, c.textLength);
    }
    // Bytes reserved by every array the list and its builder keep, to see that a steady scene
    // stops allocating.
    size_t CapacityBytes() const;

    // Whether another list draws exactly the same frame, so that a window can skip drawing a frame
    // it already shows. Never true for a frame with readable pictures, whose pixels may have changed.
    bool SameFrame(const DrawList& other) const;
    // Takes the frame (not the text measure or the scratch storage) of another list.
    void CopyFrame(const DrawList& other);

private:
    friend void BuildDrawList(World& world, DrawList& list);
    friend struct DrawListBuilder;

    // Reserves a Triangles command for `vertices` more vertices, merged with the previous one if
    // it can be; returns the index its vertex numbering starts from.
    int32_t BeginTriangles(size_t vertices);
    void Tri(int32_t base, int32_t a, int32_t b, int32_t c);
    void FinishTriangles();
    // Outward miter normals of a closed outline (unit across each edge); false for a degenerate one.
    bool OutlineNormals(const Vector2* points, size_t count, std::vector<Vector2>& out, float& signedArea);
    bool IsConvex(const Vector2* points, size_t count) const;
    void Triangulate(const Vector2* points, size_t count, float signedArea);
    uint32_t StoreChars(std::string_view s);
    static int CircleSegments(float radiusPx, float feather = FEATHER);

    int mWidth = 0, mHeight = 0;
    ITextMeasure* mMeasure = nullptr;
    FixedTextMeasure mFallbackMeasure;
    std::vector<DrawCommand> mCommands;
    std::vector<DrawVertex> mVertices;
    std::vector<int32_t> mIndices;
    std::string mChars;

    // Scratch storage of the tessellation and the builder, kept to avoid allocating each frame.
    std::vector<Vector2> mNormals, mInnerNormals, mEdgeNormals;
    std::vector<Vector2> mClean;  // the outline being tessellated, repeated points dropped
    std::vector<Vector2> mPoints, mPoints2;
    std::vector<int32_t> mTriangulation;  // ear clipping output, local indices
    std::vector<int32_t> mRemaining;
    struct Line {
        uint32_t offset, length;
        float width;
    };
    std::vector<Line> mLines;
    struct SortedSprite {
        int order;
        uint32_t sequence;
        SpriteRenderer* sprite;
    };
    std::vector<SortedSprite> mSprites;
    std::vector<ParticleBurst*> mBursts;
    struct SortedCanvas {
        int order;
        uint32_t sequence;
        Canvas* canvas;
    };
    std::vector<SortedCanvas> mCanvases;
    std::vector<UiGraphicEntry> mGraphics;
    std::string mMasked;  // a password field's stars
};

// Builds the frame of a world as the main camera and the canvases show it, for the world's screen
// size: the camera's background; the sprites by sortingOrder, then scene order (a piece lifted
// off the board towards the camera grows a little and casts a soft shadow); the particles; then
// the root canvases from bottom to top. Without a camera only the interface is drawn.
void BuildDrawList(World& world, DrawList& list);

}  // namespace engine
