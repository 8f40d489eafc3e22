/*
 * Runs one application instance: it owns the object tree, drives the component hooks frame by
 * frame and schedules coroutines. Attached components go into one flat list in creation order,
 * from which Step calls Start, Update and LateUpdate, while the tree decides which of them are
 * active. The mLive flag pairs each OnEnable with one OnDisable. Routines belong to a component
 * and are resumed between Update and LateUpdate. Objects queued for destruction go at the end of
 * the frame, since the loops before it work on raw pointers. Hooks run inside a Scope, so code
 * called from them finds its world through Current.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/services/FakeAdSdk.h"
#include "engine/render/Camera.h"
#include "engine/io/Http.h"
#include "engine/io/PreferenceStore.h"

namespace engine {

namespace {
thread_local World* tCurrent = nullptr;
// Clock readings are sums of float steps; a wait that is due up to rounding counts as due.
constexpr double TIME_EPSILON = 1e-6;

// Visits a parent before its children. The child count is read again each round, so children that
// `f` appends are visited too.
template <class F>
void ForEachInTree(GameObject& o, F&& f) {
    f(o);
    for (size_t i = 0; i < o.ChildCount(); ++i) ForEachInTree(*o.Child(i), f);
}
}  // namespace

World* World::Current() { return tCurrent; }

// Scopes nest: the world that was current comes back when the inner scope ends, so they must end
// in reverse order, as stack objects do.
World::Scope::Scope(World& w) : mPrevious(tCurrent) { tCurrent = &w; }
World::Scope::~Scope() { tCurrent = mPrevious; }

// Every empty service pointer is filled here, which lets the accessors dereference them without a
// check.
World::World(WorldServices services) : mServices(std::move(services)) {
    if (!mServices.prefs) mServices.prefs = std::make_shared<PreferenceStore>(std::filesystem::path{});
    if (!mServices.http) mServices.http = std::make_shared<FakeHttpClient>();
    if (!mServices.audio) mServices.audio = std::make_shared<RecordingAudioBackend>();
    if (!mServices.urlOpener) mServices.urlOpener = std::make_shared<FakeUrlOpener>();
    if (!mServices.textShare) mServices.textShare = std::make_shared<FakeTextShare>();
    if (!mServices.quit) mServices.quit = std::make_shared<FakeQuitService>();
    if (!mServices.sleepTimeout) mServices.sleepTimeout = std::make_shared<FakeSleepTimeout>();
    if (!mServices.touchKeyboard) mServices.touchKeyboard = std::make_shared<FakeTouchKeyboard>();
    if (!mServices.settings) mServices.settings = std::make_shared<DeploymentSettings>();
    if (!mServices.ads) mServices.ads = std::make_shared<FakeAdSdk>();
    mRoot = std::make_unique<GameObject>(*this, "");
}

World::~World() {
    Scope scope(*this);
    // Routine frames may point into components: end them first.
    for (auto& r : mRoutines) {
        r->finished = true;
        if (r->handle) r->handle.destroy();
        r->handle = nullptr;
    }
    mRoutines.clear();
    // Unloading the scene: every live component is disabled, then every woken one destroyed.
    for (Component* c : mComponents)
        if (c && c->mLive) {
            c->mLive = false;
            c->OnDisable();
        }
    // A second pass, so that no OnDestroy runs while a component of the first pass is still live.
    // Components that never woke get no OnDestroy.
    for (Component* c : mComponents)
        if (c && c->mAwoken && !c->mDestroyed) {
            c->mDestroyed = true;
            c->OnDestroy();
        }
    mComponents.clear();
    // Freed here rather than by member destruction, which would already have ended the members
    // declared after mRoot.
    mRoot.reset();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    GameObject* p = parent ? parent : mRoot.get();
    p->mChildren.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *p->mChildren.back();
    o.mParent = p;
    o.RefreshActive(p->mActiveInHierarchy);
    return o;
}

void World::BeginLoad() { ++mLoadDepth; }

void World::EndLoad() {
    // Loads may nest; only the outermost EndLoad wakes anything, and a surplus call does nothing.
    if (mLoadDepth == 0 || --mLoadDepth > 0) return;
    Scope scope(*this);
    // The depth is zero by now, so a component attached by one of these Awake hooks wakes at once
    // instead of joining the queue.
    std::vector<Component*> pending = std::move(mPendingWake);
    mPendingWake.clear();
    // Components on inactive objects stay asleep here; RefreshTree wakes them when their object
    // becomes active.
    for (Component* c : pending)
        if (c->mObject->ActiveInHierarchy()) RunAwake(*c);
    for (Component* c : pending) RefreshLive(*c);
}

void World::OnComponentAttached(Component& c) {
    mComponents.push_back(&c);
    if (Loading()) {
        mPendingWake.push_back(&c);
        return;
    }
    if (c.mObject->ActiveInHierarchy()) RunAwake(c);
    RefreshLive(c);
}

void World::RunAwake(Component& c) {
    if (c.mAwoken || c.mDestroyed) return;
    // Set before the hook, so that activity changes made inside Awake cannot run it a second time.
    c.mAwoken = true;
    Scope scope(*this);
    c.Awake();
}

void World::RefreshLive(Component& c) {
    if (!c.mAwoken) return;  // not yet woken: it goes live when it wakes
    bool live = c.mEnabled && !c.mDestroyed && c.mObject->ActiveInHierarchy();
    if (live == c.mLive) return;
    // Stored before the hook: a component that disables itself in OnEnable re-enters here, is
    // compared with the new state and gets its OnDisable.
    c.mLive = live;
    Scope scope(*this);
    if (live) c.OnEnable();
    else c.OnDisable();
}

void World::RefreshTree(GameObject& o) {
    o.RefreshActive(o.mParent ? o.mParent->mActiveInHierarchy : true);
    ForEachInTree(o, [&](GameObject& obj) {
        for (size_t i = 0; i < obj.mComponents.size(); ++i) {
            Component& c = *obj.mComponents[i];
            // Deactivation ends routines for good, before OnDisable; reactivating the object does
            // not bring them back.
            if (!obj.mActiveInHierarchy) StopRoutinesOf(c);
            else if (!Loading()) RunAwake(c);
            RefreshLive(c);
        }
    });
}

void World::Step(float deltaTime, float realDeltaTime) {
    Scope scope(*this);
    mInFrame = true;
    // The clock moves first, because routine waits are judged by the frame count and times of this
    // frame.
    mClock.Advance(deltaTime, realDeltaTime);
    mInput.BeginFrame();
    mServices.touchKeyboard->TakeFrameInput(mInput);
    mServices.http->Poll();
    mServices.ads->DispatchNotifications();

    // The size is read each round, so a live component attached by another's Start is started in
    // this same pass.
    for (size_t i = 0; i < mComponents.size(); ++i) {
        Component* c = mComponents[i];
        if (c && c->mLive && !c->mStarted) {
            c->mStarted = true;
            c->Start();
        }
    }
    // Components created during this frame's updates wait for the next frame to start.
    const size_t count = mComponents.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = mComponents[i];
        if (c && c->mLive && c->mStarted) c->Update();
    }
    ResumeRoutines();
    for (size_t i = 0; i < count; ++i) {
        Component* c = mComponents[i];
        if (c && c->mLive && c->mStarted) c->LateUpdate();
    }
    FlushDestroyed();
    std::erase(mComponents, nullptr);
    mInFrame = false;
}

void World::Pause(bool paused) {
    Scope scope(*this);
    for (size_t i = 0; i < mComponents.size(); ++i)
        if (Component* c = mComponents[i]; c && c->mLive) c->OnApplicationPause(paused);
    // A paused application may be killed without another word: keep the user's choices now.
    if (paused) mServices.prefs->Save();
}

void World::Quit() {
    Scope scope(*this);
    for (size_t i = 0; i < mComponents.size(); ++i)
        if (Component* c = mComponents[i]; c && c->mLive) c->OnApplicationQuit();
    mServices.prefs->Save();
}

// ---- Routines ----

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    // Only an active owner may run routines, since deactivation is what would stop them.
    if (owner.mDestroyed || !owner.mObject->ActiveInHierarchy()) {
        std::fprintf(stderr, "dotjump: routine not started: object \"%s\" is inactive\n", owner.mObject->Path().c_str());
        return {};
    }
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto state = std::make_shared<detail::RoutineState>();
    state->handle = h;
    state->owner = &owner;
    h.promise().state = state.get();
    // Listed before the first resume, so StateOf can already find the routine while its body runs.
    mRoutines.push_back(state);
    // The body runs at once up to its first suspension, so the returned handle may belong to a
    // routine that has already finished.
    Resume(state);
    return RoutineHandle(state);
}

void World::Resume(const std::shared_ptr<detail::RoutineState>& r) {
    r->running = true;
    {
        Scope scope(*this);
        r->handle.resume();
    }
    r->running = false;
    // A stop requested from inside the body takes effect here, because a coroutine frame must not
    // be destroyed while it executes.
    if (r->handle.done() || r->stopRequested) {
        FinishRoutine(*r);
        return;
    }
    r->suspendedFrame = mClock.FrameCount();
    WaitCondition& w = r->handle.promise().wait;
    // Waits become absolute deadlines counted from the suspension: 0.5 seconds begun at time 10
    // gives 10.5.
    if (w.kind == WaitCondition::Kind::GameTime) w.until = mClock.Time() + w.seconds;
    if (w.kind == WaitCondition::Kind::RealTime) w.until = mClock.RealtimeSinceStartup() + w.seconds;
}

void World::FinishRoutine(detail::RoutineState& r) {
    if (r.finished) return;
    r.finished = true;
    // Read before the frame is destroyed, as the handle cannot be asked afterwards. It tells a
    // natural end from a stop.
    bool completed = r.handle && r.handle.done();
    if (r.handle) r.handle.destroy();
    r.handle = nullptr;
    auto parent = r.waitingParent.lock();
    // A parent that is itself executing must not be resumed again from here.
    if (!parent || parent->finished || parent->running || !parent->handle) return;
    WaitCondition& w = parent->handle.promise().wait;
    if (w.kind != WaitCondition::Kind::Child) return;
    // Resuming may finish the parent as well, which comes back into FinishRoutine, so a whole
    // chain of waiting parents can unwind in one call.
    if (completed) {
        // The parent goes on in the same frame, right where the child ended.
        Resume(parent);
    } else {
        // A stopped child releases its parent at the next routine pass.
        w = WaitCondition{WaitCondition::Kind::NextFrame};
        // Zero lifts the one-frame delay in Ready. If the child is stopped during Update of frame
        // 7, the parent resumes in the routine pass of frame 7, not 8.
        parent->suspendedFrame = 0;
    }
}

bool World::Ready(const detail::RoutineState& r) const {
    if (r.finished || r.running || !r.handle) return false;
    // A routine resumes at the earliest one frame after it suspended: started in Update of frame
    // 5, it is passed over in that frame's routine pass and goes on in frame 6, even for a wait of
    // zero seconds.
    if (r.suspendedFrame >= mClock.FrameCount()) return false;
    const WaitCondition& w = r.handle.promise().wait;
    switch (w.kind) {
        case WaitCondition::Kind::NextFrame: return true;
        case WaitCondition::Kind::GameTime: return mClock.Time() + TIME_EPSILON >= w.until;
        case WaitCondition::Kind::RealTime: return mClock.RealtimeSinceStartup() + TIME_EPSILON >= w.until;
        case WaitCondition::Kind::Until: return !w.predicate || w.predicate();
        // Polling never releases this wait; FinishRoutine does it when the child ends.
        case WaitCondition::Kind::Child: return false;
    }
    return false;
}

void World::ResumeRoutines() {
    for (size_t i = 0; i < mRoutines.size(); ++i) {
        // The copy keeps the state alive and the reference valid when the body starts another
        // routine and the vector reallocates.
        std::shared_ptr<detail::RoutineState> r = mRoutines[i];
        if (Ready(*r)) Resume(r);
    }
    // Finished entries are erased only after the loop, so the indices stay valid during it.
    std::erase_if(mRoutines, [](const auto& r) { return r->finished; });
}

void World::StopRoutine(const RoutineHandle& handle) {
    auto r = handle.Lock();
    if (!r || r->finished) return;
    if (r->running) r->stopRequested = true;  // stops itself: ends at its next suspension
    else FinishRoutine(*r);
}

void World::StopRoutinesOf(const Component& owner) {
    for (size_t i = 0; i < mRoutines.size(); ++i) {
        std::shared_ptr<detail::RoutineState> r = mRoutines[i];
        // Matches the owner alone: a child routine started on another component keeps running.
        if (r->owner != &owner || r->finished) continue;
        if (r->running) r->stopRequested = true;
        else FinishRoutine(*r);
    }
}

size_t World::RunningRoutineCount() const {
    // Counts waiting routines too, and leaves out finished entries that the next routine pass has
    // yet to erase.
    return static_cast<size_t>(std::count_if(mRoutines.begin(), mRoutines.end(), [](const auto& r) { return !r->finished; }));
}

std::shared_ptr<detail::RoutineState> World::StateOf(const detail::RoutineState* raw) const {
    // `raw` is only compared, never dereferenced, so a pointer to a state already gone yields
    // null.
    for (const auto& r : mRoutines)
        if (r.get() == raw) return r;
    return nullptr;
}

// ---- Destruction ----

void World::FlushDestroyed() {
    // Hooks run by DestroyNow may queue further objects; the loop repeats until none are left.
    while (!mToDestroy.empty()) {
        std::vector<GameObject*> queued = std::move(mToDestroy);
        mToDestroy.clear();
        // Only the topmost queued objects are removed; their subtrees go with them.
        std::vector<GameObject*> tops;
        for (GameObject* o : queued) {
            bool covered = false;
            // Looks at all ancestors, not just the parent: with A and A/B/C queued, only A is
            // kept.
            for (GameObject* p = o->mParent; p && !covered; p = p->mParent) covered = p->mDestroyQueued;
            if (!covered) tops.push_back(o);
        }
        for (GameObject* o : tops) DestroyNow(*o);
        // Must come before the objects are erased below, because it reads a flag in each
        // component.
        std::erase_if(mComponents, [](Component* c) { return c && c->mDestroyed; });
        std::erase_if(mPendingWake, [](Component* c) { return c->mDestroyed; });
        for (GameObject* o : tops) {
            GameObject* parent = o->mParent;
            auto& siblings = parent->mChildren;
            std::erase_if(siblings, [o](const auto& c) { return c.get() == o; });
        }
    }
}

void World::DestroyNow(GameObject& o) {
    Scope scope(*this);
    // The whole subtree is disabled before the first OnDestroy, so those hooks find no live
    // component left from this pass.
    ForEachInTree(o, [&](GameObject& obj) {
        obj.mDestroyed = true;
        for (size_t i = 0; i < obj.mComponents.size(); ++i) {
            Component& c = *obj.mComponents[i];
            StopRoutinesOf(c);
            if (c.mLive) {
                c.mLive = false;
                c.OnDisable();
            }
        }
    });
    ForEachInTree(o, [&](GameObject& obj) {
        for (size_t i = 0; i < obj.mComponents.size(); ++i) {
            Component& c = *obj.mComponents[i];
            if (c.mDestroyed) continue;
            c.mDestroyed = true;
            if (c.mAwoken) c.OnDestroy();
        }
    });
}

// ---- Cameras ----

Camera* World::MainCamera() const {
    // The first registered camera with the tag wins; without one, the first registered camera
    // serves, and null means there is none.
    for (Camera* c : mCameras)
        if (c->Object().CompareTag("MainCamera")) return c;
    return mCameras.empty() ? nullptr : mCameras.front();
}

void World::RegisterCamera(Camera* c) {
    // Registering twice keeps the first position, on which the choice in MainCamera depends.
    if (std::find(mCameras.begin(), mCameras.end(), c) == mCameras.end()) mCameras.push_back(c);
}

void World::UnregisterCamera(Camera* c) { std::erase(mCameras, c); }

}  // namespace engine
