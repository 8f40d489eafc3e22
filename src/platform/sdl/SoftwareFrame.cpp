/*
 * Draws a frame into memory and turns it into single pixels or a PNG. The constructor sets up
 * SDL_ttf, a surface, a software renderer and the SdlRenderer in turn, and stops at the first
 * failure with the reason in mError. Draw fills the surface, which may be larger than the frame;
 * Pixel averages it back down, and Resolve and SavePng build on Pixel. SaveScreenshot runs the
 * whole path once.
 */
#include "platform/sdl/SoftwareFrame.h"

#include <algorithm>
#include <cstdio>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/io/AssetDir.h"
#include "engine/core/World.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/SdlRenderer.h"

namespace platform::sdl {

namespace {
constexpr int SCREENSHOT_SUPERSAMPLE = 2;
// Above a 4K frame the doubled drawing surface alone would take over half a gigabyte; such frames
// are drawn at their own size.
constexpr long long SUPERSAMPLE_MAX_PIXELS = 3840LL * 2160;

}  // namespace

SoftwareFrame::SoftwareFrame(int width, int height, const std::filesystem::path& assetDir, int supersample)
    : mWidth(std::max(width, 1)), mHeight(std::max(height, 1)), mSupersample(std::clamp(supersample, 1, 4)) {
    if (TTF_Init() != 0) {
        mError = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return;
    }
    // SDL_ttf counts its initialisations, so this notes that the destructor owes one TTF_Quit,
    // even if a later step fails.
    mTtf = true;
    mSurface = SDL_CreateRGBSurfaceWithFormat(0, mWidth * mSupersample, mHeight * mSupersample, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!mSurface) {
        mError = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                 " surface: " + SDL_GetError();
        return;
    }
    mRenderer = SDL_CreateSoftwareRenderer(mSurface);
    if (!mRenderer) {
        mError = std::string("cannot make the software renderer: ") + SDL_GetError();
        return;
    }
    // Draw lists stay in frame pixels and the scale spreads them over the larger surface: with a
    // supersample of 2, x = 10 lands on surface column 20.
    const float k = static_cast<float>(mSupersample);
    SDL_RenderSetScale(mRenderer, k, k);
    mSdl = std::make_unique<SdlRenderer>(mRenderer, assetDir);
    mSdl->SetPixelDensity(mSupersample);
    // Must be set before Draw builds a list from the world, since the builder measures text
    // through it.
    mList.SetTextMeasure(mSdl.get());
}

SoftwareFrame::~SoftwareFrame() {
    mSdl.reset();  // its textures and fonts go before the renderer and SDL_ttf
    // The renderer draws into the surface, so it goes first.
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    if (mSurface) SDL_FreeSurface(mSurface);
    if (mTtf) TTF_Quit();
}

void SoftwareFrame::Draw(engine::World& world) {
    if (!Ok()) return;
    engine::BuildDrawList(world, mList);
    Draw(mList);
}

void SoftwareFrame::Draw(const engine::DrawList& list) {
    if (!Ok()) return;
    mSdl->Render(list);
    SDL_RenderFlush(mRenderer);  // the software renderer draws its queue here
}

// Averages a k by k block of the surface: with k = 2, pixel (3, 1) covers columns 6 and 7 of rows
// 2 and 3. Outside the frame, or without a surface, the result is 0, the same as black.
uint32_t SoftwareFrame::Pixel(int x, int y) const {
    if (!mSurface || x < 0 || y < 0 || x >= mWidth || y >= mHeight) return 0;
    unsigned sum[3] = {0, 0, 0};
    const int k = mSupersample;
    for (int j = 0; j < k; ++j) {
        // The pitch counts bytes and may include padding, so the row is found in bytes before the
        // cast to 32-bit pixels.
        const auto* row = static_cast<const uint8_t*>(mSurface->pixels) +
                          static_cast<ptrdiff_t>(y * k + j) * mSurface->pitch;
        for (int i = 0; i < k; ++i) {
            uint8_t r, g, b;
            SDL_GetRGB(reinterpret_cast<const uint32_t*>(row)[x * k + i], mSurface->format, &r, &g, &b);
            sum[0] += r;
            sum[1] += g;
            sum[2] += b;
        }
    }
    const unsigned n = static_cast<unsigned>(k * k);
    // Adding half the divisor rounds to nearest: samples 255, 255, 0 and 0 sum to 510, and (510 +
    // 2) / 4 gives 128.
    auto avg = [&](unsigned v) { return (v + n / 2) / n; };
    return (avg(sum[0]) << 16) | (avg(sum[1]) << 8) | avg(sum[2]);
}

SDL_Surface* SoftwareFrame::Resolve() const {
    if (!mSurface) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, mWidth, mHeight, 24, SDL_PIXELFORMAT_RGB24);
    if (!out) return nullptr;
    for (int y = 0; y < mHeight; ++y) {
        auto* dst = static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch;
        for (int x = 0; x < mWidth; ++x) {
            uint32_t p = Pixel(x, y);
            // RGB24 fixes the order of the bytes in memory, so writing them one by one works on
            // either endianness.
            dst[3 * x] = static_cast<uint8_t>(p >> 16);
            dst[3 * x + 1] = static_cast<uint8_t>(p >> 8);
            dst[3 * x + 2] = static_cast<uint8_t>(p);
        }
    }
    return out;
}

bool SoftwareFrame::SavePng(const std::string& file, std::string& error) const {
    // The frame is opaque; three channels make the file smaller.
    SDL_Surface* rgb = Resolve();
    if (!rgb) {
        // A surface that was never made left its reason in mError; otherwise SDL failed to
        // allocate the copy.
        error = mError.empty() ? std::string("cannot convert the frame: ") + SDL_GetError() : mError;
        return false;
    }
    bool ok = SavePngFile(rgb, file, error);
    SDL_FreeSurface(rgb);
    return ok;
}

bool SaveScreenshot(engine::World& world, const std::string& file, std::string& error) {
    const engine::ScreenInfo& s = world.Screen();
    if (s.width < 1 || s.height < 1) {
        error = "cannot take a screenshot of an empty screen";
        return false;
    }
    // Twice the resolution each way puts edges within half a pixel, as a window's GPU draws them.
    const bool large = static_cast<long long>(s.width) * s.height > SUPERSAMPLE_MAX_PIXELS;
    // The limit itself still counts as small, so a frame of exactly 3840x2160 is drawn doubled.
    SoftwareFrame frame(s.width, s.height, engine::AssetDir(), large ? 1 : SCREENSHOT_SUPERSAMPLE);
    if (!frame.Ok()) {
        error = frame.Error();
        return false;
    }
    if (!frame.Renderer().HasFonts())
        std::fprintf(stderr, "dotjump: %s; the screenshot has no text\n",
                     frame.Renderer().FontError().c_str());
    frame.Draw(world);
    return frame.SavePng(file, error);
}

}  // namespace platform::sdl
