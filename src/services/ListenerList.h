#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace services {

// The listeners of one application event. A listener is identified by its object and its operation
// (any stable pointer per operation serves, e.g. the address of a static tag). The list is
// replaced as a whole on every change, so a raise works on the list as it was when it began.
template <class... Args>
class ListenerList {
public:
    struct Listener {
        const void* object;
        const void* operation;
        std::function<void(Args...)> call;
    };
    using List = std::vector<Listener>;

    ListenerList() : mList(std::make_shared<const List>()) {}

    void Add(const void* object, const void* operation, std::function<void(Args...)> call) {
        Replace([&](List& l) { l.push_back({object, operation, std::move(call)}); });
    }

    // Takes away the most recent registration of that listener; nothing if it has none.
    void Remove(const void* object, const void* operation) {
        Replace([&](List& l) {
            for (auto it = l.rbegin(); it != l.rend(); ++it)
                if (it->object == object && it->operation == operation) {
                    l.erase(std::next(it).base());
                    return;
                }
        });
    }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = mList.load();
        for (const auto& l : *snapshot) l.call(args...);
    }

    size_t Count() const { return mList.load()->size(); }

private:
    template <class F>
    void Replace(F&& change) {
        std::shared_ptr<const List> before = mList.load();
        for (;;) {
            auto after = std::make_shared<List>(*before);
            change(*after);
            std::shared_ptr<const List> next = std::move(after);
            if (mList.compare_exchange_weak(before, next)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> mList;
};

}  // namespace services
