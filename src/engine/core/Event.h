#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners called in the order they were added. A listener may add or remove listeners
// (itself included) while the event runs: one added during Invoke waits for the next Invoke, one
// removed during Invoke is not called any more.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    Event() = default;
    // A copy would share the listener entries with the original; nothing needs one.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) = default;
    Event& operator=(Event&&) = default;

    // Returns an id for RemoveListener; 0 (never a valid id) for an empty function.
    ListenerId AddListener(Listener listener) {
        if (!listener) return 0;
        auto entry = std::make_shared<Entry>();
        entry->id = ++mNextId;
        entry->listener = std::move(listener);
        mListeners.push_back(std::move(entry));
        return mNextId;
    }

    bool RemoveListener(ListenerId id) {
        for (size_t i = 0; i < mListeners.size(); ++i) {
            if (mListeners[i]->id != id) continue;
            mListeners[i]->removed = true;
            mListeners.erase(mListeners.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        return false;
    }

    void RemoveAllListeners() {
        for (auto& e : mListeners) e->removed = true;
        mListeners.clear();
    }

    size_t ListenerCount() const { return mListeners.size(); }

    void Invoke(Args... args) const {
        if (mListeners.empty()) return;
        // The entries are shared with the snapshot, so a removal during the call is seen here.
        std::vector<std::shared_ptr<Entry>> snapshot = mListeners;
        for (const auto& e : snapshot)
            if (!e->removed) e->listener(args...);
    }

private:
    struct Entry {
        ListenerId id = 0;
        Listener listener;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> mListeners;
    ListenerId mNextId = 0;
};

}  // namespace engine
