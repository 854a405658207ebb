// Who may control a running scheduler, told from the kernel's credentials of the other end of a
// real local socket: this account, and accounts of the data's group by their own group, a group
// they run with or the account database; another account outside the group is refused. The other
// accounts are forked children that become the unprivileged account nobody before they connect,
// which needs root (the tests run as root; elsewhere those cases are skipped).

#include "platform/peer_access.h"
#include "tests/support/temp_run_directory.h"

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNobodyGroup = 65534;  // nobody's own group in the account database
// Groups no account belongs to in the account database.
constexpr gid_t kDataGroup = 54321;
constexpr gid_t kOtherGroup = 54320;

// The account a child becomes: nobody, running with these groups.
struct Account {
    gid_t group;
    std::vector<gid_t> supplementary;
};

// Whether PeerMayControl lets in a child that becomes `account` and then connects to a socket of
// this process; nothing when the child could not become it or connect.
std::optional<bool> MayControl(const Account& account, gid_t dataGroup) {
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // An abstract name: no folder whose permissions the child would need.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "chimeplan-peer-test-" + std::to_string(::getpid());
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 1) != 0) {
        ::close(listener);
        ADD_FAILURE() << "no socket to listen on";
        return std::nullopt;
    }

    const pid_t child = ::fork();
    if (child == 0) {
        ::close(listener);
        if (::setgroups(account.supplementary.size(), account.supplementary.data()) != 0 ||
            ::setgid(account.group) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(socket, reinterpret_cast<sockaddr*>(&address), length) != 0) ::_exit(3);
        char c;
        [[maybe_unused]] auto r = ::read(socket, &c, 1);  // until the parent hangs up
        ::_exit(0);
    }

    std::optional<bool> allowed;
    pollfd waiting{listener, POLLIN, 0};
    if (::poll(&waiting, 1, 10000) == 1) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        allowed = platform::PeerMayControl(connection, dataGroup);
        ::close(connection);
    }
    ::close(listener);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not connect";
    return allowed;
}

TEST(PeerAccessTest, TheSameAccountMayControlWhateverTheGroup) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    EXPECT_TRUE(platform::PeerMayControl(ends[0], kDataGroup));
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(PeerAccessTest, AnotherAccountMayControlOnlyAsAMemberOfTheDataGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can become another account";
    struct Case {
        const char* account;
        Account runsAs;
        gid_t dataGroup;
        bool allowed;
    };
    const Case cases[] = {
        {"outside the group", {kNobodyGroup, {}}, kDataGroup, false},
        {"with another group it runs with", {kNobodyGroup, {kOtherGroup}}, kDataGroup, false},
        {"running as the group", {kDataGroup, {}}, kDataGroup, true},
        {"with the group among those it runs with", {kNobodyGroup, {kDataGroup}}, kDataGroup, true},
        {"in the group by the account database", {kOtherGroup, {}}, kNobodyGroup, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(MayControl(c.runsAs, c.dataGroup), std::optional<bool>(c.allowed));
    }
}

TEST(PeerAccessTest, NotASocketIsNotAllowed) {
    EXPECT_FALSE(platform::PeerMayControl(-1, kDataGroup));
}

TEST(PeerAccessTest, TheGroupOfTheDataFolder) {
    testing_support::TempRunDirectory run;
    const std::string db = (run / "db").string();
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(db.c_str(), static_cast<uid_t>(-1), kDataGroup), 0);
        EXPECT_EQ(platform::GroupOf(db), std::optional<gid_t>(kDataGroup));
    } else {
        EXPECT_EQ(platform::GroupOf(db), std::optional<gid_t>(::getegid()));
    }
    EXPECT_EQ(platform::GroupOf((run / "gone").string()), std::nullopt);
}

}  // namespace
