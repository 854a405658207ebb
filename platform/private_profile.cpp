#include "platform/private_profile.h"

#include "platform/gbk.h"
#include "platform/profile_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

// The file's text is GBK bytes or UTF-8 (ProfileText). In GBK a byte 0x81..0xFE followed by
// 0x40..0x7E or 0x80..0xFE is one double-byte character and every other byte stands alone.
// Trail bytes overlap ASCII ('@' to '~', ']' among them), so the bytes of a GBK line are walked
// character by character wherever such a byte matters; in UTF-8 no ASCII byte is ever part of
// another character.
std::size_t GbkCharLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x81 || lead > 0xFE || at + 1 >= text.size()) return 1;
    const auto trail = static_cast<unsigned char>(text[at + 1]);
    return (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) ? 2 : 1;
}

// Length of the UTF-8 character at `at` by its lead byte, and the bytes it takes in GBK (ASCII
// and the euro sign one, every other character two); a stray byte counts as one of each.
struct Utf8Char {
    std::size_t length;
    std::size_t gbkBytes;
};

Utf8Char Utf8CharAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
            length = 1;
            break;
        }
    }
    const bool single = length == 1 || text.substr(at, length) == "\xE2\x82\xAC";
    return {length, single ? 1u : 2u};
}

// Position of the first character c (an ASCII byte) at or after `from`, or npos.
std::size_t FindChar(std::string_view text, std::size_t from, char c, bool utf8) {
    if (utf8) return text.find(c, from);
    for (std::size_t i = from; i < text.size(); i += GbkCharLength(text, i))
        if (text[i] == c) return i;
    return std::string_view::npos;
}

// The longest leading part of the text that takes at most `limit` bytes in GBK and ends on a
// character boundary.
std::string_view LimitedPrefix(std::string_view text, std::size_t limit, bool utf8) {
    std::size_t end = 0;
    std::size_t gbkBytes = 0;
    while (end < text.size()) {
        std::size_t length = 0;
        std::size_t cost = 0;
        if (utf8) {
            const Utf8Char c = Utf8CharAt(text, end);
            length = c.length;
            cost = c.gbkBytes;
        } else {
            length = cost = GbkCharLength(text, end);
        }
        if (gbkBytes + cost > limit) break;
        gbkBytes += cost;
        end += length;
    }
    return text.substr(0, end);
}

// A name from the file against a name from the caller (UTF-8), ignoring ASCII case. A GBK name
// is decoded only when needed, which keeps a large file fast: ASCII is the same in both
// encodings, a non-ASCII GBK byte never decodes to ASCII, and decoding never makes a name
// shorter.
bool SameName(std::string_view fileName, std::string_view wanted, bool utf8) {
    if (utf8) return EqualAsciiNoCase(fileName, wanted);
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
    std::string_view ending;  // "\r\n", "\n", "\r" or empty for a last line without one
    std::size_t end() const { return begin + text.size() + ending.size(); }
};

// The lines of the file's text, with the endings Windows takes: CR LF, LF or a CR alone.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

    bool next(Line& line) {
        if (pos_ >= bytes_.size()) return false;
        line.begin = pos_;
        // A line ends at CR LF, at LF, or at a CR alone.
        std::size_t stop = bytes_.find_first_of("\r\n", pos_);
        if (stop == std::string_view::npos) stop = bytes_.size();
        std::size_t endingLength = 0;
        if (stop < bytes_.size()) {
            const bool crlf = bytes_[stop] == '\r' && bytes_.substr(stop + 1, 1) == "\n";
            endingLength = crlf ? 2 : 1;
        }
        line.text = bytes_.substr(pos_, stop - pos_);
        line.ending = bytes_.substr(stop, endingLength);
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

ParsedLine ParseLine(std::string_view text, bool utf8) {
    ParsedLine parsed;
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    if (first == text.size() || text[first] == ';') return parsed;
    if (text[first] == '[') {
        // The name runs to the first ']' or to the end of the line; the rest is ignored.
        const std::size_t close = FindChar(text, first + 1, ']', utf8);
        const std::size_t stop = close == std::string_view::npos ? text.size() : close;
        parsed.kind = LineKind::kSection;
        parsed.name = TrimBlanks(text.substr(first + 1, stop - first - 1));
        return parsed;
    }
    // '=' is below every GBK trail byte, so a plain search finds the real one in either form.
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

Location Locate(std::string_view bytes, bool utf8, std::string_view section, std::string_view key) {
    Location where;
    bool inSection = false;
    LineReader reader(bytes);
    Line line;
    while (reader.next(line)) {
        const ParsedLine parsed = ParseLine(line.text, utf8);
        if (parsed.kind == LineKind::kSection) {
            if (inSection) break;  // the end of the first section of that name
            if (SameName(parsed.name, section, utf8)) {
                inSection = true;
                where.sectionFound = true;
                where.lastOfSection = line;
            }
        } else if (parsed.kind == LineKind::kKey && inSection) {
            where.lastOfSection = line;
            if (SameName(parsed.name, key, utf8)) {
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
// outer quotes removed, cut to the limit on a character boundary, in UTF-8.
std::string CleanValue(std::string_view raw, bool utf8) {
    std::string_view value = TrimBlanks(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    value = LimitedPrefix(value, kProfileValueLimit, utf8);
    return utf8 ? ToValidUtf8(value) : GbkToUtf8(value);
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
    const ProfileText stored = DecodeProfileText(bytes);
    const Location where = Locate(stored.text, stored.isUtf8(), section, key);
    if (!where.keyFound) return {};
    return CleanValue(where.rawValue, stored.isUtf8());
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
    // The change is made in the file's own text (GBK or UTF-8), then stored in its form.
    const ProfileText stored = DecodeProfileText(bytes);
    const bool utf8 = stored.isUtf8();
    const std::string_view newSection = utf8 ? section : std::string_view(*gbkSection);
    const std::string_view newKey = utf8 ? key : std::string_view(*gbkKey);
    const std::string_view newValue = utf8 ? value : std::string_view(*gbkValue);
    const std::string& text = stored.text;

    const std::string sectionLine = "[" + std::string(newSection) + "]\r\n";
    const std::string keyLine = std::string(newKey) + "=" + std::string(newValue) + "\r\n";
    std::string updated;
    const Location where = Locate(text, utf8, section, key);
    if (!where.sectionFound) {
        // A new section at the end, right after the last line.
        updated = text;
        if (!updated.empty() && updated.back() != '\n' && updated.back() != '\r') updated += "\r\n";
        updated += sectionLine;
        updated += keyLine;
    } else if (where.keyFound) {
        // Same place, same spelling of the key, same line ending; only the value changes.
        const Line& line = where.keyLine;
        updated.reserve(text.size() + newValue.size());
        updated.append(text, 0, line.begin);
        updated += where.keyName;
        updated += '=';
        updated += newValue;
        updated += line.ending;
        updated.append(text, line.end());
    } else {
        // A new key right after the last key of the section (or after its section line).
        const Line& after = where.lastOfSection;
        updated.reserve(text.size() + keyLine.size() + 2);
        updated.append(text, 0, after.end());
        if (after.ending.empty()) updated += "\r\n";
        updated += keyLine;
        updated.append(text, after.end());
    }
    if (read == ReadResult::kRead && updated == text) return true;
    return ReplaceFile(*path, EncodeProfileText(stored.form, updated, stored.tail));
}

}  // namespace platform
