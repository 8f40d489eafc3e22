/*
 * Keeps pixels as packed 32-bit values and fills an image's texture in one of two ways: a named
 * function draws it, or a decoder reads it from the asset folder. The functions and the decoder
 * sit in one shared registry behind a mutex and must be set before an image asks for them, or the
 * request fails with an error text. A result must pass a size check before it replaces the current
 * texture, so a failed call leaves the old picture in place.
 */
#include "engine/ui/Image.h"

#include <cmath>
#include <map>
#include <mutex>

#include "engine/io/AssetDir.h"

namespace engine {

Texture::Texture(int w, int h, Color fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Pack(fill));
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    return i < rgba.size() ? Unpack(rgba[i]) : Color{0, 0, 0, 0};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (i < rgba.size()) rgba[i] = Pack(c);
}

uint32_t Texture::Pack(Color c) {
    auto byte = [](float v) {
        // NaN becomes 0 before the clamp, since rounding a NaN gives no defined integer. Rounding
        // to nearest makes 0.5 (127.5) into 128, and lets a byte survive Unpack and Pack
        // unchanged.
        return static_cast<uint32_t>(std::lround(Clamp01(std::isnan(v) ? 0.0f : v) * 255.0f));
    };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

Color Texture::Unpack(uint32_t v) {
    auto channel = [v](int shift) { return static_cast<float>((v >> shift) & 0xFF) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

namespace {
struct TextureRegistry {
    std::mutex lock;
    std::map<std::string, Image::TextureSource> sources;
    Image::TextureDecoder decoder;
};
TextureRegistry& Registry() {
    // Built on first use, so sources can be registered from static initialisers in other files,
    // whatever order those run in.
    static TextureRegistry r;
    return r;
}
}  // namespace

void Image::RegisterTextureSource(const std::string& name, TextureSource source) {
    std::lock_guard<std::mutex> g(Registry().lock);
    Registry().sources[name] = std::move(source);
}

const Image::TextureSource* Image::FindTextureSource(const std::string& name) {
    std::lock_guard<std::mutex> g(Registry().lock);
    auto it = Registry().sources.find(name);
    // Map entries stay where they are when others are added, so the pointer outlives the lock;
    // registering the same name again replaces the function behind it.
    return it == Registry().sources.end() ? nullptr : &it->second;
}

void Image::SetTextureDecoder(TextureDecoder decoder) {
    std::lock_guard<std::mutex> g(Registry().lock);
    Registry().decoder = std::move(decoder);
}

bool Image::GenerateTexture(const std::string& source, int width, int height, std::string& error) {
    const TextureSource* s = FindTextureSource(source);
    if (!s) {
        error = "no picture source \"" + source + "\"";
        return false;
    }
    if (width <= 0 || height <= 0 || width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE) {
        error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels cannot be made";
        return false;
    }
    auto t = (*s)(width, height);
    if (!t || t->width != width || t->height != height || t->rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        error = "picture source \"" + source + "\" gave no picture of the asked size";
        return false;
    }
    texture = std::move(t);
    return true;
}

bool Image::LoadTexture(const std::string& asset, std::string& error) {
    std::filesystem::path name(asset);
    bool escapes = asset.empty() || name.is_absolute() || name.has_root_name();
    // Any ".." part is refused, even in "a/../b", which would stay inside the folder.
    for (const auto& part : name) escapes |= part == "..";
    if (escapes) {
        error = "picture name \"" + asset + "\" does not name a file in the asset folder";
        return false;
    }
    TextureDecoder decoder;
    {
        // The decoder is copied so that it runs without the lock; the mutex is not recursive, and
        // a decoder that used the registry would otherwise block itself.
        std::lock_guard<std::mutex> g(Registry().lock);
        decoder = Registry().decoder;
    }
    if (!decoder) {
        error = "this build cannot read picture files";
        return false;
    }
    std::filesystem::path file = AssetDir() / name;
    if (!name.has_extension()) file += ".png";
    auto t = decoder(file, error);
    if (!t) return false;
    if (t->width <= 0 || t->height <= 0 || t->width > MAX_TEXTURE_SIDE || t->height > MAX_TEXTURE_SIDE ||
        t->rgba.size() != static_cast<size_t>(t->width) * static_cast<size_t>(t->height)) {
        error = "picture \"" + asset + "\" has an unusable size";
        return false;
    }
    texture = std::move(t);
    return true;
}

}  // namespace engine
