#pragma once

namespace platform::sdl {

// Lets `engine::Image::LoadTexture` read picture files (PNG and the other formats SDL_image knows).
void RegisterPictureDecoder();

}  // namespace platform::sdl
