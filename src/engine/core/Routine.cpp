#include "engine/core/Routine.h"

#include <cstdio>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends on its own; it must not take the frame loop down with it.
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dotjump: a routine ended with an error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "dotjump: a routine ended with an unknown error\n");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (mHandle) mHandle.destroy();
        mHandle = o.mHandle;
        o.mHandle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (mHandle) mHandle.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    detail::RoutineState* parentState = parent.promise().state;
    if (!parentState || !parentState->owner || !child.mHandle) return false;
    RoutineHandle h = parentState->owner->StartCoroutine(std::move(child));
    auto childState = h.Lock();
    if (!childState || childState->finished) return false;  // ran to its end at once: go on
    parent.promise().wait = WaitCondition{WaitCondition::Kind::Child};
    // The world resumes the parent when the child ends; find the parent's shared state there.
    childState->waitingParent = parentState->owner->GetWorld().StateOf(parentState);
    return true;
}

bool RoutineHandle::IsRunning() const {
    auto s = mState.lock();
    return s && !s->finished;
}

detail::RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

namespace Wait {
detail::ConditionAwaiter Seconds(double seconds) {
    WaitCondition c{WaitCondition::Kind::GameTime};
    c.seconds = seconds;
    return {std::move(c)};
}
detail::ConditionAwaiter RealSeconds(double seconds) {
    WaitCondition c{WaitCondition::Kind::RealTime};
    c.seconds = seconds;
    return {std::move(c)};
}
detail::ConditionAwaiter NextFrame() { return {WaitCondition{WaitCondition::Kind::NextFrame}}; }
detail::ConditionAwaiter Until(std::function<bool()> predicate) {
    WaitCondition c{WaitCondition::Kind::Until};
    c.predicate = std::move(predicate);
    return {std::move(c)};
}
}  // namespace Wait

}  // namespace engine
