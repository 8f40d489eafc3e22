#pragma once

#include <string>

namespace services {

class TimeUtil {
public:
    // Whole seconds as "M:SS": 75.9 gives "1:15", 3725 gives "62:05". Negative times read as 0.
    static std::string ProcessTime(float time);
};

}  // namespace services
