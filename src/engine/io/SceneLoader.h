#pragma once

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class World;

// The arguments of a bound operation as written in the scene: `Foo.Bar(12, "x")`.
struct OperationArgs {
    std::vector<std::string> values;
    int Int(size_t i, int def = 0) const;
    float Float(size_t i, float def = 0) const;
    const std::string& String(size_t i) const;
    size_t Count() const { return values.size(); }
};

// An operation a control can be bound to in the scene data. `self` is the object of the control.
using Operation = std::function<void(GameObject& self, const OperationArgs& args)>;

// Named operations ("GameVariantUI.OnVariantSelected"), registered by the components that own them.
// The table is filled once at start-up and only read afterwards, so worlds can share it.
class OperationRegistry {
public:
    static void Register(const std::string& name, Operation op);
    // For tests that stand in for a screen: takes the operation away again.
    static void Unregister(const std::string& name);
    static const Operation* Find(const std::string& name);
    // Parses "Name(arg, …)" or "Name"; false if malformed.
    static bool Parse(const std::string& binding, std::string& name, OperationArgs& args);
    // A callable that runs the binding on `self`, or an empty function with `error` set.
    static std::function<void()> Bind(GameObject& self, const std::string& binding, std::string& error);
};

// Builds scene objects from YAML. Each node is a mapping:
//   name: Text            (required)
//   active: true|false    tag: Dot    position: [x, y] or [x, y, z]    roll: degrees    scale: [x, y(, z)]
//   components: [ {type: Sprite, enabled: false, ...}, ... ]      children: [ node, ... ]
//   include: other.yaml   (instead of the fields above: a node read from another file, path relative to this one)
// A component type is read by the reader registered under its `type` name.
class SceneLoader {
public:
    // Reads one component's fields onto a new component of `object`; report problems with Fail().
    using ComponentReader = std::function<void(GameObject& object, const YAML::Node& node, SceneLoader& loader)>;
    static void RegisterComponent(const std::string& type, ComponentReader reader);
    static bool HasComponentType(const std::string& type);

    explicit SceneLoader(World& world) : mWorld(world) {}

    // Loads the node(s) of a file under `parent` (the root when null). A file holds one node or a
    // list of nodes. On failure returns false with Error() naming the file and the problem; objects
    // made before the failure stay, inactive (none of their components wakes), so callers usually
    // treat failure as fatal.
    bool LoadFile(const std::filesystem::path& file, GameObject* parent = nullptr);
    bool LoadString(const std::string& yaml, GameObject* parent = nullptr, const std::string& sourceName = "<string>");
    const std::string& Error() const { return mError; }

    // For readers.
    World& GetWorld() { return mWorld; }
    void Fail(const YAML::Node& node, const std::string& message);
    bool Failed() const { return !mError.empty(); }
    // Resolves a binding such as "Foo.Bar(1)" against the operation registry; failure is reported.
    std::function<void()> Bind(GameObject& self, const YAML::Node& node);

    // Field helpers that report a malformed value and return the default.
    float GetFloat(const YAML::Node& n, const char* key, float def);
    int GetInt(const YAML::Node& n, const char* key, int def);
    bool GetBool(const YAML::Node& n, const char* key, bool def);
    std::string GetString(const YAML::Node& n, const char* key, const std::string& def);
    Vector2 GetVector2(const YAML::Node& n, const char* key, Vector2 def);
    Vector3 GetVector3(const YAML::Node& n, const char* key, Vector3 def);
    // Fails on a field the reader does not know ("type" and "enabled" always pass), so that a
    // misspelt field is reported instead of silently leaving its default.
    bool CheckFields(const YAML::Node& n, const std::vector<std::string_view>& known);
    bool CheckFields(const YAML::Node& n, std::initializer_list<std::string_view> known) {
        return CheckFields(n, std::vector<std::string_view>(known));
    }
    bool CheckFields(const YAML::Node& n, std::initializer_list<std::initializer_list<std::string_view>> groups) {
        std::vector<std::string_view> known;
        for (const auto& g : groups) known.insert(known.end(), g.begin(), g.end());
        return CheckFields(n, known);
    }
    // Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    Color GetColor(const YAML::Node& n, const char* key, Color def);

    // A scene file (and each include) is a few hundred kilobytes; a bigger one is a mistake or an attack.
    static constexpr size_t MAX_FILE_BYTES = 10u << 20;
    // Objects and components built by one load, aliases counted each time they are used: the game's
    // scene has some thousands, and a few hundred bytes of nested aliases could otherwise ask for 10^9.
    static constexpr long MAX_WORK = 200000;

    // True when the YAML tree under `node` has at most `limit` nodes, aliases counted each time
    // they are used: to check a tree before copying it (a copy expands every alias).
    static bool NodeCountWithin(const YAML::Node& node, long limit);

private:
    bool LoadRoot(const YAML::Node& root, GameObject* parent, const std::filesystem::path& dir);
    // Parses a file read with the size cap; false with the failure reported.
    bool ReadYamlFile(const std::filesystem::path& file, YAML::Node& out);
    bool CountWork(const YAML::Node& node);
    bool LoadNode(const YAML::Node& node, GameObject* parent, const std::filesystem::path& dir, int depth);

    World& mWorld;
    std::string mError;
    std::string mSource;
    long mWork = 0;
    GameObject* mLoadParent = nullptr;
    // The objects made directly under the load's parent, deactivated when the load fails.
    std::vector<GameObject*> mMadeTop;
};

}  // namespace engine
