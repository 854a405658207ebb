#pragma once
// The output side of one playback, shared by the players: opens an output at the first samples,
// opens it again when the format changes, writes in as many calls as the output needs, and tells
// the playback's generations when it sends sound and when that sound is gone. An output that
// fails is not tried again in the same playback.

#include "platform/audio/audio_output.h"
#include "platform/audio/playback_generations.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::audio {

// Audio goes to the output in pieces this long; a stop or a new play() is noticed between two of
// them, so this is how late a stop can be at most (plus the device's own small buffer).
constexpr int kPieceMs = 20;

// The bytes of one piece of audio in a format.
std::size_t PieceBytes(long rate, int channels);

class OutputStream {
public:
    enum class Result {
        kWritten,
        kStopped,  // the playback's generation is no longer the current one
        kFailed,   // no output could be opened, or it stopped taking sound
    };

    // Belongs to the playback of `generation`; makes its outputs with `factory`.
    OutputStream(const AudioOutputFactory& factory, PlaybackGenerations& generations,
                 std::uint64_t generation);
    ~OutputStream();  // cuts what is still open
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Makes sure an output is open for the format: the first call opens one; a format change lets
    // the old one play out and opens another.
    Result prepare(long rate, int channels);

    // Takes an output opened ahead for the format, as if prepare() had opened it. Nothing is taken
    // when an output is open already or the playback has been stopped.
    void adopt(std::unique_ptr<AudioOutput> opened, long rate, int channels);

    // Writes samples in the format of the latest prepare(), unless the playback is stopped
    // meanwhile or the output takes nothing (a device error).
    Result write(const unsigned char* data, std::size_t bytes);

    // Lets the sound play out (cut false) or drops it at once (cut true), and lets go of the
    // output. Nothing happens when no output is open.
    void finish(bool cut);

    // Ends a stopped playback with its last samples (a short ramp to silence) instead of a
    // drop: they are written although the playback is no longer current, and the sound counts as
    // cut from then on. The output is handed over still playing out what it holds, so that
    // nothing waits for it: the caller drains and closes it. None without an open output or with
    // samples of another format: then it is a plain cut.
    std::unique_ptr<AudioOutput> releaseWithTail(long rate, int channels, const unsigned char* data,
                                                 std::size_t bytes);

private:
    const AudioOutputFactory& factory_;
    PlaybackGenerations& generations_;
    std::uint64_t generation_;
    std::unique_ptr<AudioOutput> output_;
    long rate_ = 0;
    int channels_ = 0;
    bool failed_ = false;
};

}  // namespace platform::audio
