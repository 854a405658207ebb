/*
 * Converts the bytes of a settings file to the text the profile functions walk, and back.
 * DecodeProfileText picks the form from a byte-order mark or, with none, from whether the bytes
 * are valid UTF-8 with non-ASCII text, and turns UTF-16 into UTF-8. EncodeProfileText takes that
 * form and the changed text and returns the bytes to store, using GBK where it can. Both rest on
 * DecodeUtf8, whose surrogate switch lets lone UTF-16 surrogates pass as three-byte sequences, so
 * a UTF-16 file is written back unchanged.
 */
#include "platform/profile_text.h"

#include "platform/gbk.h"

#include <algorithm>
#include <optional>

namespace platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Decoded {
    char32_t cp = 0;
    std::size_t length = 0;
};

// One character of UTF-8 at `at`, shortest forms only and at most U+10FFFF. Surrogates
// (ED A0..BF xx) are accepted only when asked for: they stand for lone UTF-16 surrogates.
std::optional<Decoded> DecodeUtf8(std::string_view text, std::size_t at, bool surrogates) {
    // The caller must ensure at < text.size().
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) return Decoded{b0, 1};
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead range starts at C2, so overlong two-byte leads C0 and C1 fail at once. For C3 A9,
    // cp = (0x03 << 6) | 0x29 = 0xE9.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off at the end fails here instead of reading past the text.
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[at + k]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong longer forms fail on min: E0 80 80 gives 0 < 0x800. F4 90 80 80 gives 0x110000,
    // above the limit.
    if (cp < min || cp > 0x10FFFF) return std::nullopt;
    if (cp >= 0xD800 && cp <= 0xDFFF && !surrogates) return std::nullopt;
    return Decoded{cp, length};
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Needs two bytes from at onward; the callers' loop bounds ensure it.
char16_t Unit(std::string_view bytes, std::size_t at, bool bigEndian) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

void AppendUnit(std::string& out, char16_t unit, bool bigEndian) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

// UTF-16 code units to UTF-8; a surrogate without its partner keeps its own three bytes.
std::string Utf16ToUtf8(std::string_view units, bool bigEndian) {
    std::string out;
    out.reserve(units.size() * 3 / 2);
    // The bound i + 1 < size stops before an odd last byte, which DecodeProfileText keeps apart as
    // the tail.
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
        const char16_t unit = Unit(units, i, bigEndian);
        // i + 3 < size ensures a whole second unit follows. D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < units.size()) {
            const char16_t next = Unit(units, i + 2, bigEndian);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A lone surrogate is below 0x10000 and gets the three-byte form ED xx xx.
        AppendUtf8(out, unit);
    }
    return out;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        // Surrogates are allowed so those three-byte lone surrogates return to their original
        // unit.
        const auto decoded = DecodeUtf8(text, i, true);
        // A byte that starts no valid character becomes U+FFFD, and only that one byte is
        // consumed.
        const char32_t cp = decoded ? decoded->cp : 0xFFFD;
        i += decoded ? decoded->length : 1;
        if (cp >= 0x10000) {
            // For 0x1F600: 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
            AppendUnit(out, static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)), bigEndian);
            AppendUnit(out, static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)), bigEndian);
        } else {
            AppendUnit(out, static_cast<char16_t>(cp), bigEndian);
        }
    }
    return out;
}

bool HasNonAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Bytes without a mark that the reader takes for UTF-8.
bool ReadsAsUtf8(std::string_view bytes) {
    // Pure ASCII does not count, so an ASCII file stays in the GBK form, whose bytes are the same.
    return HasNonAscii(bytes) && IsValidUtf8(bytes);
}

}  // namespace

// Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto decoded = DecodeUtf8(text, i, false);
        if (!decoded) return false;
        i += decoded->length;
    }
    return true;
}

// Each bad byte is replaced on its own. A cut-off E2 82 becomes two U+FFFD, since 82 is not a
// valid lead either.
std::string ToValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto decoded = DecodeUtf8(text, i, false);
        if (decoded) {
            out.append(text.substr(i, decoded->length));
            i += decoded->length;
        } else {
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

ProfileText DecodeProfileText(std::string_view bytes) {
    ProfileText decoded;
    // The little-endian mark is tested first; the two marks differ in their first byte, so they
    // never both match.
    const bool le = StartsWith(bytes, kUtf16LeMark);
    if (le || StartsWith(bytes, kUtf16BeMark)) {
        decoded.form = le ? ProfileForm::kUtf16Le : ProfileForm::kUtf16Be;
        // StartsWith guarantees at least two bytes. Clearing the low bit keeps an even count: with
        // 7 bytes, 4 go to units and the last one to tail.
        const std::string_view units = bytes.substr(2, (bytes.size() - 2) & ~std::size_t{1});
        decoded.text = Utf16ToUtf8(units, !le);
        decoded.tail = std::string(bytes.substr(2 + units.size()));
    } else if (StartsWith(bytes, kUtf8Mark)) {
        decoded.form = ProfileForm::kUtf8WithMark;
        decoded.text = std::string(bytes.substr(kUtf8Mark.size()));
    } else if (ReadsAsUtf8(bytes)) {
        decoded.form = ProfileForm::kUtf8;
        decoded.text = std::string(bytes);
    } else {
        // The form stays the default GBK, and the bytes are kept as they are.
        decoded.text = std::string(bytes);
    }
    return decoded;
}

std::string EncodeProfileText(ProfileForm form, std::string_view text, std::string_view tail) {
    auto withMark = [](std::string_view utf8) {
        return std::string(kUtf8Mark) + std::string(utf8);
    };
    switch (form) {
        case ProfileForm::kUtf16Le:
            // The odd tail byte goes back after the units, so the file's length and last byte
            // survive.
            return std::string(kUtf16LeMark) + Utf8ToUtf16(text, false) + std::string(tail);
        case ProfileForm::kUtf16Be:
            return std::string(kUtf16BeMark) + Utf8ToUtf16(text, true) + std::string(tail);
        case ProfileForm::kUtf8:
        case ProfileForm::kUtf8WithMark: {
            const auto gbk = Utf8ToGbk(text);
            // GBK is used only when the conversion succeeded and the next read would not take the
            // result for UTF-8.
            if (gbk && !ReadsAsUtf8(*gbk)) return *gbk;
            // GBK cannot hold it all (or would be taken for UTF-8): it stays UTF-8, marked when the
            // file was marked or its GBK form would be misread.
            if (form == ProfileForm::kUtf8 && !gbk) return std::string(text);
            return withMark(text);
        }
        case ProfileForm::kGbk:
            break;
    }
    // GBK bytes that happen to be valid UTF-8 would read back as something else: the text is
    // stored as marked UTF-8 then, which reads as the GBK did (bytes that were no GBK at all read
    // as U+FFFD either way).
    if (ReadsAsUtf8(text)) return withMark(GbkToUtf8(text));
    return std::string(text);
}

}  // namespace platform
