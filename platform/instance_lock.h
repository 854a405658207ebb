#pragma once
// One scheduler per run directory: an exclusive lock on a file in the run directory's db/ folder,
// held for the life of the object. The lock belongs to the open file, not to the file's presence:
// the kernel lets go of it when the process ends, however it ends, so a lock file left behind by
// a crash never blocks the next start.

#include <optional>
#include <string>

namespace platform {

// The lock file of the run directory: db/chimeplan.lock.
std::string InstanceLockPath();

class InstanceLock {
public:
    enum class Refusal {
        HeldElsewhere,  // another process holds the lock
        Unavailable,    // the lock file cannot be opened or created (errno tells why)
    };

    // Takes the lock on `path` without waiting, creating the file (rw-rw-r--, for the operators'
    // group) if there is none. Nothing when it cannot be had; `refusal` then says why.
    static std::optional<InstanceLock> acquire(const std::string& path, Refusal* refusal = nullptr);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Lets go of the lock; the file stays.
    ~InstanceLock();

    const std::string& path() const { return path_; }

private:
    InstanceLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    int fd_ = -1;
    std::string path_;
};

}  // namespace platform
