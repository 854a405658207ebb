/*
 * Finds the settings file below the run directory and passes each read or write of a section and
 * key to the platform's private-profile routines; the overloads without a file resolve the path
 * again on every call.
 */
#include "store/settings.h"

#include "platform/private_profile.h"
#include "platform/run_directory.h"

namespace store {

std::string SettingsFilePath() {
    return platform::RunPath(kSettingsFile);
}

std::string ReadSetting(std::string_view file, SettingKey key) {
    return platform::ReadProfileString(file, key.section, key.key);
}

bool WriteSetting(std::string_view file, SettingKey key, std::string_view value) {
    return platform::WriteProfileString(file, key.section, key.key, value);
}

std::string ReadSetting(SettingKey key) {
    return ReadSetting(SettingsFilePath(), key);
}

bool WriteSetting(SettingKey key, std::string_view value) {
    return WriteSetting(SettingsFilePath(), key, value);
}

}  // namespace store
