/*
 * Keeps one playback's output open across its pieces and reports each step as a Result. prepare()
 * or adopt() opens the output and notes the generation as sounding. write() loops until the output
 * has taken every byte, checking the generation before each call. finish() or releaseWithTail()
 * ends the sound and clears that note, which is what PlaybackGenerations::waitForCut() waits on.
 * Once set, failed_ makes prepare() and write() return kFailed for the rest of the playback.
 */
#include "platform/audio/output_stream.h"

namespace platform::audio {

// Two bytes per sample. Example: 44100 Hz stereo gives 44100 * 20 / 1000 = 882 frames, so 882 * 2
// * 2 = 3528 bytes.
std::size_t PieceBytes(long rate, int channels) {
    return static_cast<std::size_t>(rate) * kPieceMs / 1000 * static_cast<std::size_t>(channels) *
           2;
}

OutputStream::OutputStream(const AudioOutputFactory& factory, PlaybackGenerations& generations,
                           std::uint64_t generation)
    : factory_(factory), generations_(generations), generation_(generation) {}

OutputStream::~OutputStream() {
    finish(true);
}

OutputStream::Result OutputStream::prepare(long rate, int channels) {
    if (failed_) return Result::kFailed;
    if (output_ && rate == rate_ && channels == channels_) return Result::kWritten;
    // Draining the old output before the new one opens also clears the sounding note.
    finish(false);
    // A stop or a newer play() that came first means no output is opened at all.
    if (!generations_.startSounding(generation_)) return Result::kStopped;
    output_ = factory_ ? factory_() : nullptr;
    if (!output_ || !output_->open(rate, channels)) {
        output_.reset();  // no device: silence
        // Undoes the startSounding() above, so a waiting stop is not held up by an output that
        // never sounded.
        generations_.endSounding();
        failed_ = true;
        return Result::kFailed;
    }
    rate_ = rate;
    channels_ = channels;
    return Result::kWritten;
}

void OutputStream::adopt(std::unique_ptr<AudioOutput> opened, long rate, int channels) {
    // If any check fails, `opened` is not kept and is destroyed when the parameter goes out of
    // scope.
    if (output_ || failed_ || !opened || !generations_.startSounding(generation_)) return;
    output_ = std::move(opened);
    rate_ = rate;
    channels_ = channels;
}

OutputStream::Result OutputStream::write(const unsigned char* data, std::size_t bytes) {
    if (failed_ || !output_) return Result::kFailed;
    while (bytes > 0) {
        // The generation is checked again before every call, so a stop is noticed even while an
        // output takes a piece in parts.
        if (!generations_.isCurrent(generation_)) return Result::kStopped;
        const std::size_t taken = output_->write(data, bytes);
        // A count larger than asked for is also treated as a failure, so `data` never moves past
        // the buffer.
        if (taken == 0 || taken > bytes) {
            failed_ = true;
            return Result::kFailed;
        }
        data += taken;
        bytes -= taken;
    }
    return Result::kWritten;
}

void OutputStream::finish(bool cut) {
    if (!output_) return;
    if (cut) {
        output_->drop();
    } else {
        output_->drain();
    }
    // After drain or drop the sound is gone, so a waiting stop is released before close() runs.
    generations_.endSounding();
    output_->close();
    output_.reset();
}

std::unique_ptr<AudioOutput> OutputStream::releaseWithTail(long rate, int channels,
                                                           const unsigned char* data,
                                                           std::size_t bytes) {
    if (!output_ || failed_ || (bytes > 0 && (rate != rate_ || channels != channels_))) {
        finish(true);
        return nullptr;
    }
    while (bytes > 0) {
        const std::size_t taken = output_->write(data, bytes);
        // A failure here only ends the tail. The output is still handed over.
        if (taken == 0 || taken > bytes) break;
        data += taken;
        bytes -= taken;
    }
    // The stop need not wait while the device plays out its buffer: what is left ends softly.
    generations_.endSounding();
    // Moving from output_ leaves it empty, so the destructor's finish(true) does nothing
    // afterwards.
    return std::move(output_);
}

}  // namespace platform::audio
