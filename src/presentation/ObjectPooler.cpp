/*
 * Builds a fixed number of copies on waking and treats a copy as free whenever it is not active in
 * the scene, so no separate list of borrowed objects is kept.
 */
#include "presentation/ObjectPooler.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace presentation {

ObjectPooler* ObjectPooler::Instance() {
    return engine::InstanceOf<ObjectPooler>();
}

void ObjectPooler::Awake() {
    GetWorld().SetInstance(this);
    mPooledObjects.clear();
    for (int i = 0; i < mPooledAmount; ++i)
        if (engine::GameObject* o = Make()) mPooledObjects.push_back(o);
}

void ObjectPooler::OnDestroy() {
    GetWorld().ClearInstance(this);
}

// Copies live at the top of the scene, as free objects of their own, and start switched off.
engine::GameObject* ObjectPooler::Make() {
    engine::GameObject* o = mPooledObject.Instantiate(GetWorld());
    if (o) o->SetActive(false);
    return o;
}

engine::GameObject* ObjectPooler::GetPooledObject() {
    // The object stays in the list, so a caller must activate it before asking again or it gets
    // the same one.
    for (engine::GameObject* o : mPooledObjects)
        if (!o->ActiveInHierarchy()) return o;
    if (!mWillGrow) return nullptr;
    engine::GameObject* o = Make();
    if (o) mPooledObjects.push_back(o);
    return o;
}

void ObjectPooler::Spawn() {
    for (engine::GameObject* o : mPooledObjects) {
        if (o->ActiveInHierarchy()) continue;
        o->SetPosition(Object().Position());
        engine::GameObject* parent = o->Parent();
        // The local roll is relative to the parent: a roll of 30 under a parent at 10 needs 20.
        o->SetLocalRoll(Object().Roll() - (parent ? parent->Roll() : 0));
        o->SetActive(true);
        return;
    }
}

void ObjectPooler::DeactivateAndPutToBack(int index) {
    if (index < 0 || index >= static_cast<int>(mPooledObjects.size())) return;
    engine::GameObject* o = mPooledObjects[static_cast<size_t>(index)];
    if (!o->ActiveInHierarchy()) return;
    o->SetActive(false);
    // Later objects move up one place: with A, B, C and index 0 the order becomes B, C, A.
    mPooledObjects.erase(mPooledObjects.begin() + index);
    mPooledObjects.push_back(o);
}

}  // namespace presentation
