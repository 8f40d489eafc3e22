#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/DrawList.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {
class World;
}

namespace platform::sdl {

class SdlRenderer;

// A frame drawn without a window: a surface with SDL's software renderer on it and the same
// SdlRenderer the window uses. Needs no display and no SDL video; it holds SDL_ttf while it lives.
class SoftwareFrame {
public:
    // With `supersample` above 1 the frame is drawn that many times larger each way and averaged
    // down, which gives edges sub-pixel precision (SDL's software rasteriser places vertices on
    // whole pixels).
    SoftwareFrame(int width, int height, const std::filesystem::path& assetDir, int supersample = 1);
    ~SoftwareFrame();
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;

    // False, with Error(), if the surface or the renderer could not be made.
    bool Ok() const { return mRenderer != nullptr; }
    const std::string& Error() const { return mError; }

    // Builds the world's frame and draws it; the frame should have the world's screen size.
    void Draw(engine::World& world);
    // Draws a list built elsewhere; text in it should have been measured by Renderer().
    void Draw(const engine::DrawList& list);

    SdlRenderer& Renderer() { return *mSdl; }
    engine::DrawList& List() { return mList; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // 0xRRGGBB of the pixel at (x, y) of the frame (averaged if supersampled), y from the top.
    uint32_t Pixel(int x, int y) const;
    bool SavePng(const std::string& file, std::string& error) const;

private:
    // The frame at its own size, three bytes a pixel; the caller frees it.
    SDL_Surface* Resolve() const;

    int mWidth = 0, mHeight = 0, mSupersample = 1;
    SDL_Surface* mSurface = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    std::unique_ptr<SdlRenderer> mSdl;
    engine::DrawList mList;
    std::string mError;
    bool mTtf = false;
};

// Renders the world's current frame at its screen size to a PNG file, as the window would show it.
// Works headless: no display, no SDL video. The signature is the headless runner's screenshot hook.
bool SaveScreenshot(engine::World& world, const std::string& file, std::string& error);

}  // namespace platform::sdl
