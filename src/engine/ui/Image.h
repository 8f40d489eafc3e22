#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

// Pixels that can be read back, row 0 at the bottom (as screen positions are).
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba;  // 0xRRGGBBAA, row by row from the bottom

    Texture() = default;
    Texture(int w, int h, Color fill = {0, 0, 0, 0});

    // Transparent black outside the texture (or if the pixel store is short of width × height).
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);  // ignored outside the texture

    static uint32_t Pack(Color c);
    static Color Unpack(uint32_t rgba);
};

// A picture (or a plain, optionally rounded, panel when it has no sprite) filling its rectangle.
class Image : public Graphic {
public:
    enum class ImageType { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string sprite;                // asset name; empty draws a plain panel in `color`
    std::shared_ptr<Texture> texture;  // the readable pixels of the sprite, when loaded
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // Filled: the visible fraction, 0..1
    bool preserveAspect = false;
    float cornerRadius = 0;  // canvas units; rounds a plain panel's corners

    // Makes `texture` the pixels of the asset picture `asset` (a PNG under the asset folder), so
    // they can be read. Names that leave the asset folder are refused. False with `error` set.
    bool LoadTexture(const std::string& asset, std::string& error);
    // Makes `texture` a picture of `width` x `height` pixels drawn by the named source.
    bool GenerateTexture(const std::string& source, int width, int height, std::string& error);

    // Pictures drawn by code (a board, a colour chart), by name; registered at start-up.
    using TextureSource = std::function<std::shared_ptr<Texture>(int width, int height)>;
    static void RegisterTextureSource(const std::string& name, TextureSource source);
    static const TextureSource* FindTextureSource(const std::string& name);
    // Reads a picture file into pixels; the platform layer sets it (the engine decodes no formats).
    using TextureDecoder = std::function<std::shared_ptr<Texture>(const std::filesystem::path& file, std::string& error)>;
    static void SetTextureDecoder(TextureDecoder decoder);
    // Pictures larger than this on a side are refused rather than decoded.
    static constexpr int MAX_TEXTURE_SIDE = 4096;
};

}  // namespace engine
