#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;
class World;

// What a suspended routine waits for before the scheduler resumes it.
struct WaitCondition {
    enum class Kind { NextFrame, GameTime, RealTime, Until, Child };
    Kind kind = Kind::NextFrame;
    double seconds = 0;               // GameTime / RealTime: how long, from the moment of suspension
    double until = 0;                 // GameTime / RealTime: resume once the clock reaches this
    std::function<bool()> predicate;  // Until
};

class Routine;

namespace detail {
struct RoutineState;
}

// A running routine as seen from outside: it can be asked whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : mState(std::move(s)) {}
    bool IsRunning() const;
    std::shared_ptr<detail::RoutineState> Lock() const { return mState.lock(); }

private:
    std::weak_ptr<detail::RoutineState> mState;
};

// The coroutine type of the timed routines: a function returning Routine that uses co_await Wait::….
class Routine {
public:
    struct promise_type {
        WaitCondition wait;
        detail::RoutineState* state = nullptr;  // set when started; the state owns the frame
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Gives the coroutine frame to the scheduler.
    Handle Release() {
        Handle h = mHandle;
        mHandle = nullptr;
        return h;
    }

    // Awaiting a routine inside another runs it as a child on the same component and waits for its end.
    struct ChildAwaiter {
        Routine& child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() & { return ChildAwaiter{*this}; }
    ChildAwaiter operator co_await() && { return ChildAwaiter{*this}; }

private:
    Handle mHandle = nullptr;
};

namespace detail {
struct RoutineState {
    Routine::Handle handle = nullptr;
    Component* owner = nullptr;
    uint64_t suspendedFrame = 0;
    bool running = false;         // inside resume() right now
    bool stopRequested = false;   // stop once it next suspends
    bool finished = false;
    std::weak_ptr<RoutineState> waitingParent;  // a routine awaiting this one as a child
    ~RoutineState();
};

// Awaiter that stores a condition in the awaiting routine's promise.
struct ConditionAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(condition); }
    void await_resume() const noexcept {}
};
}  // namespace detail

namespace Wait {
// Resume once `seconds` of game time have passed (at the earliest on the next frame).
detail::ConditionAwaiter Seconds(double seconds);
// Resume once `seconds` of real time have passed, unaffected by the game clock's scale.
detail::ConditionAwaiter RealSeconds(double seconds);
// Resume on the next frame, after its updates.
detail::ConditionAwaiter NextFrame();
// Resume on the first later frame where the predicate holds.
detail::ConditionAwaiter Until(std::function<bool()> predicate);
}  // namespace Wait

}  // namespace engine
