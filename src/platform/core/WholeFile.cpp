/*
 * Reads or writes a file in one go through POSIX descriptors, and tests whether a path can be
 * written. Failure returns false with a reason in `error`; success leaves `error` as it was. Each
 * descriptor opened is closed before its function returns.
 */
#include "platform/core/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace skid {

namespace {

std::string Failure(int code) { return std::strerror(code); }

// Writes all of `bytes` to `fd`; 0 or the errno value.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // A signal came before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write may take fewer bytes than offered: if 60 of 100 go out, the next round offers
        // the last 40.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& error, std::size_t maxBytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Failure(errno);
        return false;
    }
    struct stat info {};
    // Opening a folder read-only succeeds, so it has to be recognised here.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = "it is a folder";
        return false;
    }
    std::string out;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The reason is taken before close, which may change errno.
            error = Failure(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // Checked before appending, so `out` never outgrows the limit; a file of exactly maxBytes
        // passes.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            error = "it is longer than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The caller's string is replaced only after a complete read.
    bytes = std::move(out);
    return true;
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Failure(errno);
        return false;
    }
    int code = WriteAll(fd, bytes);
    // Some write errors show up only at close; an earlier error is kept as the reason.
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0) return true;
    error = Failure(code);
    return false;
}

bool ProbeWritable(const std::filesystem::path& file, std::string& error) {
    struct stat info {};
    const bool existed = ::stat(file.c_str(), &info) == 0;
    if (existed && S_ISDIR(info.st_mode)) {
        error = "it is a folder";
        return false;
    }
    // Not blocking on a pipe that nobody reads yet.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Failure(errno);
        return false;
    }
    // An existing regular file is opened without truncation and gets no bytes, so its content
    // stays. A character device may open and still refuse data, so it gets a real write, as does a
    // new file.
    int code = !existed || S_ISCHR(info.st_mode) ? WriteAll(fd, "\n") : 0;
    if (::close(fd) != 0 && code == 0) code = errno;
    // Removes the file that the probe itself created.
    if (!existed) ::unlink(file.c_str());
    if (code == 0) return true;
    error = Failure(code);
    return false;
}

}  // namespace skid
