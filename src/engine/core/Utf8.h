#pragma once

#include <string>
#include <string_view>

namespace engine {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, one per maximal bad subpart, as the
// Unicode standard recommends. Texts from outside are repaired where they enter, so nothing
// further in (the dump, the preference file, the renderer) meets a broken byte.
std::string RepairUtf8(std::string_view text);

}  // namespace engine
