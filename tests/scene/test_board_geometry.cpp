// The pictures of the boards against the rules' tables: every link is a drawn line, nothing is drawn
// that the tables lack, the boards fit the camera, and the committed scene file is what the tables
// make now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppWorld.h"
#include "engine/core/Physics.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"
#include "rules/BoardTables.h"
#include "scene/BoardGeometry.h"

namespace {

using scene::BoardGeometry;
using scene::BoardPoint;

constexpr double TOLERANCE = 1e-3;

struct BoardCase {
    int variant;
    int pointCount;
    int seats;
    int piecesPerSeat;
    // The camera's half height at the start of a game in landscape and in portrait.
    double landscapeCameraSize, portraitCameraSize;
};

std::string CaseName(const testing::TestParamInfo<BoardCase>& info) {
    return "Variant" + std::to_string(info.param.variant);
}

const BoardCase BOARD_CASES[] = {
    {1, 37, 2, 16, 47, 58}, {2, 49, 2, 16, 47, 72}, {3, 73, 2, 16, 47, 72}, {4, 25, 2, 9, 38, 58},
    {5, 33, 2, 13, 38, 58}, {11, 49, 4, 9, 47, 72}, {12, 73, 4, 9, 47, 72}, {13, 33, 4, 6, 38, 58},
};

// The narrowest screen the start view must show whole, either way round.
constexpr double SCREEN_ASPECT = 16.0 / 9.0;

double Distance(BoardPoint a, BoardPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Where p lies against the segment from a to b: its distance from the line and how far along it is.
struct OnLine {
    double off, along, length;
    bool Within() const { return off < TOLERANCE && along > -TOLERANCE && along < length + TOLERANCE; }
};
OnLine Against(BoardPoint a, BoardPoint b, BoardPoint p) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    double rx = p.x - a.x, ry = p.y - a.y;
    return {std::abs(dx * ry - dy * rx) / len, (dx * rx + dy * ry) / len, len};
}

bool OnRing(const scene::BoardRing& ring, BoardPoint p) {
    return std::abs(Distance(ring.centre, p) - ring.radius) < TOLERANCE;
}

double AngleOf(const scene::BoardRing& ring, BoardPoint p) {
    return std::atan2(p.y - ring.centre.y, p.x - ring.centre.x);
}

// Angle from a to b the short way round, in [0, pi], and whether c lies on that arc strictly between.
bool Between(double a, double b, double c) {
    auto wrap = [](double v) {
        v = std::fmod(v, 2 * std::numbers::pi);
        return v < 0 ? v + 2 * std::numbers::pi : v;
    };
    double ab = wrap(b - a), ac = wrap(c - a);
    if (ab > std::numbers::pi) return Between(b, a, c);
    return ac > 1e-6 && ac < ab - 1e-6;
}

bool Linked(const rules::NeighbourTable& table, int a, int b) {
    for (int d = 0; d < rules::DIRECTION_COUNT; ++d)
        if (table.Neighbour(a, d) == b || table.Neighbour(b, d) == a) return true;
    return false;
}

class BoardPicture : public testing::TestWithParam<BoardCase> {
protected:
    const BoardGeometry& Geometry() const {
        return scene::GetBoardGeometry(scene::ShapeOfVariant(GetParam().variant));
    }
    const rules::NeighbourTable& Table() const { return rules::GetPossibleMoves(GetParam().variant); }
};

TEST_P(BoardPicture, HasAPointForEveryRowOfTheTable) {
    EXPECT_EQ(Geometry().PointCount(), GetParam().pointCount);
    EXPECT_EQ(Table().pointCount, GetParam().pointCount);
}

TEST_P(BoardPicture, DrawsEveryLinkOfTheTable) {
    const BoardGeometry& g = Geometry();
    const rules::NeighbourTable& table = Table();
    for (int p = 0; p < table.pointCount; ++p) {
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            int q = table.Neighbour(p, d);
            if (q == rules::NO_POINT) continue;
            BoardPoint a = g.points[p], b = g.points[q];
            bool drawn = std::any_of(g.segments.begin(), g.segments.end(), [&](const scene::BoardSegment& s) {
                return Against(s.from, s.to, a).Within() && Against(s.from, s.to, b).Within();
            });
            for (const auto& ring : g.rings) {
                if (drawn || !OnRing(ring, a) || !OnRing(ring, b)) continue;
                // Along a ring only neighbours on it are linked: no point of the ring in between.
                bool clear = true;
                for (int r = 0; r < g.PointCount(); ++r)
                    if (r != p && r != q && OnRing(ring, g.points[r]) &&
                        Between(AngleOf(ring, a), AngleOf(ring, b), AngleOf(ring, g.points[r])))
                        clear = false;
                drawn = clear;
            }
            EXPECT_TRUE(drawn) << "link " << p << " -> " << q << " under direction " << d << " is not drawn";
        }
    }
}

// The converse: a line through two points the table does not link would show a move that is not one.
TEST_P(BoardPicture, DrawsNoLineTheTableLacks) {
    const BoardGeometry& g = Geometry();
    const rules::NeighbourTable& table = Table();
    for (const auto& s : g.segments) {
        std::vector<std::pair<double, int>> onIt;
        for (int p = 0; p < g.PointCount(); ++p) {
            OnLine at = Against(s.from, s.to, g.points[p]);
            if (at.Within()) onIt.push_back({at.along, p});
        }
        std::sort(onIt.begin(), onIt.end());
        ASSERT_GE(onIt.size(), 2u);
        EXPECT_LT(onIt.front().first, TOLERANCE) << "a line must start on a point";
        EXPECT_GT(onIt.back().first, Against(s.from, s.to, s.to).along - TOLERANCE)
            << "a line must end on a point";
        for (size_t i = 0; i + 1 < onIt.size(); ++i)
            EXPECT_TRUE(Linked(table, onIt[i].second, onIt[i + 1].second))
                << "a line joins " << onIt[i].second << " and " << onIt[i + 1].second
                << ", which are not linked";
    }
    for (const auto& ring : g.rings) {
        std::vector<std::pair<double, int>> onIt;
        for (int p = 0; p < g.PointCount(); ++p)
            if (OnRing(ring, g.points[p])) onIt.push_back({AngleOf(ring, g.points[p]), p});
        std::sort(onIt.begin(), onIt.end());
        ASSERT_GE(onIt.size(), 3u);
        for (size_t i = 0; i < onIt.size(); ++i) {
            int a = onIt[i].second, b = onIt[(i + 1) % onIt.size()].second;
            EXPECT_TRUE(Linked(table, a, b)) << "the ring of radius " << ring.radius << " joins " << a
                                             << " and " << b << ", which are not linked";
        }
    }
}

TEST_P(BoardPicture, KeepsPointsApartAndInsideTheCamera) {
    const BoardGeometry& g = Geometry();
    for (int p = 0; p < g.PointCount(); ++p) {
        BoardPoint a = g.points[p];
        ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(a.y)) << "point " << p;
        EXPECT_LE(std::abs(a.x), 50) << "point " << p;
        // Every piece shows in the start view: the height is the tight side in landscape, the width in
        // portrait.
        double reach = g.pieceDiameter / 2;
        EXPECT_LE(std::abs(a.y) + reach, GetParam().landscapeCameraSize) << "point " << p;
        EXPECT_LE(std::abs(a.x) + reach, GetParam().portraitCameraSize / SCREEN_ASPECT) << "point " << p;
        EXPECT_LE(std::abs(a.y) + reach, GetParam().portraitCameraSize) << "point " << p;
        EXPECT_LE(std::abs(a.x) + reach, GetParam().landscapeCameraSize * SCREEN_ASPECT) << "point " << p;
        for (int q = p + 1; q < g.PointCount(); ++q) {
            double apart = Distance(a, g.points[q]);
            EXPECT_GT(apart, 1) << "points " << p << " and " << q << " coincide";
            // Pieces on any two points, and the dots' tap squares, must not overlap.
            EXPECT_GE(apart, g.pieceDiameter) << "pieces on " << p << " and " << q << " overlap";
            EXPECT_GE(apart, g.dotColliderSize) << "dots " << p << " and " << q;
        }
    }
    EXPECT_GE(g.pieceDiameter, 5.5) << "a piece fills most of the room between points";
}

TEST_P(BoardPicture, PutsThePointsZeroToTwoAtTheTopAndCentresTheBoard) {
    const BoardGeometry& g = Geometry();
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& p : g.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX + maxX, 0, TOLERANCE);
    EXPECT_NEAR(minY + maxY, 0, TOLERANCE);
    for (int p = 0; p <= 2; ++p) EXPECT_GT(g.points[p].y, 0.5 * maxY) << "point " << p;
}

TEST_P(BoardPicture, SendsEveryLinkAlongItsCompassDirection) {
    const BoardGeometry& g = Geometry();
    if (!g.compassDirections)
        GTEST_SKIP() << "on this board the direction indices name lines, not directions";
    static const int STEP[rules::DIRECTION_COUNT][2] = {{-1, 1}, {0, 1},   {1, 1},  {-1, 0},
                                                        {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
    auto sign = [](double v) { return v > TOLERANCE ? 1 : (v < -TOLERANCE ? -1 : 0); };
    const rules::NeighbourTable& table = Table();
    for (int p = 0; p < table.pointCount; ++p) {
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            int q = table.Neighbour(p, d);
            if (q == rules::NO_POINT) continue;
            double dx = g.points[q].x - g.points[p].x, dy = g.points[q].y - g.points[p].y;
            EXPECT_EQ(sign(dx), STEP[d][0]) << "link " << p << " -> " << q << " under direction " << d;
            EXPECT_EQ(sign(dy), STEP[d][1]) << "link " << p << " -> " << q << " under direction " << d;
        }
    }
}

struct Jump {
    int from, over, to;
    bool operator==(const Jump&) const = default;
};

// On the 33-point board some indices run along a ring and then down a parallel (or down a parallel
// and on to the centre): the table's own bends, which no picture can straighten.
const std::vector<Jump> BENT_JUMPS_33 = {
    {4, 10, 16}, {6, 12, 16},  {8, 4, 0},    {9, 6, 2},    {15, 10, 4},  {15, 20, 26},
    {17, 12, 6}, {17, 22, 28}, {23, 26, 30}, {24, 28, 32}, {26, 20, 16}, {28, 22, 16},
};

// A jump goes over the neighbour to the neighbour's neighbour under the same index; it must look like
// one straight move (or one move along a ring), not a turn, wherever the table allows.
TEST_P(BoardPicture, DrawsEveryJumpAsOneLine) {
    const BoardGeometry& g = Geometry();
    const rules::NeighbourTable& table = Table();
    std::vector<Jump> bent;
    for (int p = 0; p < table.pointCount; ++p) {
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            int m = table.Neighbour(p, d);
            if (m == rules::NO_POINT) continue;
            int q = table.Neighbour(m, d);
            if (q == rules::NO_POINT || q == p) continue;
            bool straight =
                std::any_of(g.segments.begin(), g.segments.end(), [&](const scene::BoardSegment& s) {
                    return Against(s.from, s.to, g.points[p]).Within() &&
                           Against(s.from, s.to, g.points[m]).Within() &&
                           Against(s.from, s.to, g.points[q]).Within();
                });
            bool round = std::any_of(g.rings.begin(), g.rings.end(), [&](const scene::BoardRing& r) {
                return OnRing(r, g.points[p]) && OnRing(r, g.points[m]) && OnRing(r, g.points[q]);
            });
            if (!straight && !round && std::find(bent.begin(), bent.end(), Jump{p, m, q}) == bent.end())
                bent.push_back({p, m, q});
        }
    }
    const std::vector<Jump> expected = g.PointCount() == 33 ? BENT_JUMPS_33 : std::vector<Jump>{};
    EXPECT_EQ(bent.size(), expected.size());
    for (const Jump& j : bent)
        EXPECT_NE(std::find(expected.begin(), expected.end(), j), expected.end())
            << "jump " << j.from << " over " << j.over << " to " << j.to << " turns";
}

INSTANTIATE_TEST_SUITE_P(AllVariants, BoardPicture, testing::ValuesIn(BOARD_CASES), CaseName);

// The geometry is derived from the tables; a table that cannot be drawn must stop the generator.
TEST(BoardGeometryChecks, RefuseATableThatCannotBeDrawn) {
    struct Corruption {
        const char* what;
        scene::BoardShape shape;
        int point, direction, neighbour;
        const char* complaint;
    };
    const Corruption cases[] = {
        // 12's up neighbour is 7; pointing it at 13 contradicts the compass steps of the grid.
        {"a grid link off its compass step", scene::BoardShape::Points37, 12, rules::DIRECTION_UP, 13,
         "disagrees"},
        // 13 and 19 face each other across the middle row; a link between them would run over 14 to 18.
        {"a link that runs over other points", scene::BoardShape::Points33, 13, 0, 19, "overlap"},
        // 7 and 17 are the inner square's middles above and below the centre, which neither links.
        {"a line over a point it does not link", scene::BoardShape::Points25, 7, rules::DIRECTION_DOWN, 17,
         "passes over point 12"},
        // The top triangle's up-left side would start at 1, which has no up-left neighbour to go on to.
        {"a triangle side without an outer point", scene::BoardShape::Points49, 8, rules::DIRECTION_UP_LEFT,
         1, "no outer point"},
        // 53, the centre of a corner triangle, linked to the corner's other leg end instead of to 52.
        {"a corner triangle off its half steps", scene::BoardShape::Points73, 53, rules::DIRECTION_UP_RIGHT,
         49, "disagrees"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rules::NeighbourTable& original = rules::GetPossibleMoves(scene::VariantOfShape(c.shape));
        std::vector<rules::NeighbourRow> rows(original.rows, original.rows + original.pointCount);
        rows[c.point][c.direction] = static_cast<int8_t>(c.neighbour);
        rules::NeighbourTable broken{original.pointCount, rows.data()};
        try {
            scene::BuildBoardGeometry(c.shape, broken);
            ADD_FAILURE() << "drawn without complaint";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.complaint), std::string::npos) << e.what();
        }
        EXPECT_NO_THROW(scene::BuildBoardGeometry(c.shape, original));
    }
}

TEST(BoardGeometryChecks, WriteNumbersShortAndStable) {
    const std::pair<double, const char*> cases[] = {
        {20, "20"}, {-7.5, "-7.5"}, {7.0710678, "7.0711"}, {-0.00001, "0"},
        {0, "0"},   {0.6, "0.6"},   {42.5, "42.5"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(scene::FormatNumber(value), text) << value;
}

// ---- The scene file ----

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::filesystem::path BOARDS_FILE = std::filesystem::path(DOTJUMP_ASSET_DIR) / "scenes" / "boards.yaml";

TEST(BoardScene, CommittedFileIsWhatTheTablesMakeNow) {
    ASSERT_TRUE(std::filesystem::exists(BOARDS_FILE)) << BOARDS_FILE;
    EXPECT_TRUE(ReadFile(BOARDS_FILE) == scene::GenerateBoardsYaml())
        << "assets/scenes/boards.yaml is stale: run dotjump-cli gen-boards --out assets/scenes/boards.yaml";
}

class BoardSceneFile : public testing::Test {
protected:
    static void SetUpTestSuite() {
        app::RegisterAll();
        // Until the game's own readers of these exist, stand-ins that add nothing let the file load.
        for (const char* type : {"Board", "Player", "Piece"})
            if (!engine::SceneLoader::HasComponentType(type))
                engine::SceneLoader::RegisterComponent(
                    type, [](engine::GameObject&, const YAML::Node&, engine::SceneLoader&) {});
    }

    void SetUp() override {
        engine::World::Scope scope(mWorld);
        engine::SceneLoader loader(mWorld);
        ASSERT_TRUE(loader.LoadFile(BOARDS_FILE)) << loader.Error();
        mBoard = mWorld.Find("Board");
        ASSERT_NE(mBoard, nullptr);
    }

    engine::World mWorld;
    engine::GameObject* mBoard = nullptr;
};

void ExpectAt(const engine::GameObject& o, BoardPoint p, const std::string& what) {
    engine::Vector3 at = o.Position();
    EXPECT_NEAR(at.x, p.x, TOLERANCE) << what;
    EXPECT_NEAR(at.y, p.y, TOLERANCE) << what;
    EXPECT_NEAR(at.z, 0, TOLERANCE) << what;
}

TEST_F(BoardSceneFile, HasOneInactiveBoardPerVariantAndNothingElse) {
    std::vector<std::string> names;
    for (const auto& child : mBoard->Children()) {
        names.push_back(child->Name());
        EXPECT_FALSE(child->ActiveSelf()) << child->Name() << " must wait for SetBoard";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Board1", "Board2", "Board3", "Board4", "Board5", "Board11",
                                               "Board12", "Board13"}));
}

TEST_F(BoardSceneFile, GivesEveryBoardItsSeatsPiecesDotsAndLines) {
    for (const BoardCase& c : BOARD_CASES) {
        SCOPED_TRACE("variant " + std::to_string(c.variant));
        engine::GameObject* board = mBoard->Find("Board" + std::to_string(c.variant));
        ASSERT_NE(board, nullptr);
        const BoardGeometry& g = scene::GetBoardGeometry(scene::ShapeOfVariant(c.variant));
        const rules::InitLayout& layout = rules::GetInitPositions(c.variant);
        ASSERT_EQ(layout.seatCount, c.seats);
        ASSERT_EQ(layout.pieceCount, c.piecesPerSeat);

        engine::GameObject* players = board->Find("Players");
        ASSERT_NE(players, nullptr);
        ASSERT_EQ(players->ChildCount(), static_cast<size_t>(c.seats));
        for (int seat = 1; seat <= c.seats; ++seat) {
            engine::GameObject* player = players->Find("Player" + std::to_string(seat));
            ASSERT_NE(player, nullptr) << "seat " << seat;
            ASSERT_EQ(player->ChildCount(), static_cast<size_t>(c.piecesPerSeat)) << "seat " << seat;
            for (int id = 1; id <= c.piecesPerSeat; ++id) {
                engine::GameObject* piece = player->Child(id - 1);
                std::string what = "seat " + std::to_string(seat) + " piece " + std::to_string(id);
                EXPECT_EQ(piece->Name(), "Piece" + std::to_string(id)) << what;
                EXPECT_NE(piece->GetComponent<engine::SpriteRenderer>(), nullptr) << what;
                EXPECT_NE(piece->GetComponent<engine::BoxCollider>(), nullptr) << what;
                ExpectAt(*piece, g.points[layout.Point(seat, id)], what);
            }
        }

        engine::GameObject* dots = board->Find("Dots");
        ASSERT_NE(dots, nullptr);
        ASSERT_EQ(dots->ChildCount(), static_cast<size_t>(c.pointCount));
        for (int p = 0; p < c.pointCount; ++p) {
            engine::GameObject* dot = dots->Child(p);
            std::string what = "dot " + std::to_string(p);
            EXPECT_EQ(dot->Name(), std::to_string(p)) << what;
            EXPECT_EQ(dot->Tag(), "Dot") << what;
            EXPECT_FALSE(dot->ActiveSelf()) << what << ": dots show only while they mark a reachable point";
            EXPECT_NE(dot->GetComponent<engine::SpriteRenderer>(), nullptr) << what;
            EXPECT_NE(dot->GetComponent<engine::BoxCollider>(), nullptr) << what;
            ExpectAt(*dot, g.points[p], what);
        }

        // Every child of "Lines" is recoloured together, so each carries a sprite; the line sprites
        // are exactly the segments of the picture and the rings exactly its rings.
        engine::GameObject* lines = board->Find("Lines");
        ASSERT_NE(lines, nullptr);
        size_t segments = 0, rings = 0, marks = 0;
        for (const auto& child : lines->Children()) {
            auto* sprite = child->GetComponent<engine::SpriteRenderer>();
            ASSERT_NE(sprite, nullptr) << child->Name();
            switch (sprite->shape) {
                case engine::SpriteRenderer::Shape::Line: {
                    ASSERT_LT(segments, g.segments.size());
                    const scene::BoardSegment& s = g.segments[segments++];
                    engine::Vector3 from = child->TransformPoint({sprite->from.x, sprite->from.y, 0});
                    engine::Vector3 to = child->TransformPoint({sprite->to.x, sprite->to.y, 0});
                    EXPECT_NEAR(Distance({from.x, from.y}, s.from), 0, TOLERANCE) << child->Name();
                    EXPECT_NEAR(Distance({to.x, to.y}, s.to), 0, TOLERANCE) << child->Name();
                    break;
                }
                case engine::SpriteRenderer::Shape::Ring: {
                    ASSERT_LT(rings, g.rings.size());
                    const scene::BoardRing& r = g.rings[rings++];
                    // The band is centred on the radius.
                    EXPECT_NEAR((sprite->size.x - sprite->ringWidth) / 2, r.radius, TOLERANCE)
                        << child->Name();
                    EXPECT_NEAR(sprite->size.x, sprite->size.y, TOLERANCE) << child->Name();
                    ExpectAt(*child, r.centre, child->Name());
                    break;
                }
                case engine::SpriteRenderer::Shape::Circle:
                    ExpectAt(*child, g.points[marks++], child->Name());
                    break;
                default:
                    ADD_FAILURE() << child->Name() << " is no line, ring or point mark";
            }
        }
        EXPECT_EQ(segments, g.segments.size());
        EXPECT_EQ(rings, g.rings.size());
        EXPECT_EQ(marks, static_cast<size_t>(c.pointCount)) << "one mark per point";
    }
}

}  // namespace
