#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

namespace app {

// Range checks pass NaN (every comparison with it is false), so each float option adds this one.
CLI::Validator FiniteNumber();

// A whole number 0 to 2^64 - 1 written in decimal digits only: "-1" or a value past the top is
// refused rather than wrapped round to a different seed.
bool ParseSeed(const std::string& text, uint64_t& seed);

// Flushes standard output and tells whether everything written to it arrived; if not, says so on
// stderr under `program`. A tool whose output is lost has failed, whatever it computed.
bool OutputWritten(const char* program);

}  // namespace app
