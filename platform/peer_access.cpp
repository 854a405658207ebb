/*
 * Decides whether the process at the other end of a local socket may control the scheduler, from
 * the credentials the kernel reports. PeerMayControl checks the cheap facts first (same uid, root,
 * primary group), then the supplementary groups the socket reports, and only then the account
 * database through AccountInGroup.
 */
#include "platform/peer_access.h"

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {
namespace {

// The groups the peer runs with besides its own (empty where the kernel cannot tell).
std::vector<gid_t> PeerGroups(int fd) {
    std::vector<gid_t> groups(64);
    for (;;) {
        socklen_t size = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
        // On ERANGE the kernel sets size to the bytes it needs, so the buffer grows to fit and the
        // call is repeated.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &size) == 0) {
            groups.resize(size / sizeof(gid_t));
            return groups;
        }
        if (errno != ERANGE) return {};
        groups.resize(size / sizeof(gid_t) + 1);
    }
}

// Whether the account database puts the account in `group`, as its primary group or a member.
bool AccountInGroup(uid_t uid, gid_t group) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (entry.pw_gid == group) return true;
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    // When 64 slots are too few, getgrouplist fails and stores the count it needs, so the second
    // call is made with a buffer of that size.
    if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return false;
    }
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

}  // namespace

bool PeerMayControl(int connectedSocketFd, gid_t group) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(connectedSocketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer)
        return false;
    // The same effective uid as this process, or root, is accepted without any group lookup.
    if (peer.uid == ::geteuid() || peer.uid == 0 || peer.gid == group) return true;
    const std::vector<gid_t> groups = PeerGroups(connectedSocketFd);
    if (std::find(groups.begin(), groups.end(), group) != groups.end()) return true;
    return AccountInGroup(peer.uid, group);
}

std::optional<gid_t> GroupOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return info.st_gid;
}

}  // namespace platform
