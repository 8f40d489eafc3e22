#pragma once

#include <string>

namespace YAML {
class Node;
}

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace presentation {

// A scene object written once in the scene data and built again whenever a component needs a new
// copy (a firework burst, a pooled object). Copies are made inactive and not yet woken, so their
// owner decides when they come alive.
class Prefab {
public:
    // Takes one scene node (name, components, children) as the scene loader reads it. False with
    // `error` set if the node does not build into an object.
    bool Read(const YAML::Node& node, std::string& error);
    bool Empty() const { return mYaml.empty(); }
    const std::string& Name() const { return mName; }

    // A new inactive copy at the end of `parent`'s children (the world root when null); null if
    // there is no template or it fails to build.
    engine::GameObject* Instantiate(engine::World& world, engine::GameObject* parent = nullptr) const;

private:
    std::string mYaml;
    std::string mName;
};

}  // namespace presentation
