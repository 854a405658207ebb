#pragma once
// The way the players send a decoded file to the output: piece by piece, shaped by the playback's
// envelope, into one output stream, ending with the envelope's ramp to silence when the playback is
// cut. A hold (the clip player's pause) falls to silence the same way and rises again from the
// very samples it faded, so that no sample is skipped.

#include "platform/audio/audio_output.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/audio/output_stream.h"
#include "platform/audio/playback_envelope.h"
#include "platform/audio/playback_generations.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {

class ShapedOutput {
public:
    // Reads from `decoder` (which the caller opens and may open again for another round); the
    // output stream belongs to the playback of `generation`.
    ShapedOutput(Mp3Decoder& decoder, const AudioOutputFactory& factory,
                 PlaybackGenerations& generations, std::uint64_t generation,
                 const PlayOptions& options);

    // Decodes the next piece of audio, or takes back the one a hold faded out; returns its bytes,
    // 0 at the end of the file.
    std::size_t decode();

    // Takes an output opened ahead for the format (see OutputStream::adopt).
    void adopt(std::unique_ptr<AudioOutput> opened, long rate, int channels) {
        output_.adopt(std::move(opened), rate, channels);
    }

    // Makes sure an output is open for the decoder's format (see OutputStream::prepare).
    OutputStream::Result prepare();

    // Sends the decoded piece, shaped by the envelope, which may end the playback within it.
    OutputStream::Result write();

    // True once the play length has been reached: nothing more is to be sent.
    bool ended() const { return envelope_.ended(); }

    // Before a hold: lets the sound fall to silence over the cut ramp, made of the samples that
    // come next; decode() gives them again when the playback goes on, and they rise back in.
    // Without a cut ramp, or before any sound, nothing is sent: the sound stops where it is.
    void fadeOutForHold();

    // Ends the output after the last result of prepare() or write(): played out after kWritten;
    // after kStopped, with the samples that would have come next falling to silence over the cut
    // ramp (none when the options have no ramp, or a hold's fall was the last sound sent); dropped
    // after kFailed.
    void finish(OutputStream::Result last);

    // The same, but a ramped cut's output is handed over still playing out what it holds (see
    // OutputStream::releaseWithTail); none when nothing is left to play out.
    std::unique_ptr<AudioOutput> finishLeavingTail(OutputStream::Result last);

private:
    unsigned char* pieceBytes() { return reinterpret_cast<unsigned char*>(piece_.data()); }

    Mp3Decoder& decoder_;
    OutputStream output_;
    PlaybackEnvelope envelope_;
    bool cutRamp_;
    std::vector<std::int16_t> piece_;  // whole samples, read and written as bytes
    std::size_t pieceSize_ = 0;        // the bytes of piece_ decoded
    bool held_ = false;                // piece_ was faded out for a hold and is still to be sent
    bool sounded_ = false;             // some sound went to the output
    bool silent_ = false;              // the last sound sent was a hold's fall to silence
};

}  // namespace platform::audio
