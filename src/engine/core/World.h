#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/io/DeploymentSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/services/Services.h"

namespace engine {

class Camera;
class IAdSdk;
class IAudioBackend;
class IHttpClient;
class PreferenceStore;

// The platform services a world runs with. Anything left empty gets a fake (or an in-memory store).
struct WorldServices {
    std::shared_ptr<PreferenceStore> prefs;
    std::shared_ptr<IHttpClient> http;
    std::shared_ptr<IAudioBackend> audio;
    std::shared_ptr<IUrlOpener> urlOpener;
    std::shared_ptr<ITextShare> textShare;
    std::shared_ptr<IQuitService> quit;
    std::shared_ptr<ISleepTimeout> sleepTimeout;
    std::shared_ptr<ITouchKeyboard> touchKeyboard;
    // Deployment settings (addresses, ad units); empty when none are given.
    std::shared_ptr<const DeploymentSettings> settings;
    // The advertising SDK; without one, a scripted fake whose loads never end.
    std::shared_ptr<IAdSdk> ads;
    ApplicationInfo application;
    SystemInfo system;
};

// One running application: its scene, clock, input, randomness, services and the single instance
// of each component class. Several worlds may live in one process; the one being stepped is current.
class World {
public:
    explicit World(WorldServices services = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose code runs now; set while a world steps and by Scope.
    static World* Current();
    class Scope {
    public:
        explicit Scope(World& w);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* mPrevious;
    };

    // Scene.
    GameObject& Root() { return *mRoot; }
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Find(std::string_view path) { return mRoot->FindPath(path); }
    // While loading, components are created without their hooks; EndLoad then runs every Awake
    // before any OnEnable, so components may look each other up when they wake.
    void BeginLoad();
    void EndLoad();
    bool Loading() const { return mLoadDepth > 0; }

    // One frame: input, Start, Update, routines, LateUpdate, deferred destruction.
    void Step(float deltaTime, float realDeltaTime);
    void Step(float deltaTime) { Step(deltaTime, deltaTime); }
    void Pause(bool paused);
    void Quit();

    // Per-world singletons: each component class has at most one registered instance per world.
    template <class T>
    T* GetInstance() const {
        auto it = mInstances.find(std::type_index(typeid(T)));
        return it == mInstances.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    void SetInstance(T* instance) {
        if (instance) mInstances[std::type_index(typeid(T))] = instance;
        else mInstances.erase(std::type_index(typeid(T)));
    }
    template <class T>
    void ClearInstance(T* instance) {
        auto it = mInstances.find(std::type_index(typeid(T)));
        if (it != mInstances.end() && it->second == instance) mInstances.erase(it);
    }

    // State that belongs to the world but to no scene object (the listener lists of application
    // events, say): made on first use, destroyed with the world after its scene.
    template <class T>
    T& Local() {
        auto key = std::type_index(typeid(T));
        auto it = mLocals.find(key);
        if (it == mLocals.end()) it = mLocals.emplace(key, std::make_shared<T>()).first;
        return *std::static_pointer_cast<T>(it->second);
    }

    Clock& Time() { return mClock; }
    Random& Rng() { return mRandom; }
    engine::Input& GetInput() { return mInput; }
    ScreenInfo& Screen() { return mScreen; }
    void SetScreen(ScreenInfo s) { mScreen = s; }

    Camera* MainCamera() const;
    void RegisterCamera(Camera* c);
    void UnregisterCamera(Camera* c);

    PreferenceStore& Prefs() { return *mServices.prefs; }
    IHttpClient& Http() { return *mServices.http; }
    IAudioBackend& Audio() { return *mServices.audio; }
    IUrlOpener& UrlOpener() { return *mServices.urlOpener; }
    ITextShare& TextShare() { return *mServices.textShare; }
    IQuitService& QuitService() { return *mServices.quit; }
    ISleepTimeout& SleepTimeout() { return *mServices.sleepTimeout; }
    ITouchKeyboard& TouchKeyboard() { return *mServices.touchKeyboard; }
    IAdSdk& AdSdk() { return *mServices.ads; }
    const ApplicationInfo& Application() const { return mServices.application; }
    const SystemInfo& System() const { return mServices.system; }
    const WorldServices& Services() const { return mServices; }
    // A deployment setting (an address, an ad unit), or `fallback` when the deployment sets none.
    std::string Setting(std::string_view key, std::string_view fallback = {}) const {
        return mServices.settings->Get(key, fallback);
    }

    // Routine scheduling, used by Component.
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutinesOf(const Component& owner);
    size_t RunningRoutineCount() const;
    std::shared_ptr<detail::RoutineState> StateOf(const detail::RoutineState* raw) const;

private:
    friend class GameObject;
    friend class Component;
    void OnComponentAttached(Component& c);
    void RefreshLive(Component& c);
    void RefreshTree(GameObject& o);
    void ResumeRoutines();
    void Resume(const std::shared_ptr<detail::RoutineState>& r);
    bool Ready(const detail::RoutineState& r) const;
    void FlushDestroyed();
    void DestroyNow(GameObject& o);
    void RunAwake(Component& c);
    void FinishRoutine(detail::RoutineState& r);

    WorldServices mServices;
    std::unordered_map<std::type_index, std::shared_ptr<void>> mLocals;
    Clock mClock;
    Random mRandom;
    engine::Input mInput;
    ScreenInfo mScreen;
    std::unique_ptr<GameObject> mRoot;
    std::vector<Component*> mComponents;  // creation order; destroyed entries are nulled then compacted
    std::vector<Component*> mPendingWake;
    std::vector<std::shared_ptr<detail::RoutineState>> mRoutines;
    std::unordered_map<std::type_index, void*> mInstances;
    std::vector<Camera*> mCameras;  // in order of enabling
    std::vector<GameObject*> mToDestroy;
    int mLoadDepth = 0;
    bool mInFrame = false;
};

// The current world's registered instance of T (the `Instance` of the components).
template <class T>
T* InstanceOf() {
    World* w = World::Current();
    return w ? w->GetInstance<T>() : nullptr;
}

}  // namespace engine
