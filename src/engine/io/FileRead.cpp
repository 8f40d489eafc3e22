/*
 * Reads a file into memory under a byte cap, through one descriptor that is opened, inspected and
 * then read. Type and size are judged with fstat on that descriptor rather than on the path, so
 * the file checked is the file read even if the path is replaced meanwhile. Each return after a
 * successful open closes the descriptor, and a failure leaves the output empty.
 */
#include "engine/io/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {

namespace {
std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }
}  // namespace

ReadResult ReadFileCapped(const std::filesystem::path& file, size_t maxBytes, std::string& out, bool allowSpecial) {
    out.clear();
    // O_NONBLOCK so that opening a FIFO or a device cannot hang; cleared again once we know what it is.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT) return {ReadStatus::NotFound, "no such file"};
        if (err == EISDIR) return {ReadStatus::NotRegular, "is a folder"};
        return {ReadStatus::Failed, ErrnoText(err)};
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close() may overwrite errno.
        int err = errno;
        ::close(fd);
        return {ReadStatus::Failed, ErrnoText(err)};
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {ReadStatus::NotRegular, "is a folder"};
    }
    bool regular = S_ISREG(st.st_mode);
    if (!regular && !(allowSpecial && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))) {
        ::close(fd);
        return {ReadStatus::NotRegular, "is not a regular file"};
    }
    if (regular && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return {ReadStatus::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes"};
    }
    if (!regular) {
        // A pipe is read as it comes, like a shell would.
        int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal arrived before any data did; the read is simply repeated.
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            out.clear();
            return {ReadStatus::Failed, ErrnoText(err)};
        }
        // Checked again while reading, since a pipe has no size to ask for and a file can grow
        // after fstat. With a cap of 10 and 8 bytes held, 2 more are kept and 3 more are refused.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            out.clear();
            return {ReadStatus::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes"};
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return {ReadStatus::Ok, {}};
}

}  // namespace engine
