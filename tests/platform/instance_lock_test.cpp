// The one-scheduler-per-run-directory lock between real processes: a second process is refused
// while a first holds it, and gets it as soon as the holder is gone however it ended; a lock file
// left behind blocks nothing.

#include "platform/instance_lock.h"
#include "tests/support/temp_run_directory.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::InstanceLock;

// Whether a lock on `path` can be had in a process of its own (the answer of a forked child).
std::optional<InstanceLock::Refusal> RefusalInAnotherProcess(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        InstanceLock::Refusal refusal{};
        const bool acquired = InstanceLock::acquire(path, &refusal).has_value();
        ::_exit(acquired ? 0 : 10 + static_cast<int>(refusal));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) return std::nullopt;
    return static_cast<InstanceLock::Refusal>(WEXITSTATUS(status) - 10);
}

// A child process that takes the lock and holds it until it is told to end or is killed.
class Holder {
public:
    explicit Holder(const std::string& path) {
        int report[2], hold[2];
        if (::pipe(report) != 0 || ::pipe(hold) != 0) {
            ADD_FAILURE() << "no pipes for the child";
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(report[0]);
            ::close(hold[1]);
            const std::optional<InstanceLock> lock = InstanceLock::acquire(path);
            const char held = lock ? 'y' : 'n';
            [[maybe_unused]] auto w = ::write(report[1], &held, 1);
            char c;
            [[maybe_unused]] auto r = ::read(hold[0], &c, 1);  // until the parent closes its end
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(hold[0]);
        char held = 'n';
        held_ = ::read(report[0], &held, 1) == 1 && held == 'y';
        ::close(report[0]);
        holdFd_ = hold[1];
    }
    ~Holder() { end(); }

    bool held() const { return held_; }

    // Lets the child end by itself, or kills it; returns once it is gone.
    void end(bool kill = false) {
        if (child_ <= 0) return;
        if (kill) ::kill(child_, SIGKILL);
        ::close(holdFd_);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int holdFd_ = -1;
    bool held_ = false;
};

TEST(InstanceLockTest, AnotherProcessIsRefusedWhileTheLockIsHeld) {
    testing_support::TempRunDirectory run;
    const std::string path = platform::InstanceLockPath();
    EXPECT_EQ(fs::path(path), run / "db/chimeplan.lock");

    {
        const std::optional<InstanceLock> lock = InstanceLock::acquire(path);
        ASSERT_TRUE(lock);
        EXPECT_EQ(RefusalInAnotherProcess(path), InstanceLock::Refusal::HeldElsewhere);
        // A second taker in the holder's own process is refused as well.
        InstanceLock::Refusal refusal{};
        EXPECT_FALSE(InstanceLock::acquire(path, &refusal));
        EXPECT_EQ(refusal, InstanceLock::Refusal::HeldElsewhere);
    }
    // Released with the object; the file stays.
    EXPECT_EQ(RefusalInAnotherProcess(path), std::nullopt);
    EXPECT_TRUE(fs::exists(path));
}

TEST(InstanceLockTest, TheNextProcessGetsTheLockOnceTheHolderIsGone) {
    struct Case {
        const char* how;
        bool kill;
    };
    for (const Case& c : {Case{"ends", false}, Case{"is killed", true}}) {
        SCOPED_TRACE(c.how);
        testing_support::TempRunDirectory run;
        const std::string path = platform::InstanceLockPath();
        Holder holder(path);
        ASSERT_TRUE(holder.held());
        EXPECT_FALSE(InstanceLock::acquire(path));

        holder.end(c.kill);
        EXPECT_TRUE(InstanceLock::acquire(path));
    }
}

TEST(InstanceLockTest, ALockFileLeftBehindDoesNotBlock) {
    testing_support::TempRunDirectory run;
    const std::string path = platform::InstanceLockPath();
    run.writeFile("db/chimeplan.lock", "12345\n");
    EXPECT_TRUE(InstanceLock::acquire(path));
    EXPECT_EQ(run.readFile("db/chimeplan.lock"), "12345\n");
}

TEST(InstanceLockTest, ANewLockFileIsSharedWithTheGroup) {
    testing_support::TempRunDirectory run;
    const mode_t old = ::umask(022);
    EXPECT_TRUE(InstanceLock::acquire(platform::InstanceLockPath()));
    ::umask(old);
    EXPECT_EQ(fs::status(run / "db/chimeplan.lock").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write | fs::perms::others_read);
}

TEST(InstanceLockTest, AMissingFolderIsNoHolder) {
    testing_support::TempRunDirectory run;
    InstanceLock::Refusal refusal{};
    EXPECT_FALSE(InstanceLock::acquire((run / "gone/chimeplan.lock").string(), &refusal));
    EXPECT_EQ(refusal, InstanceLock::Refusal::Unavailable);
}

}  // namespace
