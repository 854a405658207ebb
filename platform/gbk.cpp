#include "platform/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

// One iconv conversion descriptor for the duration of a call.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; stops at the first byte it cannot take and reports where.
    // Returns the number of input bytes consumed.
    std::size_t convert(std::string_view in, std::string& out, bool& failed) {
        failed = false;
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                failed = true;
                break;
            }
        }
        return in.size() - inLeft;
    }

private:
    iconv_t cd_;
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The tag characters U+E0000..U+E007F (F3 A0 80 xx and F3 A0 81 xx in UTF-8) have no GBK code,
// yet iconv drops them without an error, which would lose them silently.
bool HasTagCharacter(std::string_view utf8) {
    return utf8.find("\xF3\xA0\x80") != std::string_view::npos ||
           utf8.find("\xF3\xA0\x81") != std::string_view::npos;
}

// The user-defined areas of GBK, mapped to the private use area as code page 936 maps them
// (and GB18030 alike): AAA1..AFFE to U+E000.., F8A1..FEFE to U+E234.., A140..A7A0 to U+E4C6..
// (the last area's trail bytes skip 0x7F). iconv's GBK refuses all of them.
constexpr char16_t kArea1 = 0xE000;  // AAA1..AFFE, 6 x 94
constexpr char16_t kArea2 = 0xE234;  // F8A1..FEFE, 7 x 94
constexpr char16_t kArea3 = 0xE4C6;  // A140..A7A0, 7 x 96
constexpr char16_t kAreasEnd = 0xE766;

std::optional<char16_t> GbkToUserDefined(unsigned lead, unsigned trail) {
    if (trail >= 0xA1 && trail <= 0xFE) {
        if (lead >= 0xAA && lead <= 0xAF)
            return static_cast<char16_t>(kArea1 + (lead - 0xAA) * 94 + (trail - 0xA1));
        if (lead >= 0xF8 && lead <= 0xFE)
            return static_cast<char16_t>(kArea2 + (lead - 0xF8) * 94 + (trail - 0xA1));
    }
    if (lead >= 0xA1 && lead <= 0xA7 && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F) {
        const unsigned column = trail < 0x7F ? trail - 0x40 : trail - 0x41;
        return static_cast<char16_t>(kArea3 + (lead - 0xA1) * 96 + column);
    }
    return std::nullopt;
}

std::optional<std::pair<unsigned char, unsigned char>> UserDefinedToGbk(char16_t cp) {
    auto pair = [](unsigned lead, unsigned trail) {
        return std::make_pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
    };
    if (cp >= kArea1 && cp < kArea2) {
        const unsigned n = cp - kArea1;
        return pair(0xAA + n / 94, 0xA1 + n % 94);
    }
    if (cp >= kArea2 && cp < kArea3) {
        const unsigned n = cp - kArea2;
        return pair(0xF8 + n / 94, 0xA1 + n % 94);
    }
    if (cp >= kArea3 && cp < kAreasEnd) {
        const unsigned n = cp - kArea3;
        const unsigned column = n % 96;
        return pair(0xA1 + n / 96, column < 0x3F ? 0x40 + column : 0x41 + column);
    }
    return std::nullopt;
}

void AppendUtf8(std::string& out, char16_t cp) {
    // Only characters of the private use area come here: three bytes each.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

}  // namespace

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    if (HasTagCharacter(utf8)) return std::nullopt;
    Converter conv("GBK", "UTF-8");
    if (!conv.valid()) return std::nullopt;
    std::string out;
    // iconv's GBK has no user-defined characters; they are converted here, the text between
    // them by iconv.
    std::size_t start = 0;
    auto convertUpTo = [&](std::size_t end) {
        bool failed = false;
        conv.convert(utf8.substr(start, end - start), out, failed);
        return !failed;
    };
    for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
        if (static_cast<unsigned char>(utf8[i]) != 0xEE) continue;
        const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
        const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
        if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) continue;
        const char16_t cp = static_cast<char16_t>(0xE000 | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu));
        const auto pair = UserDefinedToGbk(cp);
        if (!pair) continue;
        if (!convertUpTo(i)) return std::nullopt;
        out += static_cast<char>(pair->first);
        out += static_cast<char>(pair->second);
        i += 2;
        start = i + 1;
    }
    if (!convertUpTo(utf8.size())) return std::nullopt;
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    Converter conv("UTF-8", "GBK");
    std::string out;
    if (!conv.valid()) return out;
    // Converts a stretch without user-defined characters; a byte iconv refuses is marked and
    // skipped, and the rest goes on.
    auto convertStretch = [&](std::string_view stretch) {
        while (!stretch.empty()) {
            bool failed = false;
            const std::size_t used = conv.convert(stretch, out, failed);
            stretch.remove_prefix(used);
            if (!failed) break;
            out += kReplacement;
            stretch.remove_prefix(1);
        }
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < gbk.size();) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x81 || lead > 0xFE || i + 1 >= gbk.size()) {
            ++i;
            continue;
        }
        const auto trail = static_cast<unsigned char>(gbk[i + 1]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
            ++i;
            continue;
        }
        if (const auto cp = GbkToUserDefined(lead, trail)) {
            convertStretch(gbk.substr(start, i - start));
            AppendUtf8(out, *cp);
            start = i + 2;
        }
        i += 2;
    }
    convertStretch(gbk.substr(start));
    return out;
}

std::optional<std::size_t> GbkByteLength(std::string_view utf8) {
    const auto gbk = Utf8ToGbk(utf8);
    if (!gbk) return std::nullopt;
    return gbk->size();
}

std::string FoldFullWidth(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        // Every folded character is three bytes in UTF-8: E3 80 80 or EF BC/BD xx.
        if (i + 2 < utf8.size() && (b0 == 0xE3 || b0 == 0xEF)) {
            const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
            const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
            const unsigned cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
                if (cp == 0x3000) {
                    out += ' ';
                    i += 3;
                    continue;
                }
                if (cp >= 0xFF01 && cp <= 0xFF5E) {
                    out += static_cast<char>(cp - 0xFEE0);
                    i += 3;
                    continue;
                }
            }
        }
        out += utf8[i];
        ++i;
    }
    return out;
}

}  // namespace platform
