#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rules {
struct NeighbourTable;
}

namespace game {

class GameController;
class Piece;

// Playing the board with the keyboard: a cursor (a ring round one point) that the arrow keys move
// from point to point, Return or Space acting on the point under it as a tap would, Tab and
// Shift+Tab stepping through the pieces that can move, Escape dropping the selection before it
// goes back. While the board takes keys the interface's focus leaves them alone. Lives on the
// game controller's object, ahead of the interface in the scene, so that the Escape it uses for a
// deselection never reaches the back action as well.
class BoardKeyboard : public engine::Component {
public:
    static BoardKeyboard* Instance();

    // Whether the board takes the arrows, Tab, Return, Space and Escape now: a game with a person
    // at this device runs on the game screen, no dialog covers the board and no text field is
    // being typed into. At the end of a game the result panel's buttons take them again.
    bool TakesKeys() const;
    // The point under the cursor; -1 before the first key of a game.
    int Cursor() const { return mCursor; }
    // The ring shows from the first board key of a game until the game ends.
    bool CursorShown() const { return mShown; }

    // The point an arrow key leads to from `from`, given where every point shows on the screen and
    // the unit screen direction of the key: a point linked to it by a line of the board lying
    // within 26.6 degrees (a slope of one half) of that way (the most nearly in line), else the nearest point within 45
    // degrees of it (being off to the side counts double), the lower number of two equally good;
    // -1 where there is none.
    static int PointInDirection(const rules::NeighbourTable& table, const std::vector<engine::Vector2>& screen,
                                int from, engine::Vector2 direction);
    // The points in reading order on the screen: rows from the top, each from the left. Points whose
    // heights differ by less than `rowTolerance` pixels share a row.
    static std::vector<int> ReadingOrder(const std::vector<int>& points, const std::vector<engine::Vector2>& screen,
                                         float rowTolerance);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    std::vector<engine::Vector2> ScreenPoints() const;
    // Where Tab leads: the own pieces that can move, or during a capture chain its landing points.
    std::vector<int> TabStops(GameController& gc) const;
    void Arrow(engine::Vector2 direction);
    void Tab(GameController& gc, bool backwards);
    void Press(GameController& gc);
    int StartPoint(GameController& gc) const;
    // Sizes the ring for the active board: just outside a piece, or outside the ring of the
    // selection when `aroundSelection`, so that the two rings never lie on each other.
    void BuildRing(bool aroundSelection);
    void ShowRing();

    int mCursor = -1;
    bool mShown = false;
    const Piece* mFollowed = nullptr;
    engine::GameObject* mRing = nullptr;
    engine::GameObject* mRingBoard = nullptr;  // the board the ring was sized for
    bool mRingAroundSelection = false;         // and whether round the selection's ring
    unsigned long long mMoveListener = 0, mStartListener = 0;
};

}  // namespace game
