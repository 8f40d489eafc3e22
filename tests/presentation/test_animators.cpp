// The small animators: the flashing of highlighted points, the general object pool, and the
// endless decorative motions.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AppWorld.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"
#include "presentation/Deactivation.h"
#include "presentation/Flashing.h"
#include "presentation/ObjectPooler.h"
#include "presentation/Rotate.h"
#include "presentation/Swinging.h"
#include "presentation/UpDownAnim.h"

namespace {

// Loads one small object from YAML into a world of its own, steps that world by a fixed time and
// compares the sprite, transform or pool with numbers worked out from that step. Load opens the
// world's scope only while it loads, so a test that needs the scope afterwards, as for SetActive
// or Spawn, opens another. A change of dt counts from the next Frames call on.
struct Animators : ::testing::Test {
    static void SetUpTestSuite() { app::RegisterAll(); }

    engine::World world;
    float dt = 1.0f / 60;

    // Loads one object and returns it by its name.
    engine::GameObject* Load(const std::string& yaml, const char* name) {
        engine::World::Scope scope(world);
        engine::SceneLoader loader(world);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failed load the search below still runs and its result goes to
        // the caller.
        EXPECT_TRUE(loader.LoadString(yaml)) << loader.Error();
        return world.Find(name);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

// Starts inactive, so that the test decides the moment it is enabled. The colour channels differ
// from each other, which lets a change to anything but the alpha show.
const char* DOT = R"(
name: Dot
active: false
components:
  - {type: Sprite, shape: circle, color: [0, 1, 0.5, 1]}
  - {type: Flashing}
)";

TEST_F(Animators, FlashingFadesInHoldsFadesOutAndFadesInAgain) {
    dt = 0.02f;
    engine::GameObject* dot = Load(DOT, "Dot");
    auto* sprite = dot->GetComponent<engine::SpriteRenderer>();
    {
        engine::World::Scope scope(world);
        dot->SetActive(true);
    }
    EXPECT_EQ(sprite->color.a, 0) << "hidden the moment it shows";
    std::vector<float> alpha;  // after each frame of 0.02 s
    // 260 frames are 5.2 s. A cycle takes 1.6 s, or 80 frames, so both cycles end near frame 160
    // with plenty to spare.
    for (int i = 0; i < 260; ++i) {
        Frames(1);
        alpha.push_back(sprite->color.a);
    }
    EXPECT_NEAR(alpha[4], 0.25f, 1e-4) << "a linear fade: a twentieth a frame";
    EXPECT_NEAR(alpha[9], 0.5f, 1e-4);
    // Two whole cycles: 0.4 s up, held at full for 0.8 s, 0.4 s down, and straight up again.
    // Frame counts may be one off where the sums of the steps round.
    size_t at = 0;
    // Moves the shared index forward to the first frame that meets the condition, so each search
    // goes on where the last one stopped. If no frame does, it returns alpha.size().
    auto next = [&](auto condition) {
        while (at < alpha.size() && !condition(alpha[at])) ++at;
        return at;
    };
    size_t cycleStart = 0;
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle + 1));
        size_t full = next([](float a) { return a == 1; });
        size_t leaving = next([](float a) { return a < 1; });
        size_t empty = next([](float a) { return a == 0; });
        // Enough to cover all three searches: the index never goes back, so a miss in an earlier
        // one leaves empty at alpha.size() too. It also keeps the read of alpha[empty + 1] in
        // range.
        ASSERT_LT(empty + 1, alpha.size());
        // In the first cycle the count starts from index 0, which is already one step into the
        // fade, so full is at 19. Later cycles count from the frame at zero and give 20; the
        // tolerance takes both.
        EXPECT_NEAR(static_cast<double>(full - cycleStart), 20, 1) << "fade in";
        // 0.8 s is 40 frames of holding, and the first frame below full is the one after them.
        // That frame already belongs to the fade-out, which therefore has 19 left and not 20.
        EXPECT_NEAR(static_cast<double>(leaving - full), 41, 1) << "held at full";
        EXPECT_NEAR(static_cast<double>(empty - leaving), 19, 1) << "fade out";
        EXPECT_NEAR(alpha[empty + 1], 0.05f, 1e-4) << "no pause before the next fade-in";
        for (size_t i = full; i < leaving; ++i) EXPECT_EQ(alpha[i], 1) << i;
        for (size_t i = cycleStart + 1; i < full; ++i) EXPECT_GT(alpha[i], alpha[i - 1]) << i;
        for (size_t i = leaving + 1; i <= empty; ++i) EXPECT_LT(alpha[i], alpha[i - 1]) << i;
        cycleStart = empty;
        at = empty + 1;
    }
    EXPECT_FLOAT_EQ(sprite->color.g, 1) << "only the alpha changes";
    EXPECT_FLOAT_EQ(sprite->color.b, 0.5f);
}

TEST_F(Animators, FlashingInitRestartsFromAFadeInWithoutTouchingTheAlphaItself) {
    dt = 0.02f;
    engine::GameObject* dot = Load(DOT, "Dot");
    auto* sprite = dot->GetComponent<engine::SpriteRenderer>();
    auto* flashing = dot->GetComponent<presentation::Flashing>();
    {
        engine::World::Scope scope(world);
        dot->SetActive(true);
    }
    // 40 frames are 0.8 s: 0.4 s of fade-in and then half of the 0.8 s hold, so a wait is under
    // way when Init is called.
    Frames(40);  // holding at full
    ASSERT_FLOAT_EQ(sprite->color.a, 1);
    ASSERT_GT(flashing->waitTime, 0);
    flashing->Init();
    EXPECT_EQ(flashing->waitTime, 0);
    EXPECT_EQ(flashing->startValue, 0);
    EXPECT_EQ(flashing->endValue, 1);
    // Init resets only the wait and the two ends of the fade. The alpha stays at full until the
    // next frame writes it, and then drops to one step above zero.
    EXPECT_FLOAT_EQ(sprite->color.a, 1);
    Frames(1);
    EXPECT_NEAR(sprite->color.a, 0.05f, 1e-4) << "the fade-in starts from nothing";
}

TEST_F(Animators, AFlashingSpriteEnabledInTheSceneIsInvisibleUntilItsFirstFadeIn) {
    engine::GameObject* dot = Load(R"(
name: Shown
components:
  - {type: Sprite, shape: circle, color: [1, 1, 1, 1]}
  - {type: Flashing}
)",
                                   "Shown");
    // The scene gives an alpha of 1 and no frame has run, so the zero must come from enabling the
    // component during the load.
    EXPECT_EQ(dot->GetComponent<engine::SpriteRenderer>()->color.a, 0);
}

TEST_F(Animators, DeactivationSwitchesTheObjectOffAfterItsDelay) {
    engine::GameObject* o = Load("{name: Spark, components: [{type: Deactivation}]}", "Spark");
    auto* d = o->GetComponent<presentation::Deactivation>();
    {
        engine::World::Scope scope(world);
        d->Deactivate(0.5f);
        d->Deactivate(2);  // side by side: the earlier one decides
    }
    // The delay of 0.5 s is 30 frames. Checking after 29 and after 31 leaves one frame on each
    // side for rounding in the summed steps.
    Frames(29);
    EXPECT_TRUE(o->ActiveSelf());
    Frames(2);
    EXPECT_FALSE(o->ActiveSelf());
    // Its routine still had about 1.5 s to wait, so the count would be 1 if switching the object
    // off did not stop it.
    EXPECT_EQ(world.RunningRoutineCount(), 0u) << "the later call ends with the object";
}

// The pooler stands away from the origin and is rolled, so a spawned object can match it only by
// taking over its position and roll.
const char* POOL = R"(
name: Pooler
position: [3, 4]
roll: 30
components:
  - type: ObjectPooler
    mPooledAmount: 3
    mPooledObject: {name: Coin, components: [{type: Sprite, shape: circle}]}
)";

TEST_F(Animators, ObjectPoolerMakesItsObjectsInactiveAndSpawnsTheFirstIdleOneHere) {
    engine::GameObject* pooler = Load(POOL, "Pooler");
    auto* p = pooler->GetComponent<presentation::ObjectPooler>();
    ASSERT_NE(p, nullptr);
    engine::World::Scope scope(world);
    EXPECT_EQ(presentation::ObjectPooler::Instance(), p);
    // A copy of the list, which keeps the first order to compare with after the pool changes.
    const auto objects = p->PooledObjects();
    ASSERT_EQ(objects.size(), 3u);
    for (engine::GameObject* o : objects) {
        EXPECT_EQ(o->Name(), "Coin");
        EXPECT_FALSE(o->ActiveSelf());
    }
    p->Spawn();
    EXPECT_TRUE(objects[0]->ActiveSelf());
    EXPECT_EQ(objects[0]->Position(), (engine::Vector3{3, 4, 0}));
    EXPECT_FLOAT_EQ(objects[0]->Roll(), 30);
    // GetPooledObject only looks for the first idle object and leaves it inactive; Spawn is what
    // places it and switches it on.
    EXPECT_EQ(p->GetPooledObject(), objects[1]);
    p->Spawn();
    p->Spawn();
    p->Spawn();  // every object busy: nothing happens, the pool does not grow
    EXPECT_EQ(p->PooledObjects().size(), 3u);
    EXPECT_EQ(p->GetPooledObject(), nullptr);
    // With growth allowed, a full pool makes one more object, adds it at the end and returns it
    // inactive like the others.
    p->mWillGrow = true;
    engine::GameObject* grown = p->GetPooledObject();
    ASSERT_NE(grown, nullptr);
    EXPECT_FALSE(grown->ActiveSelf());
    EXPECT_EQ(p->PooledObjects().size(), 4u);
    EXPECT_EQ(p->PooledObjects().back(), grown);
}

TEST_F(Animators, DeactivateAndPutToBackMovesOnlyAnActiveObjectInsideThePool) {
    engine::GameObject* pooler = Load(POOL, "Pooler");
    auto* p = pooler->GetComponent<presentation::ObjectPooler>();
    engine::World::Scope scope(world);
    const auto objects = p->PooledObjects();
    p->Spawn();
    p->Spawn();                        // objects 0 and 1 active
    // The pool has indices 0 to 2, so -1, 3 and 7 miss it, while 2 is a real index whose object
    // was never spawned. The order must stay as it was for each.
    for (int index : {-1, 3, 7, 2}) {  // outside the pool, or idle
        p->DeactivateAndPutToBack(index);
        EXPECT_EQ(p->PooledObjects(), objects) << index;
    }
    p->DeactivateAndPutToBack(0);
    EXPECT_FALSE(objects[0]->ActiveSelf());
    // The others move up by one, so an index kept from before now means another object. Object 0
    // also comes last in the search for an idle one: the next spawn would take object 2.
    EXPECT_EQ(p->PooledObjects(), (std::vector<engine::GameObject*>{objects[1], objects[2], objects[0]}));
}

TEST_F(Animators, RotateTurnsAboutTheDepthAxisAtItsSpeed) {
    engine::GameObject* o = Load("{name: Spinner, roll: 10, components: [{type: Rotate}]}", "Spinner");
    Frames(60);
    // The default speed takes 650 degrees a second off the roll, and the sum is not wrapped: after
    // one second it reads -640, not an angle between 0 and 360.
    EXPECT_NEAR(o->LocalRoll(), 10 - 650, 1e-2);
    o->GetComponent<presentation::Rotate>()->speed = 90;
    Frames(30);
    EXPECT_NEAR(o->LocalRoll(), 10 - 650 + 45, 1e-2);
}

TEST_F(Animators, SwingingStartsAtItsFirstAngleAndSwingsToTheOtherAndBack) {
    engine::GameObject* o = Load("{name: Bell, components: [{type: Swinging}]}", "Bell");
    auto* s = o->GetComponent<presentation::Swinging>();
    dt = 0.001f;
    Frames(1);
    EXPECT_NEAR(o->Roll(), 0, 0.01) << "at angleFrom";
    // Half a period (pi / speed seconds) later it is at the far end, a full one later back.
    float half = engine::PI / s->speed;
    // A hundred frames to a half period, so the counts below read as percentages of one swing. The
    // first frame of 0.001 s shifts the later samples slightly, which the tolerances allow for.
    dt = half / 100;
    Frames(100);
    EXPECT_NEAR(o->Roll(), 100, 0.05) << "the far end is the opposite of angleTo";
    Frames(50);
    EXPECT_NEAR(o->Roll(), 50, 0.5) << "the middle, between the two ends";
    Frames(50);
    EXPECT_NEAR(o->Roll(), 0, 0.05);
}

TEST_F(Animators, UpDownAnimRunsItsLegsDownThenUpAtItsSpeed) {
    engine::GameObject* o =
        Load("{name: Arrow, components: [{type: UpDownAnim, up: [0, 2], down: [0, -2]}]}", "Arrow");
    auto* a = o->GetComponent<presentation::UpDownAnim>();
    dt = 0.1f;  // a leg is 0.4 s
    struct Sample {
        int frames;
        float y;
        bool goingUp;
    };
    // Frame counts run from the start, not from the sample before. The first leg goes down from 2
    // to -2 in four frames, and the direction has already turned on the frame that reaches an end:
    // after 4 frames y is -2 and goingUp is true.
    const Sample samples[] = {{2, 0, false}, {4, -2, true}, {6, 0, true}, {8, 2, false}, {10, 0, false}};
    int done = 0;
    for (const Sample& s : samples) {
        Frames(s.frames - done);
        done = s.frames;
        EXPECT_NEAR(o->LocalPosition().y, s.y, 1e-3) << "after " << s.frames << " frames";
        EXPECT_EQ(a->GoingUp(), s.goingUp) << "after " << s.frames << " frames";
    }
}

}  // namespace
