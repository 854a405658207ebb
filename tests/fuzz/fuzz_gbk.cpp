// The GBK helpers: UTF-8 that converts comes back unchanged, the byte count agrees with the
// conversion, decoding any bytes gives well-formed UTF-8, and folding full-width forms is stable.

#include "platform/gbk.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The bytes as UTF-8.
    const auto gbk = platform::Utf8ToGbk(bytes);
    const auto length = platform::GbkByteLength(bytes);
    FUZZ_CHECK(gbk.has_value() == length.has_value());
    if (!fuzz::IsValidUtf8(bytes)) FUZZ_CHECK(!gbk.has_value());
    if (gbk) {
        FUZZ_CHECK(*length == gbk->size());
        FUZZ_CHECK(gbk->size() <= bytes.size());
        FUZZ_CHECK(platform::GbkToUtf8(*gbk) == bytes);
    }

    // The bytes as GBK.
    const std::string decoded = platform::GbkToUtf8(bytes);
    FUZZ_CHECK(fuzz::IsValidUtf8(decoded));
    if (size > 0) FUZZ_CHECK(!decoded.empty());

    // Folding only ever shortens, keeps well-formed text well-formed, and is done in one pass.
    const std::string folded = platform::FoldFullWidth(bytes);
    FUZZ_CHECK(folded.size() <= bytes.size());
    if (fuzz::IsValidUtf8(bytes)) FUZZ_CHECK(fuzz::IsValidUtf8(folded));
    FUZZ_CHECK(platform::FoldFullWidth(folded) == folded);
    return 0;
}
