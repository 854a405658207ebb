#include "platform/gbk.h"

#include <iconv.h>

#include <cerrno>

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

}  // namespace

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    if (HasTagCharacter(utf8)) return std::nullopt;
    Converter conv("GBK", "UTF-8");
    if (!conv.valid()) return std::nullopt;
    std::string out;
    bool failed = false;
    conv.convert(utf8, out, failed);
    if (failed) return std::nullopt;
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    Converter conv("UTF-8", "GBK");
    std::string out;
    if (!conv.valid()) return out;
    while (!gbk.empty()) {
        bool failed = false;
        const std::size_t used = conv.convert(gbk, out, failed);
        gbk.remove_prefix(used);
        if (!failed) break;
        // Skip the byte iconv refused and mark it, then go on with the rest.
        out += kReplacement;
        gbk.remove_prefix(1);
    }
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
