/*
 * Drives one playback's pieces. decode() fills piece_ with one kPieceMs piece of 16-bit samples.
 * prepare() opens the output for the decoder's format, and write() shapes the piece with the
 * envelope and sends it. fadeOutForHold() sends a faded copy of the next piece and keeps the piece
 * itself for decode() to give again. finishLeavingTail() ends a stopped playback with the next
 * piece faded out. sounded_ and silent_ record what was sent last, so neither ramp is sent over
 * silence.
 */
#include "platform/audio/shaped_output.h"

namespace platform::audio {

ShapedOutput::ShapedOutput(Mp3Decoder& decoder, const AudioOutputFactory& factory,
                           PlaybackGenerations& generations, std::uint64_t generation,
                           const PlayOptions& options)
    : decoder_(decoder),
      output_(factory, generations, generation),
      envelope_(options),
      cutRamp_(options.cutRampMs > 0) {}

std::size_t ShapedOutput::decode() {
    // pieceSize_ is left as it was, so the next write() sends the very samples that the hold
    // faded.
    if (held_) {
        held_ = false;
        return pieceSize_;
    }
    pieceSize_ = 0;
    // With no format known (rate 0), nothing is read and 0 is returned, as at the end of the file.
    if (decoder_.rate() > 0) {
        // Half the byte count, in 16-bit elements. Example: 3528 bytes for 44100 Hz stereo is 1764
        // samples.
        piece_.resize(PieceBytes(decoder_.rate(), decoder_.channels()) / 2);
        pieceSize_ = decoder_.read(pieceBytes(), piece_.size() * 2);
    }
    return pieceSize_;
}

OutputStream::Result ShapedOutput::prepare() {
    return output_.prepare(decoder_.rate(), decoder_.channels());
}

OutputStream::Result ShapedOutput::write() {
    // The envelope may keep fewer frames when the length ends in this piece; only their bytes are
    // written.
    const std::size_t frames = envelope_.apply(piece_.data(), pieceSize_ / decoder_.bytesPerFrame(),
                                               decoder_.rate(), decoder_.channels());
    const OutputStream::Result result =
        output_.write(pieceBytes(), frames * decoder_.bytesPerFrame());
    // A piece cut down to no frames does not count as sound.
    if (result == OutputStream::Result::kWritten && frames > 0) {
        sounded_ = true;
        silent_ = false;
    }
    return result;
}

void ShapedOutput::fadeOutForHold() {
    // decode() is tested last, so a piece is consumed only when a fall will actually be sent. It
    // returns 0 at the end of the file.
    if (!cutRamp_ || !sounded_ || silent_ || decode() == 0) return;
    held_ = true;
    silent_ = true;
    // The piece itself stays as decoded, for the rise.
    std::vector<std::int16_t> fall(piece_.begin(), piece_.begin() + pieceSize_ / 2);
    const std::size_t frames = envelope_.applyHoldRamp(
        fall.data(), pieceSize_ / decoder_.bytesPerFrame(), decoder_.rate(), decoder_.channels());
    // A stop or a failure meanwhile shows at the playback's next step.
    output_.write(reinterpret_cast<const unsigned char*>(fall.data()),
                  frames * decoder_.bytesPerFrame());
}

void ShapedOutput::finish(OutputStream::Result last) {
    if (std::unique_ptr<AudioOutput> tail = finishLeavingTail(last)) {
        tail->drain();
        tail->close();
    }
}

std::unique_ptr<AudioOutput> ShapedOutput::finishLeavingTail(OutputStream::Result last) {
    // Without a ramp, or when the playback was not stopped, kWritten drains the output and any
    // other result drops it.
    if (last != OutputStream::Result::kStopped || !cutRamp_) {
        output_.finish(last != OutputStream::Result::kWritten);
        return nullptr;
    }
    // The samples that would have come next, falling to silence; after a hold's fall, with nothing
    // sent since, the sound is silent already.
    std::size_t bytes = 0;
    if (!silent_ && decode() > 0) {
        bytes = decoder_.bytesPerFrame() *
                envelope_.applyCutRamp(piece_.data(), pieceSize_ / decoder_.bytesPerFrame(),
                                       decoder_.rate(), decoder_.channels());
    }
    // Even with no tail bytes, an open output is handed over still playing.
    return output_.releaseWithTail(decoder_.rate(), decoder_.channels(), pieceBytes(), bytes);
}

}  // namespace platform::audio
