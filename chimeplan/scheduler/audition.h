#pragma once
// Audition: the operator listens to a row of the editor's list before it rings. The row's file
// plays for its play length with the sound settings, as its event would, but outside the
// schedule: it writes no play-log row and touches nothing the passes keep. An event that plays
// takes the output over; a bell that sounds is not cut by an audition.

#include <string>

namespace chimeplan {

// What became of the operator's wish to audition a row.
enum class AuditionStart {
    kPlaying,
    kNoFile,        // the row names no file
    kFileMissing,   // there is no file at the row's path
    kUndecodable,   // the file gives no sound as MP3
    kNoPlayLength,  // its play length (音乐时长 times 播放次数) is no second at all
    kBellSounding,  // an event's bell sounds now
    kNoScheduler,   // the scheduler a window is attached to does not answer
};

// What the operator is told when an audition does not start, naming the row's file where it
// matters; empty for kPlaying.
std::string AuditionRefusalText(AuditionStart start, const std::string& path);

}  // namespace chimeplan
