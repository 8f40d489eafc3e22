#include "presentation/Prefab.h"

#include <yaml-cpp/yaml.h>

#include <cstdio>

#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"

namespace presentation {

bool Prefab::Read(const YAML::Node& node, std::string& error) {
    mYaml.clear();
    mName.clear();
    if (node.IsMap() && node["include"]) {
        // Copies are built away from the scene file, where a relative path means nothing.
        error = "a template must be written out, not included";
        return false;
    }
    if (!node.IsMap() || !node["name"] || !node["name"].IsScalar()) {
        error = "a template must be an object with a name";
        return false;
    }
    // The copy expands every alias: a few aliased lines could otherwise ask for 10^9 nodes.
    if (!engine::SceneLoader::NodeCountWithin(node, engine::SceneLoader::MAX_WORK)) {
        error = "a template may have at most " + std::to_string(engine::SceneLoader::MAX_WORK) +
                " nodes (aliases counted each time they are used)";
        return false;
    }
    YAML::Node copy = YAML::Clone(node);
    copy["active"] = false;
    std::string yaml = YAML::Dump(copy);
    // Built once in a world of its own, so a broken template fails when the scene loads rather
    // than in the middle of a game.
    engine::World scratch;
    engine::SceneLoader loader(scratch);
    if (!loader.LoadString(yaml, nullptr, "template " + node["name"].Scalar())) {
        error = loader.Error();
        return false;
    }
    mYaml = std::move(yaml);
    mName = node["name"].Scalar();
    return true;
}

engine::GameObject* Prefab::Instantiate(engine::World& world, engine::GameObject* parent) const {
    if (mYaml.empty()) return nullptr;
    engine::GameObject& under = parent ? *parent : world.Root();
    size_t before = under.ChildCount();
    engine::SceneLoader loader(world);
    if (!loader.LoadString(mYaml, &under, "template " + mName) || under.ChildCount() != before + 1) {
        std::fprintf(stderr, "dotjump: cannot build \"%s\": %s\n", mName.c_str(), loader.Error().c_str());
        return nullptr;
    }
    return under.Child(before);
}

}  // namespace presentation
