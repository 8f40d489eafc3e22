#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "presentation/Prefab.h"

namespace engine {
class GameObject;
}

namespace presentation {

// A pool of objects made from one template when the component is created, handed out inactive and
// taken back by deactivation.
class ObjectPooler : public engine::Component {
public:
    static ObjectPooler* Instance();

    Prefab mPooledObject;
    int mPooledAmount = 20;
    bool mWillGrow = false;

    // The first inactive object; a new one when none is free and the pool may grow; else null.
    engine::GameObject* GetPooledObject();
    // Puts the first inactive object at this object's place and turn and activates it; nothing if
    // every object is busy (the pool does not grow here).
    void Spawn();
    // Deactivates the active object at `index` and moves it to the end of the pool; nothing for an
    // index outside the pool or an inactive object.
    void DeactivateAndPutToBack(int index);
    const std::vector<engine::GameObject*>& PooledObjects() const { return mPooledObjects; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::GameObject* Make();

    std::vector<engine::GameObject*> mPooledObjects;
};

}  // namespace presentation
