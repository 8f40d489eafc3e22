#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace platform::sdl {

// Executes draw lists on an SDL renderer: triangles through SDL_RenderGeometry, text through
// SDL_ttf with the game's fonts, pictures from the assets through SDL_image. The window and the
// screenshots use it alike (the latter on a software renderer), so both show the same pixels.
// It also measures text for the draw-list builder, with the same fonts it draws with.
// Needs TTF_Init() for as long as it lives.
class SdlRenderer : public engine::ITextMeasure {
public:
    // Frames a rendered text or an unused font survives without being drawn.
    static constexpr uint64_t TEXT_KEEP_FRAMES = 8;
    static constexpr uint64_t FONT_KEEP_FRAMES = 600;
    static constexpr uint64_t MEASURE_KEEP_FRAMES = 600;

    SdlRenderer(SDL_Renderer* renderer, std::filesystem::path assetDir);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws the list onto the renderer's target; presenting is the caller's.
    void Render(const engine::DrawList& list);

    // Target pixels per draw-list pixel when the target is drawn supersampled (the renderer's
    // scale set to the same): glyphs are then rasterised at the target's resolution, not scaled.
    void SetPixelDensity(int density) { mDensity = density < 1 ? 1 : density; }

    float TextWidth(std::string_view utf8, float sizePx, bool bold) override;
    float LineHeight(float sizePx, bool bold) override;

    // False (with the reason in FontError) when the fonts could not be read: text is then left out.
    bool HasFonts() const { return !mRegular.empty(); }
    const std::string& FontError() const { return mFontError; }
    size_t CachedTextCount() const { return mTexts.size(); }
    SDL_Renderer* Renderer() const { return mRenderer; }

private:
    struct Font {
        TTF_Font* font = nullptr;
        uint64_t lastUsed = 0;
    };
    struct TextTexture {
        std::string text;
        int key = 0;
        uint32_t rgb = 0;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct Measured {
        std::string text;
        int key = 0;
        float width = 0;
        uint64_t lastUsed = 0;
    };
    struct Picture {
        std::string name;
        SDL_Texture* texture = nullptr;  // null if it could not be loaded (not retried)
        int width = 0, height = 0;
    };
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t contentHash = 0;
        uint64_t lastUsed = 0;
    };

    static int FontKey(float sizePx, bool bold, bool italic);
    TTF_Font* GetFont(int key);
    const TextTexture* GetText(std::string_view text, int key, engine::DrawRgba color);
    SDL_Texture* GetPicture(std::string_view name, int& width, int& height);
    SDL_Texture* GetUploaded(const engine::Texture& t, int& width, int& height);
    void DrawText(const engine::DrawList& list, const engine::DrawCommand& c);
    void DrawImage(const engine::DrawList& list, const engine::DrawCommand& c);
    // The positions to hand SDL for `count` vertices (shifted for the software rasteriser).
    const float* Positions(const engine::DrawVertex* v, size_t count, int& stride);
    void PushClip(const engine::DrawRect& r);
    void PopClip();
    void Evict();

    SDL_Renderer* mRenderer;
    std::filesystem::path mAssetDir;
    std::vector<unsigned char> mRegular, mBold;  // font files, opened at each size from memory
    std::string mFontError;
    std::unordered_map<int, Font> mFonts;
    std::unordered_map<uint64_t, TextTexture> mTexts;
    std::unordered_map<uint64_t, Measured> mMeasured;
    std::unordered_map<uint64_t, Picture> mPictures;
    std::unordered_map<const engine::Texture*, Uploaded> mUploads;
    std::vector<uint32_t> mUploadPixels;
    std::string mScratch;  // null-terminated copies for SDL_ttf
    struct Clip {
        int x, y, w, h;
    };
    std::vector<Clip> mClips;
    bool mClippedOut = false;
    uint64_t mFrame = 0;
    int mDensity = 1;
    // SDL's software rasteriser cuts vertex positions down to whole target pixels, which would
    // shift every shape up and left; the positions are moved by half a pixel first so that they
    // round instead.
    bool mRoundVertices = false;
    std::vector<float> mShifted;
    bool mReportedPicture = false;
};

}  // namespace platform::sdl
