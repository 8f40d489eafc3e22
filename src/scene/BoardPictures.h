#pragma once

#include <memory>

namespace engine {
struct Texture;
}

namespace scene {

// A picture of a variant's board at its start, drawn from the board geometry: the lines, the
// points and every seat's pieces in the seats' default colours, on the board's own background.
std::shared_ptr<engine::Texture> DrawBoardPicture(int variant, int width, int height);

// Registers "board1" … "board13" as picture sources for interface images.
void RegisterBoardPictures();

}  // namespace scene
