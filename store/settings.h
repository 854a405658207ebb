#pragma once
// The settings file "\setup\pz.ini" below the run directory and the keys kept in it. Every value
// is read when it is needed and written at once; the file is never held open.

#include <string>
#include <string_view>

namespace store {

struct SettingKey {
    std::string_view section;
    std::string_view key;
};

namespace keys {
inline constexpr SettingKey kActiveSeason{"当前时令", "时令名"};  // the season that plays
inline constexpr SettingKey kCredit{"版权", "名称"};              // credit line of the main window
inline constexpr SettingKey kInitialDirectory{"初始目录", "目录名"};  // where the MP3 chooser opens
inline constexpr SettingKey kEventTime{"自动事件时刻",
                                       "时间"};  // last time shown by the time editor
inline constexpr SettingKey kSeasonList{"时令选择",
                                        "时令列表"};  // the seasons offered, joined by "#"
inline constexpr SettingKey kAudioDriver{"音频输出",
                                         "驱动"};  // sound output driver(s), e.g. "pulse,alsa"
inline constexpr SettingKey kAudioDevice{"音频输出",
                                         "设备"};  // the driver's device; empty: its default
// The playback volume in percent, 0 to 100; missing: 100.
inline constexpr SettingKey kAudioVolume{"音频输出", "音量"};
// How many seconds a stopped playback fades out, 0 to 10; missing: 0 (it stops at once).
inline constexpr SettingKey kAudioFadeSeconds{"音频输出", "淡出秒"};
// "1": every file plays at the same loudness; missing or "0": as it was recorded.
inline constexpr SettingKey kAudioSameLoudness{"音频输出", "响度统一"};
// "0": the list that plays stays as it is at midnight; otherwise it becomes the new date's.
inline constexpr SettingKey kMidnightSwitch{"校历", "零点切换"};
}  // namespace keys

// R + "\setup\pz.ini", as the programs write it.
inline constexpr std::string_view kSettingsFile = "\\setup\\pz.ini";

// The native path of this run directory's settings file.
std::string SettingsFilePath();

// read setting (file, section, key) and write setting (file, section, key, value) over the
// private-profile rules; file is a native path.
std::string ReadSetting(std::string_view file, SettingKey key);
bool WriteSetting(std::string_view file, SettingKey key, std::string_view value);

// The same on this run directory's settings file.
std::string ReadSetting(SettingKey key);
bool WriteSetting(SettingKey key, std::string_view value);

}  // namespace store
