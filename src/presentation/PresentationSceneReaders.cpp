/*
 * Turns the YAML nodes of a scene into this module's components. Each reader first lets the loader
 * check the field names, then adds the component and fills it, passing the present value of each
 * number, flag or vector as the fallback, so that defaults stay in the class definitions alone.
 * Errors go to the loader through Fail, and readers with range rules stop early once it has
 * failed. RegisterPresentationSceneReaders ties the readers to the component names used in scene
 * data.
 */
#include "presentation/PresentationSceneReaders.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/io/SceneLoader.h"
#include "presentation/CameraController.h"
#include "presentation/Deactivation.h"
#include "presentation/FireworkSpawner.h"
#include "presentation/Flashing.h"
#include "presentation/ObjectPooler.h"
#include "presentation/Rotate.h"
#include "presentation/Swinging.h"
#include "presentation/UpDownAnim.h"

namespace presentation {

namespace {

using engine::GameObject;
using engine::SceneLoader;

// Leaves out untouched and returns true when the key is absent, so a caller that needs the
// template must test Empty() itself. A template that does not build is reported at its own node
// under the key's name, and false tells the caller to stop.
bool ReadPrefab(const YAML::Node& n, const char* key, SceneLoader& l, Prefab& out) {
    const YAML::Node t = n[key];
    if (!t) return true;
    std::string error;
    if (!out.Read(t, error)) {
        l.Fail(t, std::string(key) + ": " + error);
        return false;
    }
    return true;
}

void ReadCameraController(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    struct Setting {
        const char* name;
        // A pointer to member lets one table serve both the name check and the reading.
        float CameraController::*field;
    };
    // A setting added to the class needs a row here; without one its name is missing from the
    // known fields.
    static constexpr Setting SETTINGS[] = {
        {"mPerspectiveZoomSpeed", &CameraController::mPerspectiveZoomSpeed},
        {"mPerspectiveTouchZoomSensitivity", &CameraController::mPerspectiveTouchZoomSensitivity},
        {"mPerspectiveMouseZoomSensitivity", &CameraController::mPerspectiveMouseZoomSensitivity},
        {"mMinPerspectiveFieldOfView", &CameraController::mMinPerspectiveFieldOfView},
        {"mMaxPerspectiveFieldOfViewPortrait", &CameraController::mMaxPerspectiveFieldOfViewPortrait},
        {"mMaxPerspectiveFieldOfViewLandscape", &CameraController::mMaxPerspectiveFieldOfViewLandscape},
        {"mOrthographicZoomSpeed", &CameraController::mOrthographicZoomSpeed},
        {"mOrthographicTouchZoomSensitivity", &CameraController::mOrthographicTouchZoomSensitivity},
        {"mOrthographicMouseZoomSensitivity", &CameraController::mOrthographicMouseZoomSensitivity},
        {"mMinOrthographicSize", &CameraController::mMinOrthographicSize},
        {"mMaxOrthographicSizePortrait", &CameraController::mMaxOrthographicSizePortrait},
        {"mMaxOrthographicSizeLandscape", &CameraController::mMaxOrthographicSizeLandscape},
        {"mMoveSpeed", &CameraController::mMoveSpeed},
        {"mTouchMoveSensitivity", &CameraController::mTouchMoveSensitivity},
        {"mMouseMoveSensitivity", &CameraController::mMouseMoveSensitivity},
    };
    std::vector<std::string_view> known;
    for (const Setting& s : SETTINGS) known.push_back(s.name);
    if (!l.CheckFields(n, known)) return;
    auto& c = o.AddComponent<CameraController>();
    // The field's default is read and overwritten in the same statement, so the table holds no
    // second copy of it.
    for (const Setting& s : SETTINGS) c.*s.field = l.GetFloat(n, s.name, c.*s.field);
    // The ranges are compared only after every number was read. Each test negates the whole
    // condition, so a NaN, for which these comparisons are false, is refused as well.
    if (l.Failed()) return;
    // A zoom range that is empty would pin the view to one of its ends.
    if (!(c.mMinOrthographicSize > 0 && c.mMinOrthographicSize <= c.mMaxOrthographicSizePortrait &&
          c.mMinOrthographicSize <= c.mMaxOrthographicSizeLandscape))
        l.Fail(n, "the orthographic sizes need 0 < minimum <= both maximums");
    else if (!(c.mMinPerspectiveFieldOfView > 0 &&
               c.mMinPerspectiveFieldOfView <= c.mMaxPerspectiveFieldOfViewPortrait &&
               c.mMinPerspectiveFieldOfView <= c.mMaxPerspectiveFieldOfViewLandscape &&
               c.mMaxPerspectiveFieldOfViewPortrait < 180 && c.mMaxPerspectiveFieldOfViewLandscape < 180))
        l.Fail(n, "the fields of view need 0 < minimum <= both maximums < 180");
}

void ReadFireworkSpawner(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {"firework", "position", "dispersion", "speed"})) return;
    auto& f = o.AddComponent<FireworkSpawner>();
    if (!ReadPrefab(n, "firework", l, f.firework)) return;
    f.position = l.GetVector3(n, "position", f.position);
    f.dispersion = l.GetVector3(n, "dispersion", f.dispersion);
    f.speed = l.GetFloat(n, "speed", f.speed);
    if (l.Failed()) return;
    // The empty template is tested here because ReadPrefab accepts a missing key.
    if (f.firework.Empty()) l.Fail(n, "a FireworkSpawner needs a firework template");
    // Every pass of the show waits this long; none at all would make a burst every frame.
    else if (!(f.speed > 0))
        l.Fail(n["speed"], "speed must be above 0 seconds");
}

// The fireworks pool a few dozen sparks; every pooled object is built at start, so a huge amount
// would take the memory and the start-up time of the game.
constexpr int MAX_POOLED_AMOUNT = 10000;

void ReadObjectPooler(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {"mPooledObject", "mPooledAmount", "mWillGrow"})) return;
    auto& p = o.AddComponent<ObjectPooler>();
    if (!ReadPrefab(n, "mPooledObject", l, p.mPooledObject)) return;
    // Zero is accepted: the pool then starts empty, and without mWillGrow it never hands out an
    // object.
    p.mPooledAmount = l.GetInt(n, "mPooledAmount", p.mPooledAmount);
    p.mWillGrow = l.GetBool(n, "mWillGrow", p.mWillGrow);
    if (l.Failed()) return;
    if (p.mPooledObject.Empty())
        l.Fail(n, "an ObjectPooler needs mPooledObject");
    else if (p.mPooledAmount < 0 || p.mPooledAmount > MAX_POOLED_AMOUNT)
        l.Fail(n["mPooledAmount"], "mPooledAmount must be from 0 to " + std::to_string(MAX_POOLED_AMOUNT));
}

// For components without settings: the list of known fields is empty, so a node with a field of
// its own is refused.
template <class T>
void ReadPlain(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, std::vector<std::string_view>{})) return;
    o.AddComponent<T>();
}

void ReadRotate(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {"speed"})) return;
    auto& r = o.AddComponent<Rotate>();
    // No range is checked: a negative speed turns the other way and zero stands still.
    r.speed = l.GetFloat(n, "speed", r.speed);
}

void ReadSwinging(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {"speed", "angleFrom", "angleTo"})) return;
    auto& s = o.AddComponent<Swinging>();
    // Zero passes too, since Swinging::Start tests for it before dividing by the speed.
    s.speed = l.GetFloat(n, "speed", s.speed);
    s.angleFrom = l.GetFloat(n, "angleFrom", s.angleFrom);
    // Swinging negates this when it starts, so 100 in the scene means a swing to -100.
    s.angleTo = l.GetFloat(n, "angleTo", s.angleTo);
}

void ReadUpDownAnim(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {"speed", "up", "down"})) return;
    auto& u = o.AddComponent<UpDownAnim>();
    // In legs per second: at 2.5 one leg takes 0.4 seconds.
    u.speed = l.GetFloat(n, "speed", u.speed);
    u.up = l.GetVector3(n, "up", u.up);
    u.down = l.GetVector3(n, "down", u.down);
}

}  // namespace

void RegisterPresentationSceneReaders() {
    SceneLoader::RegisterComponent("CameraController", ReadCameraController);
    SceneLoader::RegisterComponent("FireworkSpawner", ReadFireworkSpawner);
    SceneLoader::RegisterComponent("Deactivation", ReadPlain<Deactivation>);
    SceneLoader::RegisterComponent("Flashing", ReadPlain<Flashing>);
    SceneLoader::RegisterComponent("ObjectPooler", ReadObjectPooler);
    SceneLoader::RegisterComponent("Rotate", ReadRotate);
    SceneLoader::RegisterComponent("Swinging", ReadSwinging);
    SceneLoader::RegisterComponent("UpDownAnim", ReadUpDownAnim);
    // The operation acts on the object it is run on and does nothing when that object has no
    // CameraController.
    engine::OperationRegistry::Register("CameraController.Reset",
                                        [](GameObject& self, const engine::OperationArgs&) {
                                            if (auto* c = self.GetComponent<CameraController>()) c->Reset();
                                        });
}

}  // namespace presentation
