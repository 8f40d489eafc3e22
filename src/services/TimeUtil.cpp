/*
 * Formats a duration in seconds as text.
 */
#include "services/TimeUtil.h"

#include <cmath>
#include <cstdio>

namespace services {

std::string TimeUtil::ProcessTime(float time) {
    // NaN and infinity also become 0, because casting them to an integer is undefined.
    long total = time > 0 && std::isfinite(time) ? static_cast<long>(std::floor(time)) : 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld:%02ld", total / 60, total % 60);
    return buffer;
}

}  // namespace services
