#pragma once
// A step of a test run by an account that may read the test's files but not write them: the
// operator outside the data's group. The step runs in a forked child process; when the test runs
// as root (where permission bits bind nothing) the child first becomes the unprivileged account
// nobody, so the refusal is real there too. The files are shared read-only with ShareReadOnly.
//
// The child reports back through a pipe: the step returns the empty text when all went well, or
// what went wrong. The parent can act between the child's steps: the child calls
// waitForParent(), the parent sees paused(), does its part and calls resume().

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class ReaderAccount {
public:
    // Runs `step` in the child. Nothing of the parent's open database connections may be used
    // there: the child opens its own.
    explicit ReaderAccount(std::function<std::string(ReaderAccount&)> step) {
        if (::pipe(toParent_) != 0 || ::pipe(toChild_) != 0 || ::pipe(report_) != 0) {
            ADD_FAILURE() << "no pipes for the child";
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(toParent_[0]);
            ::close(toChild_[1]);
            ::close(report_[0]);
            std::string outcome;
            if (!becomeReader()) {
                outcome = "could not become the unprivileged account";
            } else {
                try {
                    outcome = step(*this);
                } catch (const std::exception& e) {
                    outcome = std::string("exception: ") + e.what();
                }
            }
            if (outcome.empty()) outcome = kPassed;
            [[maybe_unused]] const auto written =
                ::write(report_[1], outcome.data(), outcome.size());
            ::_exit(0);  // no destructor of the parent's objects runs here
        }
        ::close(toParent_[1]);
        ::close(toChild_[0]);
        ::close(report_[1]);
    }

    ~ReaderAccount() {
        if (child_ > 0 && !waited_) result();
        for (int fd : {toParent_[0], toChild_[1], report_[0]})
            if (fd >= 0) ::close(fd);
    }

    ReaderAccount(const ReaderAccount&) = delete;
    ReaderAccount& operator=(const ReaderAccount&) = delete;

    // Child side: tells the parent it has come to a pause and waits until the parent resumes it.
    void waitForParent() {
        char c = 'p';
        [[maybe_unused]] auto w = ::write(toParent_[1], &c, 1);
        [[maybe_unused]] auto r = ::read(toChild_[0], &c, 1);
    }

    // Parent side: waits (up to 30 s) until the child pauses.
    bool paused() {
        pollfd fd{toParent_[0], POLLIN, 0};
        if (::poll(&fd, 1, 30000) != 1) return false;
        char c = 0;
        return ::read(toParent_[0], &c, 1) == 1;
    }
    void resume() {
        char c = 'r';
        [[maybe_unused]] auto w = ::write(toChild_[1], &c, 1);
    }

    // Parent side: waits for the child; the empty text when its step passed, else what failed.
    std::string result() {
        waited_ = true;
        if (child_ <= 0) return "the child was not started";
        ::close(toChild_[1]);  // a child still waiting for the parent goes on
        toChild_[1] = -1;
        std::string outcome;
        char buffer[512];
        for (ssize_t n; (n = ::read(report_[0], buffer, sizeof buffer)) > 0;)
            outcome.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        ::waitpid(child_, &status, 0);
        if (outcome.empty()) return "the child ended without a report";
        return outcome == kPassed ? std::string() : outcome;
    }

    // Makes the files readable and not writable for every account, and the folders (the run
    // directory and those below it that hold the files) readable, searchable and closed to new
    // files. Restore() gives the owner write access back.
    static void ShareReadOnly(const std::filesystem::path& runDirectory,
                              const std::vector<std::filesystem::path>& folders,
                              const std::vector<std::filesystem::path>& files) {
        namespace fs = std::filesystem;
        const auto readOnly =
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        const auto search = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        fs::permissions(runDirectory, readOnly | search | fs::perms::owner_write);
        for (const auto& folder : folders)
            fs::permissions(folder, readOnly | search);
        for (const auto& file : files)
            fs::permissions(file, readOnly);
    }
    static void Restore(const std::vector<std::filesystem::path>& paths) {
        for (const auto& path : paths)
            std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
    }

private:
    static constexpr const char* kPassed = "passed";

    static bool becomeReader() {
        if (::geteuid() != 0) return true;  // the permission bits bind this account already
        constexpr gid_t kNobodyGroup = 65534;
        constexpr uid_t kNobody = 65534;
        return ::setgroups(0, nullptr) == 0 && ::setgid(kNobodyGroup) == 0 &&
               ::setuid(kNobody) == 0 && ::geteuid() == kNobody;
    }

    int toParent_[2] = {-1, -1};
    int toChild_[2] = {-1, -1};
    int report_[2] = {-1, -1};
    pid_t child_ = -1;
    bool waited_ = false;
};

}  // namespace testing_support
