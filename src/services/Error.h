#pragma once

#include <string>

namespace services {

// The report of a step that met bad input. Building one is its whole effect: the error toast, unless
// asked not to. The texts are neither stored, shown nor logged.
class Error {
public:
    static constexpr const char* TOAST_TEXT = "Sorry, error occurred";

    Error(const std::string& script, const std::string& method, const std::string& message)
        : Error(script, method, message, true) {}
    Error(const std::string& script, const std::string& method, const std::string& message, bool showToast);
};

}  // namespace services
