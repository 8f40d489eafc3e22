#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace ads {

// Moments as the decimal digits of a signed 64-bit count of 100-nanosecond intervals since
// 1 January 1601 UTC, the form in which the interstitial's time stamp is kept.
class FileTime {
public:
    // 100-ns intervals between 1601-01-01 and 1970-01-01.
    static constexpr int64_t UNIX_EPOCH = 116444736000000000LL;

    static std::string Format(std::chrono::system_clock::time_point t);
    // Empty when the text is not a whole decimal number that fits, or is negative.
    static std::optional<std::chrono::system_clock::time_point> Parse(const std::string& text);
};

}  // namespace ads
