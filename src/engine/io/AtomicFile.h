#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct AtomicWriteOptions {
    // Permissions of a new file; a file that is replaced keeps its own.
    mode_t mode = 0644;
    // Write straight into an existing device or FIFO (/dev/null, /dev/stdout) instead of refusing
    // it. Such a target cannot be replaced by a rename, and is never renamed.
    bool allowSpecial = false;
};

// Writes `data` as the new content of `target` so that the file is always either the old or the
// new content, whole: a temporary beside it ("<target>.tmp-<pid>"), every write checked, flushed
// to disk, then renamed over it. A symbolic link at `target` stays a link: its final target is
// written. The temporary is created exclusively and never through a link, so a link planted at
// its path cannot redirect the write. False with `error` ("cannot write X: reason") on failure;
// the old file is then untouched and no temporary is left.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view data, std::string& error,
                         const AtomicWriteOptions& options = {});

// The path the chain of symbolic links at `file` ends at (`file` itself when it is no link; the
// end may not exist yet). Empty, with `error`, for a loop or a chain too long.
std::filesystem::path ResolveLinks(const std::filesystem::path& file, std::string& error);

// The temporary that WriteFileAtomically uses for an already resolved target in this process.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& resolvedTarget);

// Removes the temporaries of `resolvedTarget` left by writers that were killed mid-write: only
// regular files named "<target>.tmp-<pid>" whose process no longer exists. Returns how many.
int RemoveStaleTemporaries(const std::filesystem::path& resolvedTarget);

}  // namespace engine
