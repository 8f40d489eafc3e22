#include "scene/BoardGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <numbers>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "rules/BoardTables.h"

namespace scene {

namespace {

// Positions are built in doubles from small exact steps; anything above this is a real disagreement.
constexpr double EPSILON = 1e-7;

BoardPoint operator+(BoardPoint a, BoardPoint b) {
    return {a.x + b.x, a.y + b.y};
}
BoardPoint operator-(BoardPoint a, BoardPoint b) {
    return {a.x - b.x, a.y - b.y};
}
BoardPoint operator*(BoardPoint a, double s) {
    return {a.x * s, a.y * s};
}
double Dot(BoardPoint a, BoardPoint b) {
    return a.x * b.x + a.y * b.y;
}
double Cross(BoardPoint a, BoardPoint b) {
    return a.x * b.y - a.y * b.x;
}
double Length(BoardPoint a) {
    return std::sqrt(Dot(a, a));
}
double Distance(BoardPoint a, BoardPoint b) {
    return Length(a - b);
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::logic_error("board geometry: " + what);
}

std::string LinkName(int p, int direction, int q) {
    return "link " + std::to_string(p) + " -> " + std::to_string(q) + " (direction " +
           std::to_string(direction) + ")";
}

// The compass step of each direction index, in the order of rules::DIRECTION_*.
constexpr std::array<BoardPoint, rules::DIRECTION_COUNT> COMPASS = {
    {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

int Sign(double v) {
    return v > EPSILON ? 1 : (v < -EPSILON ? -1 : 0);
}

const rules::NeighbourTable& TableOf(BoardShape shape) {
    return rules::GetPossibleMoves(VariantOfShape(shape));
}

using Link = std::pair<int, int>;  // smaller point first

std::set<Link> LinksOf(const rules::NeighbourTable& table) {
    std::set<Link> links;
    for (int p = 0; p < table.pointCount; ++p) {
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            int q = table.Neighbour(p, d);
            if (q == rules::NO_POINT) continue;
            if (!table.Contains(q) || q == p) Fail(LinkName(p, d, q) + " leads nowhere");
            links.insert({std::min(p, q), std::max(p, q)});
        }
    }
    return links;
}

// Places a point once; a second placement or a number beyond the board is a fault of the layout.
void Place(std::vector<BoardPoint>& points, std::vector<bool>& placed, int p, BoardPoint at) {
    if (p < 0 || p >= static_cast<int>(points.size()))
        Fail("point " + std::to_string(p) + " is not on the board");
    if (placed[p]) Fail("point " + std::to_string(p) + " is placed twice");
    placed[p] = true;
    points[p] = at;
}

void CheckAllPlaced(const std::vector<bool>& placed) {
    for (size_t p = 0; p < placed.size(); ++p)
        if (!placed[p]) Fail("point " + std::to_string(p) + " has no place");
}

// ---- The grid boards (37, 49, 73 points): derived from the table ----

// The 5 x 5 grid; everything else hangs off it in triangles, each linked to the grid at one point.
constexpr int GRID_FIRST = 6;
constexpr int GRID_LAST = 30;
constexpr int GRID_CENTRE = 18;

bool InGrid(int p) {
    return p >= GRID_FIRST && p <= GRID_LAST;
}

// Spreads lattice positions (one unit per grid step) from `start` over the links among `members`: a
// compass step per link, half a step for the links of a `halfStep` point. Every link met must agree
// with the positions already found.
void Spread(const rules::NeighbourTable& table, const std::vector<bool>& members,
            const std::vector<bool>& halfStep, int start, std::vector<BoardPoint>& lattice,
            std::vector<bool>& placed) {
    std::deque<int> queue{start};
    std::vector<bool> visited(table.pointCount, false);
    visited[start] = true;
    while (!queue.empty()) {
        int p = queue.front();
        queue.pop_front();
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            int q = table.Neighbour(p, d);
            if (q == rules::NO_POINT || !members[q]) continue;
            double length = halfStep[p] || halfStep[q] ? 0.5 : 1.0;
            BoardPoint expected = lattice[p] + COMPASS[d] * length;
            if (!placed[q]) {
                Place(lattice, placed, q, expected);
            } else if (Distance(lattice[q], expected) > EPSILON) {
                Fail(LinkName(p, d, q) + " disagrees with the compass steps of the other links");
            }
            if (!visited[q]) {
                visited[q] = true;
                queue.push_back(q);
            }
        }
    }
}

// Edge triangles have 45-degree sides that continue the grid's diagonals through the apex. On the
// 73-point board a classic triangle's outer corners would fall on the ends of the corner triangles'
// legs (both lie two steps out from a grid corner), so there the edge triangles are drawn at three
// quarters of the size; that keeps their outer corners as far from those legs as the corner
// triangles' centres are from the grid corners.
constexpr double CLASSIC_TRIANGLE_SCALE = 1.0;
constexpr double SMALL_TRIANGLE_SCALE = 0.75;

// An edge triangle: the apex's links out of the grid are its three sides' first steps (outward,
// to the left and to the right of it); each side continues under the same direction to the outer row.
void PlaceEdgeTriangle(const rules::NeighbourTable& table, int apex, BoardPoint along, double scale,
                       std::vector<BoardPoint>& lattice, std::vector<bool>& placed) {
    for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
        int q = table.Neighbour(apex, d);
        if (q == rules::NO_POINT || InGrid(q)) continue;
        if (std::abs(Dot(COMPASS[d], along) - 1) > EPSILON)
            Fail(LinkName(apex, d, q) + " does not lead out of the grid");
        int outer = table.Neighbour(q, d);
        if (outer == rules::NO_POINT || InGrid(outer))
            Fail("the side of the triangle at " + std::to_string(apex) + " through " + std::to_string(q) +
                 " has no outer point");
        Place(lattice, placed, q, lattice[apex] + COMPASS[d] * scale);
        Place(lattice, placed, outer, lattice[apex] + COMPASS[d] * (2 * scale));
    }
}

std::vector<BoardPoint> LayOutGrid(BoardShape shape, const rules::NeighbourTable& table) {
    const int n = table.pointCount;
    std::vector<BoardPoint> lattice(n);
    std::vector<bool> placed(n, false), halfStep(n, false), members(n, false);

    for (int p = GRID_FIRST; p <= GRID_LAST; ++p) members[p] = true;
    Place(lattice, placed, GRID_CENTRE, {0, 0});
    Spread(table, members, halfStep, GRID_CENTRE, lattice, placed);
    for (int p = GRID_FIRST; p <= GRID_LAST; ++p)
        if (!placed[p]) Fail("grid point " + std::to_string(p) + " is not linked to the grid's centre");

    const double triangleScale =
        shape == BoardShape::Points73 ? SMALL_TRIANGLE_SCALE : CLASSIC_TRIANGLE_SCALE;
    for (int apex = GRID_FIRST; apex <= GRID_LAST; ++apex) {
        // The points outside the grid that hang off this one.
        std::vector<bool> group(n, false);
        std::deque<int> queue;
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            int q = table.Neighbour(apex, d);
            if (q != rules::NO_POINT && !InGrid(q) && !group[q]) {
                group[q] = true;
                queue.push_back(q);
            }
        }
        if (queue.empty()) continue;
        while (!queue.empty()) {
            int p = queue.front();
            queue.pop_front();
            for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
                int q = table.Neighbour(p, d);
                if (q == rules::NO_POINT || group[q] || q == apex) continue;
                if (InGrid(q))
                    Fail("the triangle at " + std::to_string(apex) + " also joins the grid at " +
                         std::to_string(q));
                group[q] = true;
                queue.push_back(q);
            }
        }
        BoardPoint outward = lattice[apex] - lattice[GRID_CENTRE];
        if (Sign(outward.x) == 0 || Sign(outward.y) == 0) {
            PlaceEdgeTriangle(table, apex, outward * (1.0 / Length(outward)), triangleScale, lattice, placed);
        } else {
            // A corner triangle: legs continue the grid's edges, so plain compass steps place it,
            // except for its centre, the corner's outward diagonal neighbour. It lies half way to the
            // middle of the hypotenuse, where the line between the legs' middle points crosses the
            // diagonal, so its links are half steps.
            BoardPoint diagonal{static_cast<double>(Sign(outward.x)), static_cast<double>(Sign(outward.y))};
            int centre = rules::NO_POINT;
            for (int d = 0; d < rules::DIRECTION_COUNT; ++d)
                if (Distance(COMPASS[d], diagonal) < EPSILON) centre = table.Neighbour(apex, d);
            if (centre == rules::NO_POINT || !group[centre])
                Fail("the corner triangle at " + std::to_string(apex) + " has no centre on its diagonal");
            halfStep[centre] = true;
            group[apex] = true;
            Spread(table, group, halfStep, apex, lattice, placed);
        }
    }
    CheckAllPlaced(placed);
    for (auto& p : lattice) p = p * POINT_SPACING;
    return lattice;
}

// ---- The 25-point board: three nested squares and a centre ----

struct Square {
    int corners[4];  // up-left, up-right, down-left, down-right
    int middles[4];  // up, left, right, down
};
// Innermost first; square k has half-size k spacings.
constexpr Square SQUARES[3] = {
    {{6, 8, 16, 18}, {7, 11, 13, 17}},
    {{3, 5, 19, 21}, {4, 10, 14, 20}},
    {{0, 2, 22, 24}, {1, 9, 15, 23}},
};
constexpr int SQUARES_CENTRE = 12;

std::vector<BoardPoint> LayOutSquares(int n) {
    std::vector<BoardPoint> points(n);
    std::vector<bool> placed(n, false);
    constexpr BoardPoint CORNER_OFFSETS[4] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    constexpr BoardPoint MIDDLE_OFFSETS[4] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
    Place(points, placed, SQUARES_CENTRE, {0, 0});
    for (int k = 0; k < 3; ++k) {
        double half = (k + 1) * POINT_SPACING;
        for (int i = 0; i < 4; ++i) {
            Place(points, placed, SQUARES[k].corners[i], CORNER_OFFSETS[i] * half);
            Place(points, placed, SQUARES[k].middles[i], MIDDLE_OFFSETS[i] * half);
        }
    }
    CheckAllPlaced(placed);
    return points;
}

// ---- The 33-point board: three rings, eight rays and four parallels ----

constexpr int RINGS_CENTRE = 16;
struct Ray {
    double angle;   // degrees, anticlockwise from the right
    int points[3];  // innermost first, one per ring
};
constexpr Ray RAYS[8] = {
    {90, {11, 5, 1}},    {45, {12, 9, 7}},     {0, {17, 18, 19}},   {-45, {22, 24, 29}},
    {-90, {21, 27, 31}}, {-135, {20, 23, 25}}, {180, {15, 14, 13}}, {135, {10, 8, 3}},
};
// Lines parallel to the vertical ray through the inner ring's diagonal points, innermost first: the
// outer two points of each are where the line crosses the middle and the outer ring.
constexpr int PARALLELS[4][3] = {{10, 4, 0}, {12, 6, 2}, {20, 26, 30}, {22, 28, 32}};
// Each ring clockwise from its up-left ray point, as the picture goes round.
const std::vector<std::vector<int>>& RingOrders() {
    static const std::vector<std::vector<int>> rings = {
        {10, 11, 12, 17, 22, 21, 20, 15},
        {8, 4, 5, 6, 9, 18, 24, 28, 27, 26, 23, 14},
        {3, 0, 1, 2, 7, 19, 29, 32, 31, 30, 25, 13},
    };
    return rings;
}

// A spacing between rings; the inner ring a little wider than that, so that the points where the
// parallels cross the outer rings keep a piece's width from the vertical ray's points.
double RingRadius(int ring) {
    return (ring + 1.2) * POINT_SPACING;
}

std::vector<BoardPoint> LayOutRings(int n) {
    std::vector<BoardPoint> points(n);
    std::vector<bool> placed(n, false);
    Place(points, placed, RINGS_CENTRE, {0, 0});
    for (const Ray& ray : RAYS) {
        double a = ray.angle * std::numbers::pi / 180.0;
        BoardPoint unit{std::cos(a), std::sin(a)};
        // Keep the axis-aligned rays exact, so lines along them are exactly straight in the file.
        if (std::abs(unit.x) < EPSILON) unit.x = 0;
        if (std::abs(unit.y) < EPSILON) unit.y = 0;
        for (int ring = 0; ring < 3; ++ring) Place(points, placed, ray.points[ring], unit * RingRadius(ring));
    }
    for (const auto& line : PARALLELS) {
        if (!placed[line[0]])
            Fail("the parallel through " + std::to_string(line[0]) + " starts off the rays");
        BoardPoint inner = points[line[0]];
        for (int ring = 1; ring < 3; ++ring) {
            double r = RingRadius(ring);
            double y = std::sqrt(r * r - inner.x * inner.x);
            Place(points, placed, line[ring], {inner.x, inner.y < 0 ? -y : y});
        }
    }
    CheckAllPlaced(placed);
    return points;
}

std::vector<BoardRing> RingsOf(const std::vector<BoardPoint>& points, const std::set<Link>& links) {
    std::vector<BoardRing> rings;
    for (size_t k = 0; k < RingOrders().size(); ++k) {
        BoardRing ring{points[RINGS_CENTRE], RingRadius(static_cast<int>(k)), RingOrders()[k]};
        const size_t count = ring.points.size();
        for (size_t i = 0; i < count; ++i) {
            int a = ring.points[i], b = ring.points[(i + 1) % count];
            BoardPoint pa = points[a] - ring.centre, pb = points[b] - ring.centre;
            if (std::abs(Length(pa) - ring.radius) > EPSILON)
                Fail("point " + std::to_string(a) + " is off its ring");
            if (!(Cross(pa, pb) < 0))
                Fail("ring points " + std::to_string(a) + ", " + std::to_string(b) +
                     " are not in clockwise order");
            if (!links.count({std::min(a, b), std::max(a, b)}))
                Fail("the ring joins " + std::to_string(a) + " and " + std::to_string(b) +
                     ", which are not linked");
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

// ---- Lines: maximal chains of collinear links ----

struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int Root(int i) { return parent[i] == i ? i : parent[i] = Root(parent[i]); }
    void Join(int a, int b) { parent[Root(a)] = Root(b); }
};

bool Collinear(BoardPoint u, BoardPoint v) {
    return std::abs(Cross(u, v)) <= EPSILON * Length(u) * Length(v);
}

std::vector<BoardSegment> StraightLines(const std::vector<BoardPoint>& points,
                                        const std::vector<Link>& links) {
    const int n = static_cast<int>(points.size());
    std::vector<std::vector<int>> linksAt(n);
    for (size_t i = 0; i < links.size(); ++i) {
        linksAt[links[i].first].push_back(static_cast<int>(i));
        linksAt[links[i].second].push_back(static_cast<int>(i));
    }
    auto other = [&](int link, int p) {
        return links[link].first == p ? links[link].second : links[link].first;
    };

    // Two links that leave a point in opposite directions along one line are one line of the picture.
    UnionFind chains(links.size());
    for (int p = 0; p < n; ++p) {
        const auto& at = linksAt[p];
        for (size_t i = 0; i < at.size(); ++i) {
            for (size_t j = i + 1; j < at.size(); ++j) {
                int a = other(at[i], p), b = other(at[j], p);
                BoardPoint u = points[a] - points[p], v = points[b] - points[p];
                if (!Collinear(u, v)) continue;
                if (Dot(u, v) > 0)
                    Fail("the links " + std::to_string(p) + "-" + std::to_string(a) + " and " +
                         std::to_string(p) + "-" + std::to_string(b) + " overlap");
                chains.Join(at[i], at[j]);
            }
        }
    }

    std::vector<std::vector<int>> members(links.size());
    for (size_t i = 0; i < links.size(); ++i)
        members[chains.Root(static_cast<int>(i))].push_back(static_cast<int>(i));
    std::vector<BoardSegment> segments;
    for (const auto& chain : members) {
        if (chain.empty()) continue;
        std::set<int> onLine;
        for (int link : chain) {
            onLine.insert(links[link].first);
            onLine.insert(links[link].second);
        }
        BoardPoint origin = points[links[chain[0]].first];
        BoardPoint direction = points[links[chain[0]].second] - origin;
        std::vector<int> order(onLine.begin(), onLine.end());
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return Dot(points[a] - origin, direction) < Dot(points[b] - origin, direction);
        });
        // A chain is a path: its points in order along the line, each linked to the next.
        if (order.size() != chain.size() + 1)
            Fail("the line through " + std::to_string(order[0]) + " branches");
        std::set<Link> chainLinks;
        for (int link : chain) chainLinks.insert(links[link]);
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            int a = order[i], b = order[i + 1];
            if (!chainLinks.count({std::min(a, b), std::max(a, b)}))
                Fail("the line through " + std::to_string(a) + " and " + std::to_string(b) + " skips a link");
        }
        if (order.front() > order.back()) std::reverse(order.begin(), order.end());
        segments.push_back({order, points[order.front()], points[order.back()]});
    }
    std::sort(segments.begin(), segments.end(), [](const BoardSegment& a, const BoardSegment& b) {
        return std::make_pair(a.points.front(), a.points.back()) <
               std::make_pair(b.points.front(), b.points.back());
    });

    // A line drawn over a point it does not link would show a move the rules do not have.
    for (const auto& s : segments) {
        BoardPoint d = s.to - s.from;
        double len = Length(d);
        for (int p = 0; p < n; ++p) {
            if (std::find(s.points.begin(), s.points.end(), p) != s.points.end()) continue;
            BoardPoint r = points[p] - s.from;
            double along = Dot(r, d) / len;
            if (std::abs(Cross(d, r)) / len < 1e-3 && along > -1e-3 && along < len + 1e-3)
                Fail("the line " + std::to_string(s.points.front()) + "-" + std::to_string(s.points.back()) +
                     " passes over point " + std::to_string(p));
        }
    }
    return segments;
}

double SmallestDistance(const std::vector<BoardPoint>& points) {
    double best = std::numeric_limits<double>::infinity();
    for (size_t a = 0; a < points.size(); ++a)
        for (size_t b = a + 1; b < points.size(); ++b) best = std::min(best, Distance(points[a], points[b]));
    return best;
}

void CheckCompass(const rules::NeighbourTable& table, const std::vector<BoardPoint>& points) {
    for (int p = 0; p < table.pointCount; ++p) {
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            int q = table.Neighbour(p, d);
            if (q == rules::NO_POINT) continue;
            BoardPoint step = points[q] - points[p];
            if (Sign(step.x) != Sign(COMPASS[d].x) || Sign(step.y) != Sign(COMPASS[d].y))
                Fail(LinkName(p, d, q) + " does not point its compass direction");
        }
    }
}

// Rounded down to tenths, so that sizes in the file stay short.
double Tenths(double v) {
    return std::floor(v * 10 + EPSILON) / 10;
}

}  // namespace

const std::vector<int>& BoardVariants() {
    static const std::vector<int> variants = {
        rules::GAME_VARIANT_1, rules::GAME_VARIANT_2,  rules::GAME_VARIANT_3,  rules::GAME_VARIANT_4,
        rules::GAME_VARIANT_5, rules::GAME_VARIANT_11, rules::GAME_VARIANT_12, rules::GAME_VARIANT_13};
    return variants;
}

BoardShape ShapeOfVariant(int variant) {
    switch (variant) {
        case rules::GAME_VARIANT_1:
            return BoardShape::Points37;
        case rules::GAME_VARIANT_2:
        case rules::GAME_VARIANT_11:
            return BoardShape::Points49;
        case rules::GAME_VARIANT_3:
        case rules::GAME_VARIANT_12:
            return BoardShape::Points73;
        case rules::GAME_VARIANT_4:
            return BoardShape::Points25;
        default:
            return BoardShape::Points33;  // the rules' fall-through table
    }
}

int VariantOfShape(BoardShape shape) {
    switch (shape) {
        case BoardShape::Points37:
            return rules::GAME_VARIANT_1;
        case BoardShape::Points49:
            return rules::GAME_VARIANT_2;
        case BoardShape::Points73:
            return rules::GAME_VARIANT_3;
        case BoardShape::Points25:
            return rules::GAME_VARIANT_4;
        case BoardShape::Points33:
            break;
    }
    return rules::GAME_VARIANT_5;
}

const char* ShapeName(BoardShape shape) {
    switch (shape) {
        case BoardShape::Points37:
            return "37-point";
        case BoardShape::Points49:
            return "49-point";
        case BoardShape::Points73:
            return "73-point";
        case BoardShape::Points25:
            return "25-point";
        case BoardShape::Points33:
            break;
    }
    return "33-point";
}

BoardGeometry BuildBoardGeometry(BoardShape shape) {
    return BuildBoardGeometry(shape, TableOf(shape));
}

BoardGeometry BuildBoardGeometry(BoardShape shape, const rules::NeighbourTable& table) {
    const std::set<Link> links = LinksOf(table);
    BoardGeometry g;
    g.shape = shape;
    switch (shape) {
        case BoardShape::Points37:
        case BoardShape::Points49:
        case BoardShape::Points73:
            g.points = LayOutGrid(shape, table);
            break;
        case BoardShape::Points25:
            g.points = LayOutSquares(table.pointCount);
            break;
        case BoardShape::Points33:
            g.points = LayOutRings(table.pointCount);
            break;
    }
    if (g.PointCount() != table.pointCount) Fail("the layout and the table differ in their number of points");
    g.compassDirections = shape != BoardShape::Points33;

    // Centred on the origin: the middle of the bounding box.
    constexpr double HUGE_VALUE = std::numeric_limits<double>::infinity();
    double minX = HUGE_VALUE, maxX = -HUGE_VALUE, minY = HUGE_VALUE, maxY = -HUGE_VALUE;
    for (const auto& p : g.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) Fail("a point has no finite position");
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    BoardPoint middle{(minX + maxX) / 2, (minY + maxY) / 2};
    for (auto& p : g.points) p = p - middle;

    double closest = SmallestDistance(g.points);
    if (!(closest > 0.5 * POINT_SPACING)) Fail("two points lie closer than half a spacing");
    if (g.compassDirections) CheckCompass(table, g.points);

    std::set<Link> straight = links;
    if (shape == BoardShape::Points33) {
        g.rings = RingsOf(g.points, links);
        for (const auto& ring : g.rings)
            for (size_t i = 0; i < ring.points.size(); ++i) {
                int a = ring.points[i], b = ring.points[(i + 1) % ring.points.size()];
                straight.erase({std::min(a, b), std::max(a, b)});
            }
    }
    g.segments = StraightLines(g.points, std::vector<Link>(straight.begin(), straight.end()));

    g.pieceDiameter = std::min(7.0, Tenths(0.9 * closest));
    g.dotColliderSize = std::min(8.0, Tenths(closest));
    return g;
}

const BoardGeometry& GetBoardGeometry(BoardShape shape) {
    static const std::array<BoardGeometry, 5> all = {
        BuildBoardGeometry(BoardShape::Points37), BuildBoardGeometry(BoardShape::Points49),
        BuildBoardGeometry(BoardShape::Points73), BuildBoardGeometry(BoardShape::Points25),
        BuildBoardGeometry(BoardShape::Points33)};
    return all[static_cast<size_t>(shape)];
}

std::string FormatNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

namespace {

// The look of the drawn board; every line sprite is recoloured together in play.
constexpr const char* LINE_COLOR = "#d9c9a3";
constexpr double LINE_WIDTH = 0.6;
constexpr double MARK_DIAMETER = 1.6;
constexpr double DOT_DIAMETER = 4;
constexpr int LINE_ORDER = 0, MARK_ORDER = 1, DOT_ORDER = 10, PIECE_ORDER = 20;

std::string Pair(double x, double y) {
    std::string s = "[";
    s.append(FormatNumber(x)).append(", ").append(FormatNumber(y)).append("]");
    return s;
}
std::string Pair(BoardPoint p) {
    return Pair(p.x, p.y);
}

void WriteBoard(std::ostringstream& out, int variant) {
    const BoardGeometry& g = GetBoardGeometry(ShapeOfVariant(variant));
    const rules::InitLayout& layout = rules::GetInitPositions(variant);
    const std::string d = FormatNumber(g.pieceDiameter);
    const std::string pieceComponents =
        "[{type: Sprite, shape: Circle, size: [" + d + ", " + d +
        "], color: \"#ffffff\", sortingOrder: " + std::to_string(PIECE_ORDER) +
        "}, {type: BoxCollider, size: [" + d + ", " + d + "]}, {type: Piece}]";
    // A dark rim round the seat colour, so that a piece reads as a counter on any background.
    const std::string rimWidth = FormatNumber(g.pieceDiameter * 0.07f);
    const std::string pieceChildren =
        "[{name: Rim, components: [{type: Sprite, shape: Ring, size: [" + d + ", " + d + "], ringWidth: " + rimWidth +
        ", color: \"#00000059\", sortingOrder: " + std::to_string(PIECE_ORDER + 1) + "}]}]";
    const std::string c = FormatNumber(g.dotColliderSize);
    const std::string dotComponents =
        "[{type: Sprite, shape: Circle, size: " + Pair(DOT_DIAMETER, DOT_DIAMETER) +
        ", color: \"#ffffffff\", sortingOrder: " + std::to_string(DOT_ORDER) +
        "}, {type: BoxCollider, size: [" + c + ", " + c + "]}, {type: Flashing}]";
    const std::string lineStyle = "color: \"" + std::string(LINE_COLOR) + "\"";

    out << "  - name: Board" << variant << "\n";
    out << "    active: false\n";
    out << "    children:\n";
    out << "      - name: Players\n";
    out << "        children:\n";
    for (int seat = 1; seat <= layout.seatCount; ++seat) {
        out << "          - name: Player" << seat << "\n";
        out << "            components: [{type: Player, id: " << seat << "}]\n";
        out << "            children:\n";
        for (int id = 1; id <= layout.pieceCount; ++id) {
            int point = layout.Point(seat, id);
            if (point < 0 || point >= g.PointCount())
                Fail("piece " + std::to_string(id) + " of seat " + std::to_string(seat) + " of variant " +
                     std::to_string(variant) + " starts off the board");
            out << "              - {name: Piece" << id << ", position: " << Pair(g.points[point])
                << ", components: " << pieceComponents << ", children: " << pieceChildren << "}\n";
        }
    }
    out << "      - name: Dots\n";
    out << "        children:\n";
    for (int p = 0; p < g.PointCount(); ++p)
        out << "          - {name: \"" << p << "\", tag: Dot, active: false, position: " << Pair(g.points[p])
            << ", components: " << dotComponents << "}\n";
    out << "      - name: Lines\n";
    out << "        children:\n";
    for (const auto& s : g.segments)
        out << "          - {name: Line" << s.points.front() << "-" << s.points.back()
            << ", components: [{type: Sprite, shape: Line, from: " << Pair(s.from) << ", to: " << Pair(s.to)
            << ", width: " << FormatNumber(LINE_WIDTH) << ", " << lineStyle
            << ", sortingOrder: " << LINE_ORDER << "}]}\n";
    for (size_t k = 0; k < g.rings.size(); ++k) {
        // The band is centred on the ring's radius; the sprite's size is its outer diameter.
        double outer = 2 * g.rings[k].radius + LINE_WIDTH;
        out << "          - {name: Ring" << k + 1 << ", position: " << Pair(g.rings[k].centre)
            << ", components: [{type: Sprite, shape: Ring, size: " << Pair(outer, outer)
            << ", ringWidth: " << FormatNumber(LINE_WIDTH) << ", " << lineStyle
            << ", sortingOrder: " << LINE_ORDER << "}]}\n";
    }
    for (int p = 0; p < g.PointCount(); ++p)
        out << "          - {name: Mark" << p << ", position: " << Pair(g.points[p])
            << ", components: [{type: Sprite, shape: Circle, size: " << Pair(MARK_DIAMETER, MARK_DIAMETER)
            << ", " << lineStyle << ", sortingOrder: " << MARK_ORDER << "}]}\n";
}

}  // namespace

std::string GenerateBoardsYaml() {
    std::ostringstream out;
    out << "# The five boards, one inactive child per game variant. Generated from the rules' neighbour\n"
           "# tables by `dotjump-cli gen-boards --out assets/scenes/boards.yaml`; do not edit by hand.\n";
    out << "name: Board\n";
    out << "components: [{type: Board}]\n";
    out << "children:\n";
    for (int variant : BoardVariants()) WriteBoard(out, variant);
    return out.str();
}

}  // namespace scene
