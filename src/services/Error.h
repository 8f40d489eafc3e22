#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace services {

// The report of a step that met bad input. Building one shows the error toast, unless asked not to.
// The texts never reach a file or the screen; automation reads them from the world's ErrorLog.
class Error {
public:
    static constexpr const char* TOAST_TEXT = "Sorry, error occurred";

    Error(const std::string& script, const std::string& method, const std::string& message)
        : Error(script, method, message, true) {}
    Error(const std::string& script, const std::string& method, const std::string& message, bool showToast);
};

// The reports of one world since automation last took them, oldest first. Bounded, so that a peer
// that provokes reports in a loop cannot grow it: past the limit the oldest go and are counted.
class ErrorLog {
public:
    static constexpr size_t LIMIT = 512;
    struct Entry {
        std::string script;
        std::string method;
        std::string text;
        bool toast = false;
    };

    // The log of the current world; null outside a world.
    static ErrorLog* Current();

    void Add(Entry e);
    // Hands over every entry and empties the log.
    std::vector<Entry> Take();
    const std::deque<Entry>& Entries() const { return mEntries; }
    size_t Dropped() const { return mDropped; }
    // Every entry ever added, for tests that count reports across dumps.
    size_t Total() const { return mTotal; }

private:
    std::deque<Entry> mEntries;
    size_t mDropped = 0;
    size_t mTotal = 0;
};

}  // namespace services
