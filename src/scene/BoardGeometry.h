#pragma once

// The pictures of the five boards: where every point lies in the world and which lines are drawn,
// and the scene content of the `Board` object built from them. The rules never look at any of this;
// the geometry is derived from the neighbour tables (or laid out by formula where the table's
// indices are not compass directions) and checked against them, so the picture cannot drift from
// the rules.

#include <string>
#include <vector>

namespace rules {
struct NeighbourTable;
}

namespace scene {

struct BoardPoint {
    double x = 0, y = 0;
};

// One straight line of the picture: a maximal chain of linked, collinear points, in order along it.
struct BoardSegment {
    std::vector<int> points;  // at least two; front() and back() are the ends
    BoardPoint from, to;      // the positions of the two ends
};

// One ring of the picture; consecutive points (and the last with the first) are linked along it.
struct BoardRing {
    BoardPoint centre;
    double radius = 0;
    std::vector<int> points;  // clockwise
};

enum class BoardShape { Points37, Points49, Points73, Points25, Points33 };

struct BoardGeometry {
    BoardShape shape = BoardShape::Points37;
    std::vector<BoardPoint> points;  // indexed by point number; up (+y) is the side of points 0 to 2
    std::vector<BoardSegment> segments;
    std::vector<BoardRing> rings;
    double pieceDiameter = 0;        // fills most of the room between the two closest points
    double dotColliderSize = 0;      // side of a dot's tap square; adjacent squares do not overlap
    bool compassDirections = false;  // the table's direction indices are compass directions

    int PointCount() const { return static_cast<int>(points.size()); }
};

// World units between neighbouring grid points (and between the squares and rings). The start view
// shows 2 x 58 units across on a 16:9 portrait screen at most (2 x 72 x 9/16 for the wide boards),
// so the widest boards, eight spacings and a piece across, just fit at this spacing.
inline constexpr double POINT_SPACING = 9.0;

// The variants that have a board in the scene, in scene order: 1 to 5, then 11 to 13.
const std::vector<int>& BoardVariants();
BoardShape ShapeOfVariant(int variant);
// A variant of the shape, whose neighbour table the shape is drawn from.
int VariantOfShape(BoardShape shape);
const char* ShapeName(BoardShape shape);

// Builds the geometry afresh. Throws std::logic_error naming the point and direction if the neighbour
// table and the picture disagree (a link off the compass step, two points on one spot, a link that
// no line draws).
BoardGeometry BuildBoardGeometry(BoardShape shape);
// The same from another table of the shape's point count, for checking the checks.
BoardGeometry BuildBoardGeometry(BoardShape shape, const rules::NeighbourTable& table);
// Built once per shape and kept.
const BoardGeometry& GetBoardGeometry(BoardShape shape);

// The YAML of the whole `Board` object (see SceneLoader): one inactive child per variant with its
// "Players", "Dots" and "Lines". Deterministic: the same tables always give the same text.
std::string GenerateBoardsYaml();

// Numbers as the scene file writes them: at most four decimals, no trailing zeros, never "-0".
std::string FormatNumber(double value);

}  // namespace scene
