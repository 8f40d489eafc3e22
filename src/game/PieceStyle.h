#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game {

class Piece;

// The three drawn piece styles of the settings screen: 1 a flat disc with a rim, 2 a pawn's
// silhouette with a dark outline, 3 a disc with a raised knob in its middle. The seat colour, the
// selection highlight and the forfeiture red keep going to the piece's own sprite in each.
struct PieceStyle {
    static void Apply(Piece& piece, int pieceType);
    // The depth every style shares: a soft shadow under the piece and a shine on it, drawn as the
    // piece's own parts so that they move, rise and fly off with it.
    static void ApplyDepth(engine::GameObject& piece, float diameter, int order, bool pawn);
    // The pawn's outline for a piece of diameter 1, centred on the piece.
    static const std::vector<engine::Vector2>& PawnOutline();
};

}  // namespace game
