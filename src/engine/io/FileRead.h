#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

enum class ReadStatus {
    Ok,
    NotFound,    // nothing at the path
    NotRegular,  // a folder, or a device, FIFO or socket where only a plain file will do
    TooLarge,    // more than the cap: nothing is kept
    Failed,      // could not be opened or read (permission, I/O error)
};

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    // For the user: "is a folder", "Permission denied", "larger than 4194304 bytes", ...
    std::string reason;
    bool Ok() const { return status == ReadStatus::Ok; }
};

// Reads a whole file of at most `maxBytes` into `out`. The open never waits (a FIFO without a
// writer, a device) and a folder is refused at once. With `allowSpecial` a pipe or character
// device is read like a file (a script from a shell pipe), still stopping after `maxBytes`;
// without it only a regular file is read.
ReadResult ReadFileCapped(const std::filesystem::path& file, size_t maxBytes, std::string& out,
                          bool allowSpecial = false);

}  // namespace engine
