/*
 * Turns each AuditionStart outcome into the message the operator sees, adding the row's file path
 * only when the file is missing or cannot be decoded.
 */
#include "chimeplan/scheduler/audition.h"

namespace chimeplan {

std::string AuditionRefusalText(AuditionStart start, const std::string& path) {
    switch (start) {
        case AuditionStart::kPlaying:
            return {};
        case AuditionStart::kNoFile:
            return "这一行还没有选择音乐文件，无法试听。";
        case AuditionStart::kFileMissing:
            return "找不到这一行的音乐文件，无法试听：\n" + path;
        case AuditionStart::kUndecodable:
            return "这一行的音乐文件不能作为 MP3 播放，无法试听：\n" + path;
        case AuditionStart::kNoPlayLength:
            return "这一行的播放时长（音乐时长乘以播放次数）不到1秒，没有可以试听的声音。";
        case AuditionStart::kBellSounding:
            return "正在播放事件的铃声，试听不会打断它。请在铃声结束后再试听。";
        case AuditionStart::kNoScheduler:
            return "后台的排程服务没有应答，无法试听。";
    }
    // Reached only when start holds a value outside the enumerators, which the switch does not
    // cover; the text is then empty, as for kPlaying.
    return {};
}

}  // namespace chimeplan
