#pragma once
// Who may attach to a running scheduler or control it: the account that runs it, root, and the
// members of the group that owns the data (chimeplan in the package). The other end of a local
// socket is known by the kernel's record of its credentials, not by anything it says.

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

// True when the process at the other end of the connected local socket runs as this process's
// account, as root, or as an account of `group`: its own group, a supplementary group it runs
// with, or a group the account database gives it. False when the credentials cannot be read.
bool PeerMayControl(int connectedSocketFd, gid_t group);

// The group that owns a file or folder (for the run directory's db/ folder, the operators'
// group); nothing when it cannot be looked at.
std::optional<gid_t> GroupOf(const std::string& path);

}  // namespace platform
