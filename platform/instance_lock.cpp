/*
 * Takes an exclusive, non-blocking flock on a lock file in the run directory and keeps the
 * descriptor inside a move-only InstanceLock, whose destructor closes it and so releases the lock.
 * acquire opens or creates the file, retries the flock when it is interrupted, and reports why it
 * was refused.
 */
#include "platform/instance_lock.h"

#include "platform/run_directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

// Opens the lock file, creating it shared with the group whatever the umask. Reading is enough
// for flock, so an account that may not write the file can still take its lock.
int OpenLockFile(const std::string& path) {
    constexpr mode_t kShared = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH;
    // O_EXCL tells a new file from an existing one, so only a file this call created has its mode
    // forced by fchmod, since the umask may have stripped group write from the mode given to open.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kShared);
    if (fd >= 0) {
        ::fchmod(fd, kShared);
        return fd;
    }
    if (errno != EEXIST) return -1;
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd;
}

}  // namespace

std::string InstanceLockPath() {
    return RunPath("\\db\\chimeplan.lock");
}

std::optional<InstanceLock> InstanceLock::acquire(const std::string& path, Refusal* refusal) {
    const int fd = OpenLockFile(path);
    if (fd < 0) {
        if (refusal) *refusal = Refusal::Unavailable;
        return std::nullopt;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // errno is saved before close, which may overwrite it, and put back afterwards so the
        // caller can still read why the lock failed.
        const int error = errno;
        ::close(fd);
        if (refusal)
            *refusal = error == EWOULDBLOCK ? Refusal::HeldElsewhere : Refusal::Unavailable;
        errno = error;
        return std::nullopt;
    }
    return InstanceLock(fd, path);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
