#include "platform/private_profile.h"

#include "platform/gbk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {
namespace {

// ---------------------------------------------------------------------------------------------
// Texts

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The callers' file, section and key lose their leading characters 1 to 32 (controls and the
// space); section and key also lose the blanks at their end, as names in the file do.
std::string_view SkipLeadingControls(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) >= 1 &&
           static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    return text;
}

std::string_view CallerName(std::string_view name) {
    return TrimBlanks(SkipLeadingControls(name));
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

// GBK: a byte 0x81..0xFE followed by 0x40..0x7E or 0x80..0xFE is one double-byte character;
// every other byte stands alone. Trail bytes overlap ASCII ('@' to '~', ']' among them), so the
// bytes of a line are walked character by character wherever such a byte matters.
std::size_t GbkCharLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x81 || lead > 0xFE || at + 1 >= text.size()) return 1;
    const auto trail = static_cast<unsigned char>(text[at + 1]);
    return (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) ? 2 : 1;
}

// Position of the first character c (an ASCII byte) at or after `from`, or npos.
std::size_t FindGbkChar(std::string_view text, std::size_t from, char c) {
    for (std::size_t i = from; i < text.size(); i += GbkCharLength(text, i))
        if (text[i] == c) return i;
    return std::string_view::npos;
}

// The longest leading part of the text that has at most `limit` bytes and ends on a character
// boundary.
std::string_view GbkPrefix(std::string_view text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + GbkCharLength(text, end);
        if (next > limit) break;
        end = next;
    }
    return text.substr(0, end);
}

// A name from the file (GBK) against a name from the caller (UTF-8), ignoring ASCII case.
// Decoding only when needed keeps a large file fast: ASCII is the same in both encodings, a
// non-ASCII GBK byte never decodes to ASCII, and decoding never makes a name shorter.
bool SameName(std::string_view fileName, std::string_view wanted) {
    if (fileName.size() > wanted.size()) return false;
    const bool fileAscii = IsAscii(fileName);
    if (fileAscii != IsAscii(wanted)) return false;
    if (fileAscii) return EqualAsciiNoCase(fileName, wanted);
    return EqualAsciiNoCase(GbkToUtf8(fileName), wanted);
}

// ---------------------------------------------------------------------------------------------
// Lines

struct Line {
    std::size_t begin = 0;    // offset of the first byte in the file
    std::string_view text;    // without the line ending
    std::string_view ending;  // "\r\n", "\n" or empty for a last line without one
    std::size_t end() const { return begin + text.size() + ending.size(); }
};

class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

    bool next(Line& line) {
        if (pos_ >= bytes_.size()) return false;
        line.begin = pos_;
        const auto* start = bytes_.data() + pos_;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', bytes_.size() - pos_));
        std::size_t length = lf ? static_cast<std::size_t>(lf - start) : bytes_.size() - pos_;
        std::size_t endingLength = lf ? 1 : 0;
        if (lf && length > 0 && start[length - 1] == '\r') {
            --length;
            ++endingLength;
        }
        line.text = std::string_view(start, length);
        line.ending = std::string_view(start + length, endingLength);
        pos_ = line.end();
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

enum class LineKind { kOther, kSection, kKey };

struct ParsedLine {
    LineKind kind = LineKind::kOther;
    std::string_view name;   // section or key name, blanks trimmed
    std::string_view value;  // for a key: everything after the first '='
};

ParsedLine ParseLine(std::string_view text) {
    ParsedLine parsed;
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    if (first == text.size() || text[first] == ';') return parsed;
    if (text[first] == '[') {
        // The name runs to the first ']' or to the end of the line; the rest is ignored.
        const std::size_t close = FindGbkChar(text, first + 1, ']');
        const std::size_t stop = close == std::string_view::npos ? text.size() : close;
        parsed.kind = LineKind::kSection;
        parsed.name = TrimBlanks(text.substr(first + 1, stop - first - 1));
        return parsed;
    }
    // '=' is below every GBK trail byte, so a plain search finds the real one.
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return parsed;
    parsed.kind = LineKind::kKey;
    parsed.name = TrimBlanks(text.substr(0, eq));
    parsed.value = text.substr(eq + 1);
    return parsed;
}

// Where a section and a key are in the file. Only the first section of that name counts.
struct Location {
    bool sectionFound = false;
    Line lastOfSection;  // the section line or, once there is one, its last key line
    bool keyFound = false;
    Line keyLine;
    std::string_view keyName;
    std::string_view rawValue;
};

Location Locate(std::string_view bytes, std::string_view section, std::string_view key) {
    Location where;
    bool inSection = false;
    LineReader reader(bytes);
    Line line;
    while (reader.next(line)) {
        const ParsedLine parsed = ParseLine(line.text);
        if (parsed.kind == LineKind::kSection) {
            if (inSection) break;  // the end of the first section of that name
            if (SameName(parsed.name, section)) {
                inSection = true;
                where.sectionFound = true;
                where.lastOfSection = line;
            }
        } else if (parsed.kind == LineKind::kKey && inSection) {
            where.lastOfSection = line;
            if (SameName(parsed.name, key)) {
                where.keyFound = true;
                where.keyLine = line;
                where.keyName = parsed.name;
                where.rawValue = parsed.value;
                break;
            }
        }
    }
    return where;
}

// The value as the file holds it made into the value the caller gets: blanks and one pair of
// outer quotes removed, cut to the limit on a character boundary.
std::string_view CleanValue(std::string_view raw) {
    std::string_view value = TrimBlanks(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return GbkPrefix(value, kProfileValueLimit);
}

// ---------------------------------------------------------------------------------------------
// Files

enum class ReadResult { kRead, kMissing, kFailed };

ReadResult ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::kFailed;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) bytes.resize(bytes.size() + 65536);  // the file grew
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ReadResult::kFailed;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return ReadResult::kRead;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Replaces the file's contents at once: the new text goes to a temporary file in the same
// folder, which is then renamed over the old one. Readers see either the old or the new file,
// and a crash leaves at most a stray temporary file. The old file's permission bits are kept; a
// new file gets the ordinary ones (0666 less the umask).
bool ReplaceFile(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // Through a symbolic link the link stays and the file it points to is replaced.
    if (fs::is_symlink(target, ec)) {
        target = fs::canonical(target, ec);
        if (ec) return false;
    }
    struct stat original {};
    const bool existed = ::stat(target.c_str(), &original) == 0;

    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = (folder / ("." + target.filename().string() + ".tmp" +
                               std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                        .string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = true;
    if (existed) {
        ok = ::fchmod(fd, original.st_mode & 07777) == 0;
        // Keep the owner too when allowed to (a service running as root editing a user's
        // file); when not allowed, the file becomes ours, as any rewrite by us would make it.
        if (ok && (original.st_uid != ::geteuid() || original.st_gid != ::getegid())) {
            const int ignored = ::fchown(fd, original.st_uid, original.st_gid);
            static_cast<void>(ignored);
        }
    }
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// The caller's file path, or nullopt when nothing is left of it.
std::optional<std::string> CallerPath(std::string_view file) {
    file = SkipLeadingControls(file);
    if (file.empty() || file.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(file);
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Names the file could not give back: a section line ends at the first ']', a key line at the
// first '=', and a line that starts with '[' or ';' is a section or a comment, never a key.
bool IsUnreadableSection(std::string_view section) {
    return section.find(']') != std::string_view::npos;
}

bool IsUnreadableKey(std::string_view key) {
    return key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';';
}

}  // namespace

std::string ReadProfileString(std::string_view file, std::string_view section,
                              std::string_view key) {
    const auto path = CallerPath(file);
    section = CallerName(section);
    key = CallerName(key);
    if (!path || section.empty() || key.empty()) return {};

    std::string bytes;
    if (ReadWholeFile(*path, bytes) != ReadResult::kRead) return {};
    const Location where = Locate(bytes, section, key);
    if (!where.keyFound) return {};
    return GbkToUtf8(CleanValue(where.rawValue));
}

bool WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view value) {
    const auto path = CallerPath(file);
    section = CallerName(section);
    key = CallerName(key);
    if (!path || section.empty() || key.empty()) return false;
    // A line break would split the line; the file could not read back what was written.
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value))
        return false;
    if (IsUnreadableSection(section) || IsUnreadableKey(key)) return false;
    const auto gbkSection = Utf8ToGbk(section);
    const auto gbkKey = Utf8ToGbk(key);
    const auto gbkValue = Utf8ToGbk(value);
    if (!gbkSection || !gbkKey || !gbkValue) return false;

    std::string bytes;
    const ReadResult read = ReadWholeFile(*path, bytes);
    if (read == ReadResult::kFailed) return false;

    const std::string sectionLine = "[" + *gbkSection + "]\r\n";
    const std::string keyLine = *gbkKey + "=" + *gbkValue + "\r\n";
    std::string updated;
    const Location where = Locate(bytes, section, key);
    if (!where.sectionFound) {
        // A new section at the end, right after the last line.
        updated = bytes;
        if (!updated.empty() && updated.back() != '\n') updated += "\r\n";
        updated += sectionLine;
        updated += keyLine;
    } else if (where.keyFound) {
        // Same place, same spelling of the key, same line ending; only the value changes.
        const Line& line = where.keyLine;
        updated.reserve(bytes.size() + gbkValue->size());
        updated.append(bytes, 0, line.begin);
        updated += where.keyName;
        updated += '=';
        updated += *gbkValue;
        updated += line.ending;
        updated.append(bytes, line.end());
    } else {
        // A new key right after the last key of the section (or after its section line).
        const Line& after = where.lastOfSection;
        updated.reserve(bytes.size() + keyLine.size() + 2);
        updated.append(bytes, 0, after.end());
        if (after.ending.empty()) updated += "\r\n";
        updated += keyLine;
        updated.append(bytes, after.end());
    }
    if (read == ReadResult::kRead && updated == bytes) return true;
    return ReplaceFile(*path, updated);
}

}  // namespace platform
