/*
 * Reads the YAML fields of the built-in world components and builds those components on a
 * GameObject. RegisterWorldSceneReaders puts the readers in the loader's table by type name, and
 * the loader hands a reader the object, the component's node and itself. A reader first refuses
 * unknown fields, then adds the component and passes its members' current values as defaults, so
 * an absent field keeps what the class set. Problems are reported through SceneLoader::Fail
 * instead of being thrown, so reading goes on after a bad field until the code looks at Failed().
 */
#include "engine/io/WorldSceneReaders.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/Particles.h"
#include "engine/core/Physics.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

// The round board's outline has some hundred points; a polygon of millions would take gigabytes
// when it is triangulated and drawn.
constexpr size_t MAX_POLYGON_POINTS = 4096;

// A number for both ends, or [min, max].
void GetRange(const YAML::Node& n, const char* key, SceneLoader& l, float& lo, float& hi) {
    // An absent key leaves lo and hi alone, so the component's own range survives.
    const YAML::Node v = n[key];
    if (!v) return;
    if (v.IsSequence()) {
        // The current pair is the fallback: a malformed list is reported by GetVector2 and the
        // range stays as it was.
        Vector2 r = l.GetVector2(n, key, {lo, hi});
        lo = r.x;
        hi = r.y;
    } else {
        // A single number fixes the value: `lifetime: 2` sets both ends to 2.
        lo = hi = l.GetFloat(n, key, lo);
    }
    if (lo > hi) l.Fail(v, std::string(key) + " must be a number or [min, max] with min <= max");
}

// Appends the points to `out` and returns false once it has reported a problem; points read before
// the bad one stay in `out`.
bool ReadPoints(const YAML::Node& v, SceneLoader& l, std::vector<Vector2>& out) {
    if (!v.IsSequence()) {
        l.Fail(v, "points must be a list of [x, y]");
        return false;
    }
    // Tested before the loop, so an oversized list is refused before a single point is converted.
    if (v.size() > MAX_POLYGON_POINTS) {
        l.Fail(v, "a polygon may have at most " + std::to_string(MAX_POLYGON_POINTS) + " points");
        return false;
    }
    for (const auto& p : v) {
        bool ok = p.IsSequence() && p.size() == 2 && p[0].IsScalar() && p[1].IsScalar();
        Vector2 q;
        if (ok) {
            try {
                // The shape test above does not prove that the scalars are numbers; as<float>()
                // throws on text such as "abc", and the handler turns that into the same message.
                q = {p[0].as<float>(), p[1].as<float>()};
            } catch (const YAML::Exception&) {
                ok = false;
            }
        }
        if (!ok) {
            l.Fail(p, "a point must be [x, y]");
            return false;
        }
        out.push_back(q);
    }
    return true;
}

// colorKeys: [{time: 0, color: "#rrggbb"}, …]   alphaKeys: [{time: 0, alpha: 1}, …]
bool ReadGradient(const YAML::Node& v, SceneLoader& l, Gradient& g) {
    if (!v.IsMap()) {
        l.Fail(v, "colorOverLifetime must be a mapping with colorKeys and alphaKeys");
        return false;
    }
    if (!l.CheckFields(v, {"colorKeys", "alphaKeys"})) return false;
    // Serves both lists: valueKey names the field that goes with time, and `add` appends the
    // finished key to its list. An absent list counts as success.
    auto readKeys = [&](const char* name, const char* valueKey, auto add) {
        const YAML::Node keys = v[name];
        if (!keys) return true;
        if (!keys.IsSequence()) {
            l.Fail(keys, std::string(name) + " must be a list");
            return false;
        }
        for (const auto& k : keys) {
            // IsMap() has to come first, because yaml-cpp throws when a scalar is asked for a key.
            if (!k.IsMap() || !k["time"] || !k[valueKey]) {
                l.Fail(k, std::string("a key of ") + name + " needs time and " + valueKey);
                return false;
            }
            if (!l.CheckFields(k, {"time", valueKey})) return false;
            add(k, l.GetFloat(k, "time", 0));
        }
        // GetFloat and GetColor report a bad value without stopping the loop, so the result is
        // taken from the loader. Failed() speaks for the whole load, so an earlier bad field of
        // the component also gives false here.
        return !l.Failed();
    };
    // Keys from the scene replace the component's default gradient instead of adding to it; a list
    // left out of the mapping ends up empty.
    g.colorKeys.clear();
    g.alphaKeys.clear();
    return readKeys("colorKeys", "color",
                    [&](const YAML::Node& k, float t) {
                        g.colorKeys.emplace_back(t, l.GetColor(k, "color", {}));
                    }) &&
           readKeys("alphaKeys", "alpha", [&](const YAML::Node& k, float t) {
               g.alphaKeys.emplace_back(t, l.GetFloat(k, "alpha", 1));
           });
}

void ReadCamera(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {"orthographic", "orthographicSize", "fieldOfView", "nearClipPlane", "farClipPlane",
                      "backgroundColor"}))
        return;
    auto& c = o.AddComponent<Camera>();
    c.orthographic = l.GetBool(n, "orthographic", c.orthographic);
    c.orthographicSize = l.GetFloat(n, "orthographicSize", c.orthographicSize);
    c.fieldOfView = l.GetFloat(n, "fieldOfView", c.fieldOfView);
    c.nearClipPlane = l.GetFloat(n, "nearClipPlane", c.nearClipPlane);
    c.farClipPlane = l.GetFloat(n, "farClipPlane", c.farClipPlane);
    c.backgroundColor = l.GetColor(n, "backgroundColor", c.backgroundColor);
    // Either would make the projection divide by zero or turn the picture inside out.
    if (!(c.orthographicSize > 0)) l.Fail(n["orthographicSize"], "orthographicSize must be above 0");
    // Both bounds are open: at 180 the half angle is 90 degrees, where the tangent has no finite
    // value. The negated form also refuses NaN, which fails every comparison.
    if (!(c.fieldOfView > 0 && c.fieldOfView < 180))
        l.Fail(n["fieldOfView"], "fieldOfView must be between 0 and 180");
}

void ReadBoxCollider(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    // Checked before AddComponent, so a misspelt field leaves the object without a collider.
    if (!l.CheckFields(n, {"size", "offset", "depth", "isTrigger"})) return;
    auto& b = o.AddComponent<BoxCollider>();
    b.size = l.GetVector2(n, "size", b.size);
    b.offset = l.GetVector2(n, "offset", b.offset);
    b.depth = l.GetFloat(n, "depth", b.depth);
    b.isTrigger = l.GetBool(n, "isTrigger", b.isTrigger);
}

void ReadSprite(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {"shape", "color", "size", "ringWidth", "from", "to", "width", "points", "image",
                      "sortingOrder", "flipX", "flipY", "blur", "screenShift"}))
        return;
    auto& s = o.AddComponent<SpriteRenderer>();
    if (n["shape"]) {
        std::string name = l.GetString(n, "shape", "");
        // If GetString has just reported a bad value, `name` is merely the fallback and not worth
        // a second message about an unknown shape.
        if (!l.Failed() && !SpriteRenderer::ParseShape(name, s.shape)) {
            l.Fail(n["shape"],
                   "unknown sprite shape \"" + name + "\" (circle, ring, line, rect, polygon, image)");
            return;
        }
    }
    s.color = l.GetColor(n, "color", s.color);
    s.size = l.GetVector2(n, "size", s.size);
    s.ringWidth = l.GetFloat(n, "ringWidth", s.ringWidth);
    s.from = l.GetVector2(n, "from", s.from);
    s.to = l.GetVector2(n, "to", s.to);
    s.width = l.GetFloat(n, "width", s.width);
    if (n["points"] && !ReadPoints(n["points"], l, s.points)) return;
    s.image = l.GetString(n, "image", s.image);
    s.sortingOrder = l.GetInt(n, "sortingOrder", s.sortingOrder);
    s.flipX = l.GetBool(n, "flipX", s.flipX);
    s.flipY = l.GetBool(n, "flipY", s.flipY);
    s.blur = l.GetFloat(n, "blur", s.blur);
    s.screenShift = l.GetVector2(n, "screenShift", s.screenShift);
    // The checks below compare several fields with each other, so they make sense only when the
    // fields were read without a problem.
    if (l.Failed()) return;
    // Fewer than three points enclose no area; an absent `points` list is caught here too, unless
    // the component already has points.
    if (s.shape == SpriteRenderer::Shape::Polygon && s.points.size() < 3)
        l.Fail(n, "a polygon sprite needs at least 3 points");
    if (s.shape == SpriteRenderer::Shape::Image && s.image.empty())
        l.Fail(n, "an image sprite needs an image");
}

void ReadParticleBurst(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    if (!l.CheckFields(n, {"count", "lifetime", "startSpeed", "startSize", "gravity", "startColor",
                      "colorOverLifetime", "playOnEnable", "duration", "loop"}))
        return;
    auto& p = o.AddComponent<ParticleBurst>();
    p.count = l.GetInt(n, "count", p.count);
    GetRange(n, "lifetime", l, p.lifetimeMin, p.lifetimeMax);
    GetRange(n, "startSpeed", l, p.startSpeedMin, p.startSpeedMax);
    GetRange(n, "startSize", l, p.startSizeMin, p.startSizeMax);
    p.gravity = l.GetFloat(n, "gravity", p.gravity);
    p.startColor = l.GetColor(n, "startColor", p.startColor);
    if (n["colorOverLifetime"] && !ReadGradient(n["colorOverLifetime"], l, p.colorOverLifetime)) return;
    p.playOnEnable = l.GetBool(n, "playOnEnable", p.playOnEnable);
    p.duration = l.GetFloat(n, "duration", p.duration);
    p.loop = l.GetBool(n, "loop", p.loop);
    if (l.Failed()) return;
    if (p.count < 0) l.Fail(n["count"], "count must not be negative");
    // Testing the lower end is enough, since GetRange has refused min > max: [0, 2] fails here,
    // [0.5, 2] passes.
    if (!(p.lifetimeMin > 0)) l.Fail(n["lifetime"], "lifetime must be above 0");
}

void ReadAudioSource(GameObject& o, const YAML::Node& n, SceneLoader& l) {
    // The clip is named in the scene but bound to loaded sound data elsewhere.
    if (!l.CheckFields(n, {"clip", "volume", "mute"})) return;
    auto& a = o.AddComponent<AudioSource>();
    a.volume = l.GetFloat(n, "volume", a.volume);
    a.mute = l.GetBool(n, "mute", a.mute);
}

}  // namespace

// The strings are the `type` values a scene writes. "Sprite" creates a SpriteRenderer; the other
// names match their classes. The readers are local to this file, so a new one becomes usable by
// being added here.
void RegisterWorldSceneReaders() {
    SceneLoader::RegisterComponent("Camera", ReadCamera);
    SceneLoader::RegisterComponent("BoxCollider", ReadBoxCollider);
    SceneLoader::RegisterComponent("Sprite", ReadSprite);
    SceneLoader::RegisterComponent("ParticleBurst", ReadParticleBurst);
    SceneLoader::RegisterComponent("AudioSource", ReadAudioSource);
}

}  // namespace engine
