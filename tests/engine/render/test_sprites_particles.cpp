// Sprite shapes' data, colour gradients and the burst particle effect the fireworks are made of.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/render/Particles.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"
#include "engine/io/WorldSceneReaders.h"

using namespace engine;

namespace {

// Absolute tolerance per channel or coordinate, needed because values such as 0.1f or 220/255 have
// no exact binary form and would fail a plain equality check.
constexpr float EPS = 1e-5f;

// Checks the channels one by one with EXPECT rather than ASSERT, so a single wrong colour reports
// every channel that is off. Colours come in by value, which lets callers pass brace lists.
void ExpectColor(Color actual, Color expected, float eps = EPS) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
    EXPECT_NEAR(actual.a, expected.a, eps);
}

// The rectangle is given as its smallest corner plus a size, so a 2 by 1 circle centred on the
// origin is {-1, -0.5, 2, 1}.
void ExpectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, EPS);
    EXPECT_NEAR(actual.y, expected.y, EPS);
    EXPECT_NEAR(actual.width, expected.width, EPS);
    EXPECT_NEAR(actual.height, expected.height, EPS);
}

// ---- Sprites ----

TEST(SpriteTest, LocalBoundsOfEachShape) {
    using Shape = SpriteRenderer::Shape;
    // Rows are filled by position, so the order of these fields must match the tables below.
    // Fields a shape does not use stay {} or 0.
    struct Case {
        const char* what;
        Shape shape;
        Vector2 size;
        Vector2 from, to;
        float width;
        std::vector<Vector2> points;
        bool flipX, flipY;
        Rect expected;
    };
    // A line of width 1 reaches 0.5 to each side, at right angles to its direction. At 45 degrees
    // that offset is 0.5 * sqrt(0.5), about 0.354, on both axes, so the box around (0,0)-(1,1)
    // starts at -0.354 and is about 1.707 wide.
    const float h = std::sqrt(0.5f) * 0.5f;  // half a width of 1 across a diagonal, per axis
    // Flips mirror about the local origin, not about the shape's middle: a line from x 0 to 2
    // moves to -2 to 0, while the centred image keeps its box. A line of no length has no
    // direction, so width 0.5 at (1,1) must still give a square from 0.75 to 1.25. A polygon with
    // no points gives a zero rectangle.
    const Case cases[] = {
        {"circle by diameters", Shape::Circle, {2, 1}, {}, {}, 0, {}, false, false, {-1, -0.5f, 2, 1}},
        {"ring", Shape::Ring, {3, 3}, {}, {}, 0, {}, false, false, {-1.5f, -1.5f, 3, 3}},
        {"rect with a negative size", Shape::Rect, {-4, 2}, {}, {}, 0, {}, false, false, {-2, -1, 4, 2}},
        {"image", Shape::Image, {1, 2}, {}, {}, 0, {}, true, true, {-0.5f, -1, 1, 2}},
        {"horizontal line", Shape::Line, {}, {0, 0}, {2, 0}, 0.5f, {}, false, false, {0, -0.25f, 2, 0.5f}},
        {"diagonal line",
         Shape::Line,
         {},
         {0, 0},
         {1, 1},
         1,
         {},
         false,
         false,
         {-h, -h, 1 + 2 * h, 1 + 2 * h}},
        {"line of no length",
         Shape::Line,
         {},
         {1, 1},
         {1, 1},
         0.5f,
         {},
         false,
         false,
         {0.75f, 0.75f, 0.5f, 0.5f}},
        {"flipped line", Shape::Line, {}, {0, 0}, {2, 0}, 0.5f, {}, true, false, {-2, -0.25f, 2, 0.5f}},
        {"polygon", Shape::Polygon, {}, {}, {}, 0, {{0, 0}, {3, 1}, {1, 4}}, false, false, {0, 0, 3, 4}},
        {"polygon flipped both ways",
         Shape::Polygon,
         {},
         {},
         {},
         0,
         {{0, 0}, {3, 1}, {1, 4}},
         true,
         true,
         {-3, -4, 3, 4}},
        {"polygon without points", Shape::Polygon, {}, {}, {}, 0, {}, false, false, {0, 0, 0, 0}},
    };
    World world;
    GameObject& o = world.CreateObject("S");
    // One component serves all rows, so the loop must write every field of the case; a skipped one
    // would carry over from the row before.
    auto& s = o.AddComponent<SpriteRenderer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.shape = c.shape;
        s.size = c.size;
        s.from = c.from;
        s.to = c.to;
        s.width = c.width;
        s.points = c.points;
        s.flipX = c.flipX;
        s.flipY = c.flipY;
        ExpectRect(s.LocalBounds(), c.expected);
    }
}

TEST(SpriteTest, ShapeNamesAndColourHelpers) {
    SpriteRenderer::Shape s{};
    EXPECT_TRUE(SpriteRenderer::ParseShape("Ring", s));
    EXPECT_EQ(s, SpriteRenderer::Shape::Ring);
    EXPECT_TRUE(SpriteRenderer::ParseShape("POLYGON", s));
    EXPECT_EQ(s, SpriteRenderer::Shape::Polygon);
    // The whole word has to match: a known name with an extra letter is refused. Upper and lower
    // case do not matter, as the calls above show.
    EXPECT_FALSE(SpriteRenderer::ParseShape("circles", s));
    EXPECT_FALSE(SpriteRenderer::ParseShape("", s));
    EXPECT_EQ(s, SpriteRenderer::Shape::Polygon) << "a failed parse leaves the shape alone";

    ExpectColor(ColorFromBytes(220, 255, 0), {0.8627451f, 1, 0, 1});
    ExpectColor(WithAlpha({0.1f, 0.2f, 0.3f, 1}, 0.5f), {0.1f, 0.2f, 0.3f, 0.5f});
    // Alpha is multiplied like the other channels: 0.5 * 0.5 gives 0.25.
    ExpectColor(Multiply({1, 0.5f, 0.2f, 0.5f}, {0.5f, 0.5f, 1, 0.5f}), {0.5f, 0.25f, 0.2f, 0.25f});
}

// ---- Gradients ----

const Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1};

// Colour and alpha keys are interpolated separately. At t = 0.25 the colour is halfway from red to
// green, (0.5, 0.5, 0), while alpha has gone a quarter of the way from 1 to 0, giving 0.75. Times
// outside 0 to 1 take the value of the nearest end key.
TEST(GradientTest, PiecewiseLinearAndClamped) {
    Gradient g;
    g.colorKeys = {{0, RED}, {0.5f, GREEN}, {1, BLUE}};
    g.alphaKeys = {{0, 1}, {1, 0}};
    // Same keys in another order. The key lists are plain vectors that callers assign directly, so
    // Evaluate has to give the same result whatever order they arrive in.
    Gradient shuffled;
    shuffled.colorKeys = {{1, BLUE}, {0, RED}, {0.5f, GREEN}};
    shuffled.alphaKeys = {{1, 0}, {0, 1}};
    struct Case {
        float t;
        Color expected;
    };
    const Case cases[] = {
        {-1, {1, 0, 0, 1}},
        {0, {1, 0, 0, 1}},
        {0.25f, {0.5f, 0.5f, 0, 0.75f}},
        {0.5f, {0, 1, 0, 0.5f}},
        {0.75f, {0, 0.5f, 0.5f, 0.25f}},
        {1, {0, 0, 1, 0}},
        {2, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.t));
        ExpectColor(g.Evaluate(c.t), c.expected);
        ExpectColor(shuffled.Evaluate(c.t), c.expected);
    }
}

// Covers what fills in for missing keys: without alpha keys the colour keys' own alpha is
// interpolated, without colour keys the colour is white, and with neither the result is opaque
// white.
TEST(GradientTest, AlphaSourcesStepsAndEmptyGradients) {
    Gradient noAlphaKeys;
    noAlphaKeys.colorKeys = {{0, {1, 1, 1, 0}}, {1, {0, 0, 0, 1}}};
    ExpectColor(noAlphaKeys.Evaluate(0.25f), {0.75f, 0.75f, 0.75f, 0.25f});  // alpha from the colour keys

    Gradient onlyAlpha;
    onlyAlpha.alphaKeys = {{0.2f, 0.4f}};
    // A lone key holds for all times, so the alpha set at 0.2 still applies at 0.9.
    ExpectColor(onlyAlpha.Evaluate(0.9f), {1, 1, 1, 0.4f});

    ExpectColor(Gradient{}.Evaluate(0.3f), {1, 1, 1, 1});

    Gradient single;
    single.colorKeys = {{0.7f, GREEN}};
    ExpectColor(single.Evaluate(0), GREEN);
    ExpectColor(single.Evaluate(1), GREEN);

    // Two keys at one time: a jump from red to blue at 0.5.
    Gradient step;
    // The segment between the two middle keys has zero length, so interpolating inside it would
    // divide by zero. The samples sit just to either side; which colour wins at exactly 0.5 is
    // left open.
    step.colorKeys = {{0, RED}, {0.5f, RED}, {0.5f, BLUE}, {1, BLUE}};
    ExpectColor(step.Evaluate(0.49f), RED);
    ExpectColor(step.Evaluate(0.51f), BLUE);

    // Blend splits its two colours into separate colour and alpha keys, two of each. The sizes are
    // asserted first because Evaluate would also work from colour keys alone and hide a missing
    // alpha list.
    Gradient blend = Gradient::Blend(RED, {0, 0, 1, 0});
    ASSERT_EQ(blend.colorKeys.size(), 2u);
    ASSERT_EQ(blend.alphaKeys.size(), 2u);
    ExpectColor(blend.Evaluate(0.5f), {0.5f, 0, 0.5f, 0.5f});
}

// ---- Particle bursts ----

struct BurstTest : ::testing::Test {
    World world;
    // Initialised from world, so it has to be declared after it: members are constructed in
    // declaration order.
    GameObject& object = world.CreateObject("Burst");
    ParticleBurst* burst = nullptr;

    void SetUp() override {
        // A fixed seed makes the random directions, sizes and lifetimes the same on every run.
        world.Rng().Seed(42);
        object.SetLocalPosition({3, 4, 2});
        // Deactivated before the component is added, so each test can finish setting the burst up
        // and then choose when it is enabled.
        object.SetActive(false);
        burst = &object.AddComponent<ParticleBurst>();
        burst->count = 12;
        // Equal minimum and maximum leave nothing to chance, so with lifetime 1 and speed 2 the
        // tests can work out exact ages and distances.
        burst->lifetimeMin = burst->lifetimeMax = 1;
        burst->startSpeedMin = burst->startSpeedMax = 2;
        burst->playOnEnable = false;
    }
    // Quarter seconds add up exactly, so ages meet lifetimes without rounding.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(0.25f);
    }
};

// Timeline in quarter seconds: Play only arms the burst, the first update emits at age 0, the next
// three bring the age to 0.75, and the fifth reaches 1 and removes the particles. IsAlive has to
// hold from Play onwards, even while the list is still empty.
TEST_F(BurstTest, PlayEmitsCountParticlesThatDieAfterTheirLifetime) {
    object.SetActive(true);
    EXPECT_FALSE(burst->IsAlive()) << "not told to play";
    burst->Play();
    EXPECT_TRUE(burst->IsAlive());
    EXPECT_TRUE(burst->Particles().empty()) << "the burst goes off at the next update";
    Step();
    ASSERT_EQ(burst->Particles().size(), 12u);
    for (const Particle& p : burst->Particles()) {
        EXPECT_EQ(p.position, (Vector3{3, 4, 2}));
        EXPECT_EQ(p.age, 0);
    }
    Step(3);
    ASSERT_EQ(burst->Particles().size(), 12u);
    for (const Particle& p : burst->Particles()) {
        EXPECT_FLOAT_EQ(p.age, 0.75f);
        EXPECT_NEAR(Vector3::Distance(p.position, {3, 4, 2}), 1.5f, 1e-5) << "speed 2 for 0.75 s";
        EXPECT_FLOAT_EQ(p.position.z, 2) << "directions lie in the x-y plane";
    }
    EXPECT_TRUE(burst->IsAlive());
    // The age now equals the lifetime of 1 exactly, so a particle must die on reaching its
    // lifetime, not only after passing it.
    Step();
    EXPECT_TRUE(burst->Particles().empty());
    EXPECT_FALSE(burst->IsAlive());
    EXPECT_FALSE(burst->IsPlaying());
    Step(4);
    EXPECT_TRUE(burst->Particles().empty()) << "a burst that does not loop goes off once";
}

TEST_F(BurstTest, DirectionsSpreadOverTheCircle) {
    // An even spread puts about 50 of the 200 in each quadrant; the limit of 20 leaves wide room
    // for random variation.
    burst->count = 200;
    object.SetActive(true);
    burst->Play();
    // The first update emits at the origin, where every offset is zero. The second moves the
    // particles so that they have a direction to sort by.
    Step(2);
    int quadrants[4] = {};
    for (const Particle& p : burst->Particles()) {
        Vector3 d = p.position - p.origin;
        // Negative x adds 1 and negative y adds 2, so an offset of (-1, 2) counts in slot 1 and
        // (-1, -2) in slot 3.
        ++quadrants[(d.x >= 0 ? 0 : 1) + (d.y >= 0 ? 0 : 2)];
    }
    for (int q : quadrants) EXPECT_GT(q, 20);
}

TEST_F(BurstTest, ColourIsStartColourTintedByTheGradientAtItsAge) {
    burst->startColor = {1, 0.5f, 1, 1};
    burst->colorOverLifetime = Gradient::Blend({1, 1, 1, 1}, {0, 0, 0, 0});
    object.SetActive(true);
    burst->Play();
    Step();
    ExpectColor(burst->Particles()[0].color, {1, 0.5f, 1, 1});
    // Age 0.5 of a lifetime of 1 puts the gradient at 0.5 in every channel; times the start colour
    // (1, 0.5, 1, 1) that is (0.5, 0.25, 0.5, 0.5).
    Step(2);
    for (const Particle& p : burst->Particles()) ExpectColor(p.color, {0.5f, 0.25f, 0.5f, 0.5f});
    // A gradient swapped in while the particles fly applies from the next update, as the fireworks do.
    burst->colorOverLifetime = Gradient::Blend(RED, RED);
    Step();
    // The tint is applied to the start colour afresh, not to the last frame's colour. Otherwise
    // the alpha already faded by the old gradient would keep this below 1.
    ExpectColor(burst->Particles()[0].color, {1, 0, 0, 1});
}

TEST_F(BurstTest, GravityPullsDownAndRangesAreHonoured) {
    burst->gravity = 4;
    // No lifetime is below 1, so all particles are still there at age 0.5 when the ranges are
    // checked.
    burst->lifetimeMin = 1;
    burst->lifetimeMax = 3;
    burst->startSizeMin = 0.2f;
    burst->startSizeMax = 0.6f;
    object.SetActive(true);
    burst->Play();
    Step(3);  // age 0.5
    bool sizesDiffer = false;
    for (const Particle& p : burst->Particles()) {
        EXPECT_GE(p.lifetime, 1);
        EXPECT_LE(p.lifetime, 3);
        EXPECT_GE(p.size, 0.2f);
        EXPECT_LE(p.size, 0.6f);
        // Guards against a range that is read but not drawn from per particle: one shared size
        // would pass the bounds checks above.
        sizesDiffer |= p.size != burst->Particles()[0].size;
        // The drop is 0.5 * 4 * 0.5², that is 0.5, as the exact formula gives it. Adding up
        // velocity step by step with two steps of 0.25 would give 0.25 or 0.75 instead. It also
        // needs startVelocity to stay as emitted, without gravity worked in.
        EXPECT_NEAR(p.position.y, 4 + p.startVelocity.y * 0.5f - 0.5f * 4 * 0.25f, 1e-5);
        EXPECT_NEAR(p.position.x, 3 + p.startVelocity.x * 0.5f, 1e-5);
    }
    EXPECT_TRUE(sizesDiffer);
}

TEST(BurstDeterminismTest, SameSeedSameParticles) {
    // Each run builds its own World, so the generator starts from the seed and nothing is left
    // over from an earlier run.
    auto run = [](uint64_t seed) {
        World world;
        world.Rng().Seed(seed);
        GameObject& o = world.CreateObject("B");
        auto& b = o.AddComponent<ParticleBurst>();
        b.count = 8;
        b.startSpeedMin = 1;
        b.startSpeedMax = 4;
        b.lifetimeMax = 2;
        world.Step(0.1f);  // plays on enable
        // The first step only emits. Without this second one all particles would still sit at the
        // origin, and different seeds would compare equal.
        world.Step(0.1f);
        std::vector<Vector3> positions;
        for (const Particle& p : b.Particles()) positions.push_back(p.position);
        return positions;
    };
    std::vector<Vector3> a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(BurstTest, EmitsWhereTheObjectIsWhenTheUpdateComes) {
    // The fireworks activate a pooled burst and only then move it into place.
    burst->playOnEnable = true;
    object.SetActive(true);
    // Moved after activation but before the update. The origin has to be read when the particles
    // are emitted, not when the burst is enabled.
    object.SetPosition({-7, 1, 0});
    Step();
    ASSERT_EQ(burst->Particles().size(), 12u);
    EXPECT_EQ(burst->Particles()[0].origin, (Vector3{-7, 1, 0}));
    // Particles stay in the world: moving the emitter leaves them behind.
    object.SetPosition({50, 50, 0});
    Step();
    // Speed 2 for one step of 0.25 s is 0.5, measured from the old place.
    EXPECT_NEAR(Vector3::Distance(burst->Particles()[0].position, {-7, 1, 0}), 0.5f, 1e-5);
}

TEST_F(BurstTest, DeactivationClearsAndReactivationStartsAfresh) {
    burst->playOnEnable = true;
    object.SetActive(true);
    Step(2);
    ASSERT_FALSE(burst->Particles().empty());
    object.SetActive(false);
    // No update runs in between, so the particles must go at the moment of deactivation.
    EXPECT_TRUE(burst->Particles().empty());
    EXPECT_FALSE(burst->IsAlive());
    object.SetActive(true);
    Step();
    // Exactly 12, all from the new burst; anything surviving the deactivation would raise the
    // count.
    ASSERT_EQ(burst->Particles().size(), 12u);
    EXPECT_EQ(burst->Particles()[0].age, 0);
}

TEST_F(BurstTest, LoopRepeatsWithoutReallocatingUntilStopped) {
    burst->loop = true;
    // Two steps between bursts against four steps of life, so two bursts overlap at most.
    burst->duration = 0.5f;
    burst->lifetimeMin = burst->lifetimeMax = 1;
    object.SetActive(true);
    burst->Play();
    Step();
    // Taken while only the first 12 particles exist. The address can stay the same later only if
    // room for the overlapping bursts was set aside by the first emission.
    const Particle* storage = burst->Particles().data();
    size_t most = 0;
    for (int i = 0; i < 20; ++i) {
        Step();
        most = std::max(most, burst->Particles().size());
        EXPECT_EQ(burst->Particles().data(), storage) << "frame " << i;
    }
    EXPECT_EQ(most, 24u) << "a burst every 0.5 s, each living 1 s";
    burst->Stop();
    EXPECT_TRUE(burst->IsAlive()) << "the particles out there live on";
    // 21 updates have run by now and the last of them emitted, so the youngest particles are at
    // age 0 and need all four steps to die.
    Step(4);
    EXPECT_TRUE(burst->Particles().empty());
    EXPECT_FALSE(burst->IsAlive());
}

TEST_F(BurstTest, ClearAndEmit) {
    object.SetActive(true);
    // Emit adds particles at once, without Play or an update, and uses its argument instead of the
    // burst's count. Zero and negative numbers add nothing.
    burst->Emit(5);
    EXPECT_EQ(burst->Particles().size(), 5u);
    burst->Emit(0);
    burst->Emit(-3);
    EXPECT_EQ(burst->Particles().size(), 5u);
    burst->Clear();
    EXPECT_TRUE(burst->Particles().empty());
    EXPECT_FALSE(burst->IsAlive());
}

TEST_F(BurstTest, PausedClockFreezesTheEffect) {
    object.SetActive(true);
    burst->Play();
    Step();
    // Updates still run at scale 0 but no time passes, so ten steps neither age the particles nor
    // remove them.
    world.Time().SetTimeScale(0);
    Step(10);
    ASSERT_EQ(burst->Particles().size(), 12u);
    EXPECT_EQ(burst->Particles()[0].age, 0);
}

// ---- Scene readers ----

struct WorldReaderTest : ::testing::Test {
    // Readers must be registered before anything is loaded. This runs for each test in the
    // fixture, so registering them again in the same process has to be harmless.
    void SetUp() override { RegisterWorldSceneReaders(); }
    World world;
    // Bound to world, so it must be declared after it.
    SceneLoader loader{world};
};

TEST_F(WorldReaderTest, ReadsSpritesBurstsAndAudioSources) {
    const char* yaml = R"(
name: Root
children:
  - name: Dot
    components:
      - {type: Sprite, shape: ring, color: [0, 1, 0], size: [2, 2], ringWidth: 0.3, sortingOrder: 5, flipX: true}
  - name: Arrow
    components:
      - type: Sprite
        shape: polygon
        points: [[0, 0], [1, 0], [0.5, 1]]
  - name: Link
    components: [{type: Sprite, shape: line, from: [0, 0], to: [3, 4], width: 0.2}]
  - name: Logo
    components: [{type: Sprite, shape: Image, image: logo.png, flipY: true, enabled: false}]
  - name: Firework
    components:
      - type: ParticleBurst
        count: 40
        lifetime: [0.5, 1.5]
        startSpeed: 6
        startSize: [0.1, 0.3]
        gravity: 2
        startColor: "#ff0000"
        playOnEnable: false
        duration: 2
        loop: true
        colorOverLifetime:
          colorKeys: [{time: 0, color: "#ffffff"}, {time: 1, color: [0, 0, 1]}]
          alphaKeys: [{time: 0, alpha: 1}, {time: 1, alpha: 0}]
      - {type: AudioSource, clip: pop, volume: 0.25, mute: true}
)";
    // Asserted, because the lookups below dereference what Find returns and the objects exist only
    // after a successful load.
    ASSERT_TRUE(loader.LoadString(yaml)) << loader.Error();
    auto* dot = world.Find("Root/Dot")->GetComponent<SpriteRenderer>();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->shape, SpriteRenderer::Shape::Ring);
    // The scene gives three numbers, so alpha comes out as 1.
    ExpectColor(dot->color, GREEN);
    EXPECT_EQ(dot->size, (Vector2{2, 2}));
    EXPECT_FLOAT_EQ(dot->ringWidth, 0.3f);
    EXPECT_EQ(dot->sortingOrder, 5);
    EXPECT_TRUE(dot->flipX);
    auto* arrow = world.Find("Root/Arrow")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(arrow->points, (std::vector<Vector2>{{0, 0}, {1, 0}, {0.5f, 1}}));
    auto* link = world.Find("Root/Link")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(link->shape, SpriteRenderer::Shape::Line);
    EXPECT_EQ(link->to, (Vector2{3, 4}));
    EXPECT_FLOAT_EQ(link->width, 0.2f);
    auto* logo = world.Find("Root/Logo")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(logo->image, "logo.png");
    EXPECT_TRUE(logo->flipY);
    EXPECT_FALSE(logo->Enabled());

    GameObject* fw = world.Find("Root/Firework");
    auto* p = fw->GetComponent<ParticleBurst>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 40);
    EXPECT_FLOAT_EQ(p->lifetimeMin, 0.5f);
    EXPECT_FLOAT_EQ(p->lifetimeMax, 1.5f);
    // A single number in the scene sets both ends of a range; a pair, as for lifetime, sets
    // minimum and maximum.
    EXPECT_FLOAT_EQ(p->startSpeedMin, 6);
    EXPECT_FLOAT_EQ(p->startSpeedMax, 6);
    EXPECT_FLOAT_EQ(p->startSizeMax, 0.3f);
    EXPECT_FLOAT_EQ(p->gravity, 2);
    // Written as a hex string here and as a number list for the dot: both forms end up as the same
    // kind of colour.
    ExpectColor(p->startColor, RED);
    EXPECT_FALSE(p->playOnEnable);
    EXPECT_FLOAT_EQ(p->duration, 2);
    EXPECT_TRUE(p->loop);
    // Halfway between white and blue is (0.5, 0.5, 1), and alpha is halfway from 1 to 0.
    ExpectColor(p->colorOverLifetime.Evaluate(0.5f), {0.5f, 0.5f, 1, 0.5f});
    EXPECT_FALSE(p->IsAlive()) << "playOnEnable was off";
    auto* audio = fw->GetComponent<AudioSource>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FLOAT_EQ(audio->volume, 0.25f);
    EXPECT_TRUE(audio->mute);
}

TEST_F(WorldReaderTest, ReportsMalformedComponents) {
    struct Case {
        const char* component;
        // A fragment of the error text, so the wording around it may change without breaking the
        // test.
        const char* message;
    };
    // Each row has one mistake. The unknown field row matters because a misspelt key would
    // otherwise be dropped silently and leave a default in place. A lifetime of 0 stands for both
    // ends of the range, so it is refused for its value, while [2, 1] is refused for its order.
    const Case cases[] = {
        {"{type: Sprite, shape: star}", "unknown sprite shape \"star\""},
        {"{type: Sprite, shape: polygon, points: [[0, 0], [1, 1]]}", "at least 3 points"},
        {"{type: Sprite, shape: polygon, points: [[0, 0], [1], [1, 1]]}", "a point must be [x, y]"},
        {"{type: Sprite, shape: polygon, points: [[0, 0], [a, 1], [1, 1]]}", "a point must be [x, y]"},
        {"{type: Sprite, shape: image}", "needs an image"},
        {"{type: Sprite, colour: red}", "unknown field \"colour\" of Sprite"},
        {"{type: Sprite, color: red}", "color must be"},
        {"{type: ParticleBurst, lifetime: [2, 1]}", "min <= max"},
        {"{type: ParticleBurst, lifetime: 0}", "lifetime must be above 0"},
        {"{type: ParticleBurst, count: -1}", "count must not be negative"},
        {"{type: ParticleBurst, startSpeed: [1, 2, 3]}", "startSpeed must be [x, y]"},
        {"{type: ParticleBurst, colorOverLifetime: [1, 2]}", "colorOverLifetime must be a mapping"},
        {"{type: ParticleBurst, colorOverLifetime: {colorKeys: [{time: 0}]}}", "needs time and color"},
        {"{type: ParticleBurst, colorOverLifetime: {alphaKeys: [{time: 0, alpha: x}]}}",
         "alpha must be a number"},
        {"{type: AudioSource, volume: loud}", "volume must be a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // A fresh world and loader per row, so neither objects nor an error message from one
        // failed load can affect the next.
        World w;
        SceneLoader l(w);
        EXPECT_FALSE(l.LoadString(std::string("{name: X, components: [") + c.component + "]}"));
        EXPECT_NE(l.Error().find(c.message), std::string::npos) << l.Error();
    }
}

}  // namespace
