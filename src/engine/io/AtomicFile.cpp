#include "engine/io/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// As the kernel's own limit on links followed in one path lookup.
constexpr int MAX_LINK_HOPS = 40;

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

bool WriteAll(int fd, std::string_view data, int& err) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteSpecial(const std::filesystem::path& file, std::string_view data, std::string& error) {
    // Without a reader a FIFO would block the open for ever; non-blocking it fails with ENXIO instead.
    int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        error = "cannot write " + file.string() + ": " + (err == ENXIO ? "nothing reads from it" : ErrnoText(err));
        return false;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int err = 0;
    bool ok = WriteAll(fd, data, err);
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) error = "cannot write " + file.string() + ": " + ErrnoText(err);
    return ok;
}

}  // namespace

std::filesystem::path ResolveLinks(const std::filesystem::path& file, std::string& error) {
    std::filesystem::path p = file;
    for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
        struct stat st{};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0) {
            error = "cannot read the link " + p.string() + ": " + ErrnoText(errno);
            return {};
        }
        if (static_cast<size_t>(n) >= buf.size()) {
            error = "the link " + p.string() + " changed while it was read";
            return {};
        }
        std::filesystem::path next(std::string(buf.data(), static_cast<size_t>(n)));
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    error = "too many links from " + file.string();
    return {};
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& resolvedTarget) {
    return resolvedTarget.string() + ".tmp-" + std::to_string(::getpid());
}

int RemoveStaleTemporaries(const std::filesystem::path& resolvedTarget) {
    std::filesystem::path dir = resolvedTarget.parent_path();
    const std::string prefix = resolvedTarget.filename().string() + ".tmp-";
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t pid = static_cast<pid_t>(std::stol(digits));
        // A live process (ours, or one that got a dead writer's number) may be writing it: leave it.
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        stale.push_back(name);
    }
    ::closedir(d);
    int removed = 0;
    for (const std::string& name : stale) {
        std::filesystem::path p = dir / name;
        struct stat st{};
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(p.c_str()) == 0) ++removed;
    }
    return removed;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view data, std::string& error,
                         const AtomicWriteOptions& options) {
    std::string linkError;
    std::filesystem::path file = ResolveLinks(target, linkError);
    if (file.empty()) {
        error = "cannot write " + target.string() + ": " + linkError;
        return false;
    }
    mode_t mode = options.mode;
    struct stat st{};
    if (::stat(file.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "cannot write " + target.string() + ": it is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            if (options.allowSpecial) return WriteSpecial(file, data, error);
            error = "cannot write " + target.string() + ": it is not a regular file, so it is left as it is";
            return false;
        }
        mode = st.st_mode & 07777;
    }

    const std::filesystem::path tmp = TemporaryPathFor(file);
    auto fail = [&](const char* step, int err, bool created) {
        error = "cannot write " + target.string() + ": " + step + " " + tmp.string() + ": " + ErrnoText(err);
        if (created) ::unlink(tmp.c_str());
        return false;
    };
    // O_EXCL with O_NOFOLLOW: whatever is already at that path, a link above all, is never written through.
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST || attempt > 0) break;
        // A plain file left by an earlier writer with our process number is ours to remove; anything else is not.
        struct stat old{};
        if (::lstat(tmp.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
            error = "cannot write " + target.string() + ": " + tmp.string() +
                    " exists and is not a plain file (a link?); refusing to write through it";
            return false;
        }
        ::unlink(tmp.c_str());
    }
    if (fd < 0) return fail("cannot create", errno, false);
    // The umask may have narrowed the mode of a file that is replaced.
    if (::fchmod(fd, mode) != 0) {
        int err = errno;
        ::close(fd);
        return fail("cannot set the permissions of", err, true);
    }
    int err = 0;
    if (!WriteAll(fd, data, err)) {
        ::close(fd);
        return fail("cannot write", err, true);
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave it empty.
    if (::fsync(fd) != 0) {
        err = errno;
        ::close(fd);
        return fail("cannot flush", err, true);
    }
    if (::close(fd) != 0) return fail("cannot close", errno, true);
    if (::rename(tmp.c_str(), file.c_str()) != 0) return fail("cannot rename", errno, true);

    // Make the rename itself durable. The new file is in place by now, so a failure here is only a warning.
    std::filesystem::path dir = file.parent_path();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0)
        std::fprintf(stderr, "dotjump: warning: could not flush folder %s: %s\n", dir.c_str(), ErrnoText(errno).c_str());
    if (dfd >= 0) ::close(dfd);
    return true;
}

}  // namespace engine
