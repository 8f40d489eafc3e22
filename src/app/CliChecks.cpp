/*
 * Strict checks for the command-line tools: numbers must be valid to their last character, and
 * output must have really been written before a tool reports success.
 */
#include "app/CliChecks.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace app {

CLI::Validator FiniteNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // `end` shows where strtod stopped: at the start for "abc", before the "x" for "1.5x".
            // Both are refused, as are "nan", "inf" and "1e999", which parse but are not finite.
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return "must be a finite number, not " + text;
            return {};
        },
        "FINITE");
}

bool ParseSeed(const std::string& text, uint64_t& seed) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // The digit test above has refused signs and spaces; from_chars adds the range check, so
    // 18446744073709551616, one past the top, fails.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return ec == std::errc() && p == text.data() + text.size();
}

bool OutputWritten(const char* program) {
    std::cout.flush();
    bool ok = static_cast<bool>(std::cout);
    // C++ streams and C stdio keep separate error states, so both are flushed and checked. A full
    // disk may show up only at the flush.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) ok = false;
    if (!ok) std::fprintf(stderr, "%s: cannot write to standard output\n", program);
    return ok;
}

}  // namespace app
