#include "services/Countdown.h"

#include <sstream>

namespace services {

std::string Countdown::ToString() const {
    // The stream's default locale stands in for the device's number format.
    std::ostringstream out;
    out << "[Countdown: active=" << (mActive ? "True" : "False") << ", initTime=" << mInitTime
        << ", timeLeft=" << mTimeLeft << "]";
    return out.str();
}

}  // namespace services
