#pragma once
// The forms a settings file may be stored in, and the text the profile functions walk.
//
// Windows reads a file in the ANSI code page (GBK here) and a file of UTF-16 that starts with a
// byte-order mark, and writes each back in its own form. Editors on Linux save UTF-8, with or
// without a mark: such a file is read as UTF-8 when it starts with the mark or when it is valid
// UTF-8 that holds non-ASCII text (GBK text almost never is), and it is stored as GBK again at
// the next write.

#include <string>
#include <string_view>

namespace platform {

enum class ProfileForm { kGbk, kUtf8, kUtf8WithMark, kUtf16Le, kUtf16Be };

struct ProfileText {
    ProfileForm form = ProfileForm::kGbk;
    // The GBK bytes as they are for a GBK file, else UTF-8 without the mark. Lone surrogates of
    // a UTF-16 file are kept in their three-byte form, so the file is written back unchanged.
    std::string text;
    std::string tail;  // the odd last byte of a UTF-16 file, kept as it is

    bool isUtf8() const { return form != ProfileForm::kGbk; }
};

ProfileText DecodeProfileText(std::string_view bytes);

// The file's new bytes for `text`, the decoded file's text after a change. A GBK file stays GBK
// and a UTF-16 file UTF-16; a UTF-8 file becomes GBK. Where GBK cannot hold a UTF-8 file's text it
// stays UTF-8, and where GBK bytes would read as UTF-8, and so read back wrong, the file becomes
// UTF-8 with a mark.
std::string EncodeProfileText(ProfileForm form, std::string_view text, std::string_view tail);

// Well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);

}  // namespace platform
