#pragma once

#include "engine/core/Component.h"
#include "rules/BoardTables.h"

namespace game {

// The constant tables of the rules, as a scene component with one instance. The tables themselves
// live in the rules core; this gives them their names for the game's components.
class PositionsSettings : public engine::Component {
public:
    static PositionsSettings* Instance();

    const rules::NeighbourTable& possibleMoves() const { return rules::PossibleMoves(); }
    const rules::NeighbourTable& possibleMoves2() const { return rules::PossibleMoves2(); }
    const rules::NeighbourTable& possibleMoves3() const { return rules::PossibleMoves3(); }
    const rules::NeighbourTable& possibleMoves4() const { return rules::PossibleMoves4(); }
    const rules::NeighbourTable& possibleMoves5() const { return rules::PossibleMoves5(); }
    const rules::InitLayout& initPositions() const { return rules::InitPositions(); }
    const rules::InitLayout& initPositions2() const { return rules::InitPositions2(); }
    const rules::InitLayout& initPositions3() const { return rules::InitPositions3(); }
    const rules::InitLayout& initPositions4() const { return rules::InitPositions4(); }
    const rules::InitLayout& initPositions5() const { return rules::InitPositions5(); }
    const rules::InitLayout& initPositions11() const { return rules::InitPositions11(); }
    const rules::InitLayout& initPositions12() const { return rules::InitPositions12(); }
    const rules::InitLayout& initPositions13() const { return rules::InitPositions13(); }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
