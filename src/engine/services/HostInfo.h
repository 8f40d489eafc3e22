#pragma once

#include <filesystem>
#include <string>

#include "engine/services/Services.h"

namespace engine {

// The device as this desktop reports it: the model from the firmware's product name (else the
// machine's architecture), "Desktop" as the kind, and the kernel with the distribution's name as the
// operating system. Values are cut to MAX_LENGTH bytes and lose control characters, since they
// travel in the feedback form.
SystemInfo ReadHostSystemInfo(const std::filesystem::path& root = "/");

// The PRETTY_NAME (else NAME) of an os-release file's text, unquoted; empty if it has none.
std::string OsReleaseName(const std::string& text);

inline constexpr size_t HOST_INFO_MAX_LENGTH = 120;

}  // namespace engine
