/*
 * Checks that settings live in setup/pz.ini under the test's run directory, that a missing file or
 * an unwritten key reads as an empty string, and that written values, Chinese text included, read
 * back through the default path or an explicit one.
 */
#include "store/settings.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(Settings, LiveInTheRunDirectorysSettingsFile) {
    testing_support::TempRunDirectory run;
    EXPECT_EQ(std::filesystem::path(store::SettingsFilePath()), run / "setup/pz.ini");

    EXPECT_EQ(store::ReadSetting(store::keys::kActiveSeason), "");  // no file yet
    ASSERT_TRUE(store::WriteSetting(store::keys::kActiveSeason, "冬令"));
    ASSERT_TRUE(store::WriteSetting(store::keys::kEventTime, "08:00:00"));

    EXPECT_EQ(store::ReadSetting(store::keys::kActiveSeason), "冬令");
    EXPECT_EQ(store::ReadSetting(store::SettingsFilePath(), store::keys::kEventTime), "08:00:00");
    EXPECT_EQ(store::ReadSetting(store::keys::kCredit), "");
    EXPECT_TRUE(std::filesystem::exists(run / "setup/pz.ini"));
}

}  // namespace
