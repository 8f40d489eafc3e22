/*
 * Looks up objects by path for UiRef and Toggle, and prints the message when a reference cannot be
 * resolved.
 */
#include "engine/ui/UiBehaviour.h"

#include <cstdio>

#include "engine/core/World.h"

namespace engine {

GameObject* FindRelative(GameObject& from, std::string_view path) {
    GameObject* at = &from;
    if (!path.empty() && path.front() == '/') at = &from.GetWorld().Root();
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // A leading '/' leaves an empty first name, skipped because `at` is already the root; a
        // doubled '/' is skipped the same way.
        if (head.empty() || head == ".") continue;
        at = head == ".." ? at->Parent() : at->Find(head);
    }
    return at;
}

void ReportUnresolved(const GameObject& owner, const char* field, const char* type, const std::string& path) {
    std::fprintf(stderr, "dotjump: %s: %s: no %s at \"%s\"\n", owner.Path().c_str(), field, type,
                 path.c_str());
}

}  // namespace engine
