#pragma once
// An account outside the data's group, for the tests of a refused write: the run directory stays
// readable, the locked files and folders lose their write permission, and while an Outsider lives
// the test runs as an account the permissions apply to. Root may write anything, so a test run by
// root becomes "nobody" for that time (kept in the saved ids, so that it can come back); another
// account owns the files and is refused by the missing write bits alone.

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace plugin_testing {

// Removes the write permission of each path (and makes `runDirectory` readable by others) for
// as long as it lives.
class WritesLocked {
public:
    WritesLocked(const std::filesystem::path& runDirectory,
                 std::vector<std::filesystem::path> locked) {
        keep(runDirectory);
        std::filesystem::permissions(runDirectory, std::filesystem::perms::owner_all |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::group_exec |
                                                       std::filesystem::perms::others_read |
                                                       std::filesystem::perms::others_exec);
        for (const auto& path : locked) {
            keep(path);
            std::filesystem::permissions(path,
                                         std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        }
    }
    ~WritesLocked() {
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            std::error_code ec;
            std::filesystem::permissions(it->first, it->second, ec);
        }
    }
    WritesLocked(const WritesLocked&) = delete;
    WritesLocked& operator=(const WritesLocked&) = delete;

private:
    void keep(const std::filesystem::path& path) {
        kept_.emplace_back(path, std::filesystem::status(path).permissions());
    }
    std::vector<std::pair<std::filesystem::path, std::filesystem::perms>> kept_;
};

// Runs the test as an account without the right to write locked files, for its lifetime.
class Outsider {
public:
    Outsider() {
        if (::geteuid() != 0) return;
        const int count = ::getgroups(0, nullptr);
        groups_.resize(static_cast<std::size_t>(count > 0 ? count : 0));
        if (count > 0) ::getgroups(count, groups_.data());
        constexpr id_t kNobody = 65534;
        root_ = ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, 0) == 0 &&
                ::setresuid(kNobody, kNobody, 0) == 0;
        EXPECT_TRUE(root_) << "cannot act as an account outside the data's group";
    }
    ~Outsider() {
        if (!root_) return;
        const bool back = ::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0 &&
                          ::setgroups(groups_.size(), groups_.data()) == 0;
        EXPECT_TRUE(back) << "cannot become root again";
    }
    Outsider(const Outsider&) = delete;
    Outsider& operator=(const Outsider&) = delete;

private:
    bool root_ = false;
    std::vector<gid_t> groups_;
};

}  // namespace plugin_testing
