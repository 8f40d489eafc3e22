#include "platform/sdl/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <system_error>

#include "engine/ui/Image.h"

namespace platform::sdl {

namespace {
// Files beyond this are refused unread: no picture of the game comes near it.
constexpr std::uintmax_t MAX_PICTURE_FILE_BYTES = 32u << 20;

std::shared_ptr<engine::Texture> Decode(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        error = "no picture file " + file.string();
        return nullptr;
    }
    if (bytes > MAX_PICTURE_FILE_BYTES) {
        error = "picture file " + file.string() + " is too large";
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = "cannot read picture " + file.string() + ": " + IMG_GetError();
        return nullptr;
    }
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > engine::Image::MAX_TEXTURE_SIDE ||
        loaded->h > engine::Image::MAX_TEXTURE_SIDE) {
        SDL_FreeSurface(loaded);
        error = "picture " + file.string() + " has an unusable size";
        return nullptr;
    }
    // RGBA8888 packs each pixel as 0xRRGGBBAA in a native 32-bit word, as Texture keeps them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "cannot convert picture " + file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    auto t = std::make_shared<engine::Texture>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const auto* base = static_cast<const unsigned char*>(rgba->pixels);
    size_t w = static_cast<size_t>(rgba->w);
    for (int y = 0; y < rgba->h; ++y) {
        // Files list rows from the top; textures keep them from the bottom.
        const unsigned char* row = base + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
        std::memcpy(t->rgba.data() + static_cast<size_t>(rgba->h - 1 - y) * w, row, w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return t;
}
}  // namespace

void RegisterPictureDecoder() { engine::Image::SetTextureDecoder(Decode); }

}  // namespace platform::sdl
