/*
 * Converts between system clock moments and tick counts by shifting the epoch: one second after
 * the start of 1970 is written as 116444736010000000.
 */
#include "ads/FileTime.h"

#include <charconv>

namespace ads {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

std::string FileTime::Format(std::chrono::system_clock::time_point t) {
    int64_t ticks = std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count() + UNIX_EPOCH;
    return std::to_string(ticks);
}

std::optional<std::chrono::system_clock::time_point> FileTime::Parse(const std::string& text) {
    int64_t ticks = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // The number must reach the end of the text, so "12x" is refused, as is empty text.
    if (ec != std::errc() || end != text.data() + text.size() || ticks < 0) return std::nullopt;
    // system_clock counts in nanoseconds on this platform; stay within what it can hold.
    using namespace std::chrono;
    Ticks sinceUnix{ticks - UNIX_EPOCH};
    // Half the clock's range is about 146 years around 1970, so "0", meaning 1601, is refused.
    if (sinceUnix > duration_cast<Ticks>(system_clock::duration::max()) / 2 ||
        sinceUnix < duration_cast<Ticks>(system_clock::duration::min()) / 2)
        return std::nullopt;
    return system_clock::time_point(duration_cast<system_clock::duration>(sinceUnix));
}

}  // namespace ads
