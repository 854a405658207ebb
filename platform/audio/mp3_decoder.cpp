#include "platform/audio/mp3_decoder.h"

#include "platform/audio/mp3_player.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform::audio {

namespace {

// Old libmpg123 versions want this once before the first handle; newer ones ignore it.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// A quiet handle: errors are reported through return codes only, never on standard error.
mpg123_handle* NewQuietHandle() {
    InitLibrary();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (handle) mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    return handle;
}

// A whole file in memory, read by libmpg123 through its replaceable reader: the length scan then
// reads every frame header without a system call for each.
struct MemoryFile {
    std::unique_ptr<char[]> bytes;  // not cleared first: that costs as much as a tenth of the scan
    std::size_t size = 0;
    std::size_t position = 0;
};

mpg123_ssize_t ReadMemory(void* handle, void* buffer, std::size_t count) {
    auto* file = static_cast<MemoryFile*>(handle);
    const std::size_t left = file->size - std::min(file->position, file->size);
    const std::size_t n = std::min(count, left);
    if (n > 0) std::memcpy(buffer, file->bytes.get() + file->position, n);
    file->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t SeekMemory(void* handle, off_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<off_t>(file->position);
    } else if (whence == SEEK_END) {
        base = static_cast<off_t>(file->size);
    } else if (whence != SEEK_SET) {
        return -1;
    }
    if (offset < -base) return -1;
    file->position = static_cast<std::size_t>(base + offset);
    return base + offset;
}

// Reads a regular file whole; false when there is none or it cannot be read.
bool ReadWholeFile(const std::string& path, MemoryFile& file) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0;
    if (regular) {
        const auto size = static_cast<std::size_t>(info.st_size);
        file.bytes.reset(new char[size]);
        file.size = 0;
        while (file.size < size) {
            const ssize_t got = ::read(fd, file.bytes.get() + file.size, size - file.size);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // cut short meanwhile, or unreadable: scan what came
            file.size += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    return regular;
}

}  // namespace

Mp3Decoder::Mp3Decoder() : handle_(NewQuietHandle()) {}

Mp3Decoder::~Mp3Decoder() {
    if (handle_) mpg123_delete(handle_);
}

bool Mp3Decoder::open(const std::string& path) {
    close();
    if (!handle_) return false;
    // The file's own channel count and rate, always as signed 16-bit samples. open_fixed also
    // refuses a stream that changes its format half-way (it ends there instead).
    if (mpg123_open_fixed(handle_, path.c_str(), MPG123_MONO | MPG123_STEREO,
                          MPG123_ENC_SIGNED_16) != MPG123_OK) {
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels <= 0 || encoding != MPG123_ENC_SIGNED_16) {
        close();
        return false;
    }
    rate_ = rate;
    channels_ = channels;
    return true;
}

void Mp3Decoder::close() {
    if (handle_) mpg123_close(handle_);  // harmless when nothing is open
    rate_ = 0;
    channels_ = 0;
    formatChanged_ = false;
}

bool Mp3Decoder::takeNewFormat() {
    formatChanged_ = false;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels <= 0 || encoding != MPG123_ENC_SIGNED_16) {
        return false;
    }
    rate_ = rate;
    channels_ = channels;
    return true;
}

void Mp3Decoder::seekPercent(int percent) {
    if (!handle_ || rate_ <= 0) return;
    const off_t frames = mpg123_framelength(handle_);
    if (percent <= 0 || frames <= 0) return;
    mpg123_seek_frame(handle_, frames * percent / 100, SEEK_SET);
}

int Mp3Decoder::percentDone() const {
    if (!handle_ || rate_ <= 0) return 0;
    const off_t frames = mpg123_framelength(handle_);
    const off_t frame = mpg123_tellframe(handle_);
    if (frames <= 0 || frame <= 0) return 0;
    return static_cast<int>(std::min<off_t>(99, frame * 100 / frames));
}

std::size_t Mp3Decoder::read(unsigned char* buffer, std::size_t size) {
    if (!handle_ || rate_ <= 0) return 0;
    // A read may return nothing while the decoder skips a broken frame; a few tries are plenty,
    // and keep a stream that gives nothing at all from spinning.
    for (int attempt = 0; attempt < 64; ++attempt) {
        if (formatChanged_ && !takeNewFormat()) break;
        const std::size_t wanted = size - size % bytesPerFrame();
        if (wanted == 0) return 0;
        std::size_t done = 0;
        const int result = mpg123_read(handle_, buffer, wanted, &done);
        if (result == MPG123_NEW_FORMAT) {
            // What came before the change is still in the old format; the new one applies from
            // the next read on.
            formatChanged_ = true;
            if (done > 0) return done;
            continue;
        }
        if (done > 0) return done;
        if (result != MPG123_OK) break;  // MPG123_DONE or an error: nothing more comes
    }
    close();
    return 0;
}

long long AudioLengthMs(const std::string& path) {
    // Read once, scanned in memory: the scan reads the file a few bytes at a time, which from the
    // file itself costs many times the reading of the whole file.
    MemoryFile file;
    if (!ReadWholeFile(path, file)) return 0;
    mpg123_handle* handle = NewQuietHandle();
    if (!handle) return 0;
    long long ms = 0;
    if (mpg123_replace_reader_handle(handle, ReadMemory, SeekMemory, nullptr) == MPG123_OK &&
        mpg123_open_handle(handle, &file) == MPG123_OK) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        // The scan counts the frames that are really there, so neither a guess from the file
        // size nor the header of a cut-off file decides the length.
        if (mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && rate > 0 &&
            mpg123_scan(handle) == MPG123_OK) {
            const off_t samples = mpg123_length(handle);
            if (samples > 0) ms = static_cast<long long>(samples) * 1000 / rate;
        }
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return ms;
}

int AudioLengthSeconds(const std::string& path) {
    return static_cast<int>(AudioLengthMs(path) / 1000);
}

}  // namespace platform::audio
