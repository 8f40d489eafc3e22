#include "platform/sdl/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/io/AtomicFile.h"

namespace platform::sdl {

namespace {

// An SDL stream that appends to a string, so the PNG is complete in memory before any file is touched.
SDL_RWops* StringWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        // Only "where am I" is answered: the stream is written front to back.
        auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? size : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}
}  // namespace

bool SavePngFile(SDL_Surface* surface, const std::string& file, std::string& error) {
    std::string png;
    SDL_RWops* rw = StringWriter(png);
    if (!rw || IMG_SavePNG_RW(surface, rw, /*freedst=*/1) != 0) {
        error = "cannot encode " + file + ": " + (rw ? IMG_GetError() : SDL_GetError());
        return false;
    }
    return engine::WriteFileAtomically(file, png, error, {.mode = 0644, .allowSpecial = true});
}

}  // namespace platform::sdl
