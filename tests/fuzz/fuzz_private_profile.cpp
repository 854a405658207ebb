// The settings file reader and writer on arbitrary file contents. The input starts with the
// section, key and value of one write (each ended by a backslash and one more byte, as
// FuzzedDataProvider reads strings); the rest is the file. Every read gives well-formed UTF-8
// within the value limit; an accepted write reads back as the value, cleaned the way reading
// cleans values, and leaves the other settings as they were.

#include "platform/gbk.h"
#include "platform/private_profile.h"
#include "tests/fuzz/fuzz_checks.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const std::string& FilePath() {
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string folder =
            (base && *base ? std::string(base) : std::filesystem::temp_directory_path().string()) +
            "/profile-fuzz-XXXXXX";
        if (!::mkdtemp(folder.data())) fuzz::Fail("mkdtemp");
        return folder + "/pz.ini";
    }();
    return path;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fuzz::Fail("cannot create the settings file");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        fuzz::Fail("cannot fill the settings file");
    std::fclose(f);
}

// The caller's names lose the leading characters 1..32 and the blanks at their end.
std::string_view Name(std::string_view name) {
    while (!name.empty() && static_cast<unsigned char>(name.front()) >= 1 &&
           static_cast<unsigned char>(name.front()) <= 32)
        name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\v'))
        name.remove_suffix(1);
    return name;
}

bool SameNameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// What reading gives back for a written value: blanks at both ends and one pair of matching
// outer quotes removed, at most kProfileValueLimit GBK bytes (ASCII and the euro sign one byte,
// others two).
std::string Cleaned(std::string_view value) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v'; };
    while (!value.empty() && blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && blank(value.back()))
        value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    std::size_t gbkBytes = 0;
    std::size_t end = 0;
    while (end < value.size()) {
        const auto lead = static_cast<unsigned char>(value[end]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t cost = lead < 0x80 || value.substr(end, 3) == "\xE2\x82\xAC" ? 1 : 2;
        if (gbkBytes + cost > platform::kProfileValueLimit) break;
        gbkBytes += cost;
        end += length;
    }
    return std::string(value.substr(0, end));
}

void CheckRead(const std::string& value) {
    FUZZ_CHECK(fuzz::IsValidUtf8(value));
    const auto gbk = platform::Utf8ToGbk(value);
    // A value that decoded cleanly fits the limit; U+FFFD from damaged bytes has no GBK form.
    if (gbk) FUZZ_CHECK(gbk->size() <= platform::kProfileValueLimit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(40);
    const std::string key = in.ConsumeRandomLengthString(40);
    const std::string value = in.ConsumeRandomLengthString(200);
    const std::string file = in.ConsumeRemainingBytesAsString();

    const std::string& path = FilePath();
    WriteFile(path, file);

    // The names the programs use, and the ones of this input.
    std::vector<std::pair<std::string, std::string>> names = {
        {"当前时令", "时令名"},   {"版权", "名称"}, {"音频输出", "驱动"}, {"音频输出", "设备"},
        {"自动事件时刻", "时间"}, {"setup", "key"}, {"a", "b"},           {section, key},
    };
    std::vector<std::string> before;
    for (const auto& [s, k] : names) {
        before.push_back(platform::ReadProfileString(path, s, k));
        CheckRead(before.back());
    }

    const bool written = platform::WriteProfileString(path, section, key, value);
    if (!written) {
        // A refused write leaves the file as it was.
        for (std::size_t i = 0; i < names.size(); ++i)
            FUZZ_CHECK(platform::ReadProfileString(path, names[i].first, names[i].second) ==
                       before[i]);
        return 0;
    }
    const std::string back = platform::ReadProfileString(path, section, key);
    CheckRead(back);
    FUZZ_CHECK(back == Cleaned(value));
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const bool same = SameNameAscii(Name(names[i].first), Name(section)) &&
                          SameNameAscii(Name(names[i].second), Name(key));
        if (!same)
            FUZZ_CHECK(platform::ReadProfileString(path, names[i].first, names[i].second) ==
                       before[i]);
    }
    return 0;
}
