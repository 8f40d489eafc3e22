/*
 * Draws an engine::DrawList through an SDL_Renderer and measures text with the same fonts it draws
 * with. Render walks the commands in order, while a stack of clip rectangles decides what reaches
 * SDL. Rendered text, picture files and in-memory textures become SDL textures held in caches, and
 * a frame counter stamps text, uploads, fonts and measurements on use so that stale ones can be
 * evicted at the end of a frame. The SDL_Renderer is borrowed and must outlive this object, whose
 * destructor still destroys textures made with it.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/ui/Image.h"

namespace platform::sdl {

namespace {

constexpr int MAX_FONT_PX = 512;

// FNV-1a, enough to tell cached entries apart; every hit is still checked against its text.
uint64_t Hash(std::string_view s, uint64_t seed) {
    // The seed alters the starting value, so the same text in another size, style or colour
    // normally gets another hash.
    uint64_t h = 1469598103934665603ull ^ (seed * 1099511628211ull);
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// An empty file counts as a failure, so a successful read leaves at least one byte in `out`.
bool ReadFile(const std::filesystem::path& file, std::vector<unsigned char>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path assetDir)
    : mRenderer(renderer), mAssetDir(std::move(assetDir)) {
    // The fonts ship with the game; the system's copy of the same family is the fallback of a
    // build tree whose assets lack them.
    const std::filesystem::path dirs[] = {mAssetDir / "fonts", "/usr/share/fonts/truetype/dejavu"};
    // The search stops at the first directory with the regular face, and bold comes from that same
    // directory or is a copy of regular. So mBold is filled whenever mRegular is, and GetFont need
    // only test mRegular.
    for (const auto& dir : dirs) {
        if (ReadFile(dir / "DejaVuSans.ttf", mRegular)) {
            if (!ReadFile(dir / "DejaVuSans-Bold.ttf", mBold)) mBold = mRegular;
            break;
        }
    }
    if (mRegular.empty()) mFontError = "no font DejaVuSans.ttf under " + (mAssetDir / "fonts").string();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(mRenderer, &info) == 0)
        mRoundVertices = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Gives SDL the vertex positions and their stride. Normally that is a pointer into the vertices
// themselves. The software renderer cuts positions to whole pixels, so for it they are copied with
// half a device pixel added, which turns cutting into rounding. At scale 2 the shift is 0.25: x =
// 10.3 becomes 10.55, lands at 21.1 and is cut to 21, the pixel nearest to 20.6. The copy lives in
// mShifted, so the pointer holds only until the next call.
const float* SdlRenderer::Positions(const engine::DrawVertex* v, size_t count, int& stride) {
    if (!mRoundVertices) {
        stride = sizeof(engine::DrawVertex);
        return &v->position.x;
    }
    float sx = 1, sy = 1;
    SDL_RenderGetScale(mRenderer, &sx, &sy);
    const float dx = 0.5f / (sx > 0 ? sx : 1), dy = 0.5f / (sy > 0 ? sy : 1);
    mShifted.resize(2 * count);
    for (size_t i = 0; i < count; ++i) {
        mShifted[2 * i] = v[i].position.x + dx;
        mShifted[2 * i + 1] = v[i].position.y + dy;
    }
    stride = 2 * sizeof(float);
    return mShifted.data();
}

SdlRenderer::~SdlRenderer() {
    for (auto& [k, t] : mTexts) SDL_DestroyTexture(t.texture);
    for (auto& [k, p] : mPictures)
        if (p.texture) SDL_DestroyTexture(p.texture);
    for (auto& [k, u] : mUploads) SDL_DestroyTexture(u.texture);
    // Open fonts read from mRegular and mBold, so they are closed here, before those buffers are
    // destroyed as members.
    for (auto& [k, f] : mFonts) TTF_CloseFont(f.font);
}

// Packs the rounded pixel size and the two style bits into one integer that GetFont unpacks. Bold
// at 18.6 px gives 19 * 4 + 2 = 78; then 78 / 4 is 19, bit 2 is set and bit 1 is not.
int SdlRenderer::FontKey(float sizePx, bool bold, bool italic) {
    int px = std::clamp(static_cast<int>(std::lround(sizePx)), 1, MAX_FONT_PX);
    return px * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
}

// Returns the cached font or opens it on first use, null if that is impossible. Failures are not
// cached, so the next call tries again. The cache keeps ownership: callers must not close the font
// or hold it past the end of Render, where Evict may close it.
TTF_Font* SdlRenderer::GetFont(int key) {
    auto it = mFonts.find(key);
    if (it != mFonts.end()) {
        it->second.lastUsed = mFrame;
        return it->second.font;
    }
    if (mRegular.empty()) return nullptr;
    bool bold = key & 2, italic = key & 1;
    const auto& data = bold ? mBold : mRegular;
    // The stream reads the member buffer in place, so mRegular and mBold must not change while a
    // font is open. The 1 passed to TTF_OpenFontRW makes SDL_ttf close the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, key / 4) : nullptr;
    if (!font) {
        if (mFontError.empty()) mFontError = std::string("cannot open the font: ") + TTF_GetError();
        return nullptr;
    }
    if (italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    mFonts[key] = {font, mFrame};
    return font;
}

// Width in pixels at `sizePx`, remembered per text and font key. Without a usable font the
// estimate of FixedTextMeasure is used, and remembered likewise.
float SdlRenderer::TextWidth(std::string_view utf8, float sizePx, bool bold) {
    if (utf8.empty()) return 0;
    int key = FontKey(sizePx, bold, false);
    uint64_t h = Hash(utf8, static_cast<uint64_t>(key));
    auto it = mMeasured.find(h);
    if (it != mMeasured.end() && it->second.key == key && it->second.text == utf8) {
        it->second.lastUsed = mFrame;
        return it->second.width;
    }
    TTF_Font* font = GetFont(key);
    float width;
    int w = 0, hgt = 0;
    // SDL_ttf needs a terminating zero, which a string_view does not promise; the reused string
    // supplies it.
    mScratch.assign(utf8);
    if (font && TTF_SizeUTF8(font, mScratch.c_str(), &w, &hgt) == 0)
        width = static_cast<float>(w);
    else
        width = engine::FixedTextMeasure().TextWidth(utf8, sizePx, bold);
    // A different text with the same hash is overwritten, so a collision costs a new measurement
    // but never gives a wrong width.
    mMeasured[h] = {std::string(utf8), key, width, mFrame};
    return width;
}

float SdlRenderer::LineHeight(float sizePx, bool bold) {
    TTF_Font* font = GetFont(FontKey(sizePx, bold, false));
    return font ? static_cast<float>(TTF_FontLineSkip(font))
                : engine::FixedTextMeasure().LineHeight(sizePx, bold);
}

// Renders a text once per font key and colour. Alpha is left out of both the key and the pixels:
// DrawText applies it when copying, so a fading text keeps using one texture. Null means there is
// nothing to draw, as for an empty text, which SDL_ttf refuses to render.
const SdlRenderer::TextTexture* SdlRenderer::GetText(std::string_view text, int key, engine::DrawRgba color) {
    uint32_t rgb = (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
    // Colour takes the low 24 bits and the font key sits above them, so the two cannot overlap in
    // the seed.
    uint64_t h = Hash(text, (static_cast<uint64_t>(key) << 24) ^ rgb);
    auto it = mTexts.find(h);
    if (it != mTexts.end() && it->second.key == key && it->second.rgb == rgb && it->second.text == text) {
        it->second.lastUsed = mFrame;
        return &it->second;
    }
    TTF_Font* font = GetFont(key);
    if (!font) return nullptr;
    mScratch.assign(text);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, mScratch.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(mRenderer, surface);
    int w = surface->w, hgt = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // The old texture goes only once its replacement exists, so a failure above leaves the entry
    // intact.
    if (it != mTexts.end()) SDL_DestroyTexture(it->second.texture);  // a different text of the same hash
    TextTexture& entry = mTexts[h];
    entry = {std::string(text), key, rgb, texture, w, hgt, mFrame};
    return &entry;
}

// Finds a picture by name under the asset directory and keeps the result for the renderer's
// lifetime; Evict does not touch pictures. A miss is kept too, with a null texture, so the disk is
// not searched again each frame, and a file added later under that name is not noticed. The name
// "star" is tried as star, star.png and images/star.png; a name with an extension only as given.
SDL_Texture* SdlRenderer::GetPicture(std::string_view name, int& width, int& height) {
    uint64_t h = Hash(name, 0);
    auto it = mPictures.find(h);
    if (it == mPictures.end() || it->second.name != name) {
        Picture p;
        p.name = std::string(name);
        std::filesystem::path file = mAssetDir / p.name;
        std::vector<std::filesystem::path> candidates{file};
        if (!file.has_extension()) {
            candidates.push_back(mAssetDir / (p.name + ".png"));
            candidates.push_back(mAssetDir / "images" / (p.name + ".png"));
        }
        for (const auto& c : candidates) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(c, ec)) continue;
            p.texture = IMG_LoadTexture(mRenderer, c.string().c_str());
            if (p.texture) break;
        }
        if (p.texture) {
            SDL_QueryTexture(p.texture, nullptr, nullptr, &p.width, &p.height);
            SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
        } else if (!mReportedPicture) {
            // Once: a missing picture would otherwise be reported every frame.
            std::fprintf(stderr, "dotjump: no picture \"%s\" under %s\n", p.name.c_str(),
                         mAssetDir.string().c_str());
            mReportedPicture = true;
        }
        // insert_or_assign would merely overwrite the pointer, so the texture of a colliding name
        // is released first.
        if (it != mPictures.end() && it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = mPictures.insert_or_assign(h, std::move(p)).first;
    }
    width = it->second.width;
    height = it->second.height;
    return it->second.texture;
}

SDL_Texture* SdlRenderer::GetUploaded(const engine::Texture& t, int& width, int& height) {
    // Widening before the multiplication keeps large sides from overflowing int. A pixel buffer
    // shorter than its stated size is refused, as the row copy below would read past its end.
    if (t.width <= 0 || t.height <= 0 ||
        t.rgba.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height))
        return nullptr;
    // The pixels are readable and writable, so they are compared on each use: a changed picture
    // (or a new one at a freed address) is uploaded again.
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : t.rgba) h = (h ^ p) * 1099511628211ull;
    Uploaded& u = mUploads[&t];
    u.lastUsed = mFrame;
    if (u.texture && u.contentHash == h && u.width == t.width && u.height == t.height) {
        width = u.width;
        height = u.height;
        return u.texture;
    }
    // Only a change of size needs a new texture; new pixels at the same size are written into the
    // existing one.
    if (u.texture && (u.width != t.width || u.height != t.height)) {
        SDL_DestroyTexture(u.texture);
        u.texture = nullptr;
    }
    if (!u.texture) {
        u.texture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, t.width,
                                      t.height);
        if (!u.texture) return nullptr;
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
    }
    // Rows are stored from the bottom; the texture wants them from the top.
    size_t w = static_cast<size_t>(t.width), rows = static_cast<size_t>(t.height);
    mUploadPixels.resize(w * rows);
    // With three rows, y = 0 copies stored row 2 and y = 2 copies stored row 0.
    for (size_t y = 0; y < rows; ++y)
        std::copy_n(t.rgba.begin() + static_cast<std::ptrdiff_t>((rows - 1 - y) * w), w,
                    mUploadPixels.begin() + static_cast<std::ptrdiff_t>(y * w));
    SDL_UpdateTexture(u.texture, nullptr, mUploadPixels.data(), t.width * 4);
    u.width = t.width;
    u.height = t.height;
    u.contentHash = h;
    width = u.width;
    height = u.height;
    return u.texture;
}

void SdlRenderer::Render(const engine::DrawList& list) {
    // Counted up before any drawing, so what this frame uses has age 0 when Evict runs.
    ++mFrame;
    // Vertex colours are passed to SDL through a pointer cast, which needs both types to have the
    // same size.
    static_assert(sizeof(engine::DrawRgba) == sizeof(SDL_Color));
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(mRenderer, nullptr);
    // Clips left open by an earlier list must not carry over into this one.
    mClips.clear();
    mClippedOut = false;
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    for (const engine::DrawCommand& c : list.Commands()) {
        switch (c.type) {
            case engine::DrawCommandType::Clear:
                // No clip test here: SDL_RenderClear fills the whole target whatever the clip
                // rectangle.
                SDL_SetRenderDrawColor(mRenderer, c.color.r, c.color.g, c.color.b, 255);
                SDL_RenderClear(mRenderer);
                break;
            case engine::DrawCommandType::Triangles: {
                if (mClippedOut || c.indexCount == 0) break;
                // A command's indices count from its own first vertex, so the vertex pointer is
                // advanced before they are used.
                const engine::DrawVertex* v = vertices.data() + c.vertexOffset;
                int stride = 0;
                const float* xy = Positions(v, c.vertexCount, stride);
                const int32_t* index = indices.data() + c.indexOffset;
                auto draw = [&](uint32_t first, uint32_t count) {
                    SDL_RenderGeometryRaw(mRenderer, nullptr, xy, stride, reinterpret_cast<const SDL_Color*>(&v->color),
                                          sizeof(engine::DrawVertex), nullptr, 0, static_cast<int>(c.vertexCount),
                                          index + first, static_cast<int>(count), sizeof(int32_t));
                };
                if (!mRoundVertices) {
                    draw(0, c.indexCount);
                    break;
                }
                // SDL's software rasteriser blends a triangle through a surface of its bounding box;
                // an opaque one it writes straight. Runs of opaque triangles are drawn without
                // blending, which gives the same pixels, in the same order, much faster.
                uint32_t start = 0;
                bool runOpaque = false;
                // Goes one step past the last triangle so that the final run is drawn too;
                // indexCount must be a multiple of 3. Take two opaque triangles and a translucent
                // one, 9 indices: t = 0 and 3 extend the opaque run, t = 6 draws indices 0 to 5
                // unblended and starts a new run, and t = 9 draws 6 to 8 blended.
                for (uint32_t t = 0; t <= c.indexCount; t += 3) {
                    // The bounds test comes first, so the extra step reads no index beyond the
                    // end.
                    bool opaque = t < c.indexCount && v[index[t]].color.a == 255 && v[index[t + 1]].color.a == 255 &&
                                  v[index[t + 2]].color.a == 255;
                    if (t < c.indexCount && (t == start || opaque == runOpaque)) {
                        runOpaque = opaque;
                        continue;
                    }
                    SDL_SetRenderDrawBlendMode(mRenderer, runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    draw(start, t - start);
                    start = t;
                    runOpaque = opaque;
                }
                SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
                break;
            }
            case engine::DrawCommandType::Text:
                if (!mClippedOut) DrawText(list, c);
                break;
            case engine::DrawCommandType::Image:
                if (!mClippedOut) DrawImage(list, c);
                break;
            case engine::DrawCommandType::PushClip:
                PushClip(c.rect);
                break;
            case engine::DrawCommandType::PopClip:
                PopClip();
                break;
        }
    }
    SDL_RenderSetClipRect(mRenderer, nullptr);
    Evict();
}

// Glyphs are rendered at the device's resolution and scaled back to list units, which keeps them
// sharp. At density 2, size 16 uses a 32 px font, and a texture 100 px wide covers 50 units.
void SdlRenderer::DrawText(const engine::DrawList& list, const engine::DrawCommand& c) {
    const float density = static_cast<float>(mDensity);
    int key = FontKey(c.fontSize * density, c.bold, c.italic);
    const TextTexture* t = GetText(list.TextOf(c), key, c.color);
    if (!t) return;
    // GetText may have answered from its cache without touching the font. Asking here also stamps
    // the font, so it is not evicted while its text is still drawn.
    TTF_Font* font = GetFont(key);
    // The line box is the font's line skip; the glyph box is its height, centred in the line.
    float offset =
        font ? std::round((static_cast<float>(TTF_FontLineSkip(font)) - static_cast<float>(t->height)) * 0.5f)
             : 0;
    SDL_FRect dst{c.rect.x, c.rect.y + offset / density, static_cast<float>(t->width) / density,
                  static_cast<float>(t->height) / density};
    SDL_SetTextureAlphaMod(t->texture, c.color.a);
    SDL_RenderCopyF(mRenderer, t->texture, nullptr, &dst);
}

// Draws a quad with either the command's texture or, without one, the picture its text names.
// Corners run origin, across, opposite, down. They are copied because fitting the aspect moves
// them and the list is const.
void SdlRenderer::DrawImage(const engine::DrawList& list, const engine::DrawCommand& c) {
    int w = 0, h = 0;
    SDL_Texture* texture = c.texture ? GetUploaded(*c.texture, w, h) : GetPicture(list.TextOf(c), w, h);
    if (!texture || c.vertexCount != 4 || c.indexCount != 6) return;
    engine::DrawVertex v[4];
    std::copy_n(list.Vertices().begin() + c.vertexOffset, 4, v);
    if (c.preserveAspect && w > 0 && h > 0) {
        // Shrink the quad about its centre along the side that is too long for the picture.
        engine::Vector2 centre = (v[0].position + v[2].position) * 0.5f;
        engine::Vector2 across = v[1].position - v[0].position, down = v[3].position - v[0].position;
        float qw = across.Magnitude(), qh = down.Magnitude();
        float aspect = static_cast<float>(w) / static_cast<float>(h);
        if (qw > 0 && qh > 0) {
            // A square picture in a 200 × 100 quad has 2 > 1, so `across` is scaled by 100 * 1 /
            // 200 = 0.5 and the picture is 100 wide with 50 free on each side. Working on the edge
            // vectors rather than x and y lets this hold for a rotated quad.
            if (qw / qh > aspect)
                across = across * (qh * aspect / qw);
            else
                down = down * (qw / aspect / qh);
            engine::Vector2 o = centre - (across + down) * 0.5f;
            v[0].position = o;
            v[1].position = o + across;
            v[2].position = o + across + down;
            v[3].position = o + down;
        }
    }
    int stride = 0;
    const float* xy = Positions(v, 4, stride);
    SDL_RenderGeometryRaw(mRenderer, texture, xy, stride, reinterpret_cast<const SDL_Color*>(&v[0].color),
                          sizeof(engine::DrawVertex), &v[0].uv.x, sizeof(engine::DrawVertex), 4,
                          list.Indices().data() + c.indexOffset, 6, sizeof(int32_t));
}

void SdlRenderer::PushClip(const engine::DrawRect& r) {
    Clip c{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), 0, 0};
    c.w = static_cast<int>(std::ceil(r.x + r.width)) - c.x;
    c.h = static_cast<int>(std::ceil(r.y + r.height)) - c.y;
    if (!mClips.empty()) {
        const Clip& top = mClips.back();
        int x0 = std::max(c.x, top.x), y0 = std::max(c.y, top.y);
        int x1 = std::min(c.x + c.w, top.x + top.w), y1 = std::min(c.y + c.h, top.y + top.h);
        // Clips that do not meet give a negative extent, held at 0: spans 0 to 10 and 20 to 30
        // give x0 = 20, x1 = 10, width 0.
        c = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    mClips.push_back(c);
    // An empty clip is not sent to SDL; the flag makes Render skip drawing instead. It is still
    // pushed, so that its pop finds a match.
    mClippedOut = c.w <= 0 || c.h <= 0;
    if (!mClippedOut) {
        SDL_Rect rect{c.x, c.y, c.w, c.h};
        SDL_RenderSetClipRect(mRenderer, &rect);
    }
}

// The entry below already includes its parents, so it can be restored as it is. A pop on an empty
// stack just leaves clipping off.
void SdlRenderer::PopClip() {
    if (!mClips.empty()) mClips.pop_back();
    if (mClips.empty()) {
        mClippedOut = false;
        SDL_RenderSetClipRect(mRenderer, nullptr);
        return;
    }
    const Clip& c = mClips.back();
    mClippedOut = c.w <= 0 || c.h <= 0;
    if (!mClippedOut) {
        SDL_Rect rect{c.x, c.y, c.w, c.h};
        SDL_RenderSetClipRect(mRenderer, &rect);
    }
}

// Runs after the last draw of a frame, when no pointer into the caches is in use. Text textures
// and uploads are checked on each frame.
void SdlRenderer::Evict() {
    for (auto it = mTexts.begin(); it != mTexts.end();) {
        if (mFrame - it->second.lastUsed > TEXT_KEEP_FRAMES) {
            SDL_DestroyTexture(it->second.texture);
            it = mTexts.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mUploads.begin(); it != mUploads.end();) {
        if (mFrame - it->second.lastUsed > TEXT_KEEP_FRAMES) {
            SDL_DestroyTexture(it->second.texture);
            it = mUploads.erase(it);
        } else {
            ++it;
        }
    }
    // Measurements and fonts are cheap to keep and dear to remake, so they live longer.
    if (mFrame % 60 != 0) return;
    // Swept on one frame in 60, so an entry may outlast its limit by up to 59 frames.
    std::erase_if(mMeasured, [&](const auto& m) { return mFrame - m.second.lastUsed > MEASURE_KEEP_FRAMES; });
    for (auto it = mFonts.begin(); it != mFonts.end();) {
        if (mFrame - it->second.lastUsed > FONT_KEEP_FRAMES) {
            // Text textures already hold their pixels and survive this; GetFont reopens the font
            // from memory when needed.
            TTF_CloseFont(it->second.font);
            it = mFonts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::sdl
