// The countdown library, loaded from the built run directory the way the program loads it.

#include "platform/native_library.h"
#include "plugins/plugin_exports.h"
#include "tests/support/temp_run_directory.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// The names of the symbols a 64-bit ELF shared library defines in its dynamic symbol table: what
// another program can find in it with dlsym. Reads the file itself, not what a loader resolves.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::set<std::string> names;
    auto at = [&](std::size_t offset, std::size_t size) {
        if (offset > bytes.size() || size > bytes.size() - offset)
            throw std::runtime_error("a table lies outside the file");
        return bytes.data() + offset;
    };
    Elf64_Ehdr header;
    std::memcpy(&header, at(0, sizeof header), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file");
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        std::memcpy(&section, at(header.e_shoff + i * sizeof section, sizeof section),
                    sizeof section);
        if (section.sh_type != SHT_DYNSYM) continue;
        Elf64_Shdr strings;
        std::memcpy(&strings, at(header.e_shoff + section.sh_link * sizeof strings, sizeof strings),
                    sizeof strings);
        const char* table = at(strings.sh_offset, strings.sh_size);
        for (std::size_t s = 0; s < section.sh_size / sizeof(Elf64_Sym); ++s) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, at(section.sh_offset + s * sizeof symbol, sizeof symbol),
                        sizeof symbol);
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || binding == STB_LOCAL ||
                symbol.st_name >= strings.sh_size)
                continue;
            names.insert(table + symbol.st_name);
        }
    }
    return names;
}

using TickdownFn = decltype(&dll_tickdown);

class TickdownLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        const auto path = testing_support::BuiltRunDirectory() / "setup" / "tickdown.so";
        library_ = platform::LoadNativeLibrary(path.string());
        ASSERT_NE(library_, nullptr) << path;
        tickdown_ = reinterpret_cast<TickdownFn>(platform::FindExport(library_, "dll_tickdown"));
        ASSERT_NE(tickdown_, nullptr);
    }

    std::string call(std::int32_t later, std::int32_t earlier) {
        const char* text = tickdown_(later, earlier);
        EXPECT_NE(text, nullptr);
        return text ? text : "";
    }

    platform::LibraryHandle library_ = nullptr;
    TickdownFn tickdown_ = nullptr;
};

TEST_F(TickdownLibrary, FormatsDifferencesAsDaysHoursMinutesSeconds) {
    const struct {
        std::int32_t later, earlier;
        const char* expected;
    } cases[] = {
        {0, 0, ""},
        {59, 0, "59秒"},
        {60, 0, "1分钟"},
        {3600, 0, "1小时"},
        {3661, 0, "1小时1分钟1秒"},
        {7205, 0, "2小时5秒"},
        {86399, 0, "23小时59分钟59秒"},
        {86400, 0, "1天"},
        {90061, 0, "1天1小时1分钟1秒"},
        {0, 1, "-1天23小时59分钟59秒"},
        {0, 10, "-1天23小时59分钟50秒"},
        {0, 86400, "-1天"},
        {0, 86401, "-2天23小时59分钟59秒"},
        // The scheduler's own arguments: seconds of the day, the next event first.
        {8 * 3600, 0, "8小时"},
        {0, 12 * 3600 + 30, "-1天11小时59分钟30秒"},
        // The whole 32-bit range, where the difference needs 33 bits.
        {INT32_MAX, INT32_MIN, "49710天6小时28分钟15秒"},
        {INT32_MIN, INT32_MAX, "-49711天17小时31分钟45秒"},
        {INT32_MIN, 0, "-24856天20小时45分钟52秒"},
        {INT32_MAX, 0, "24855天3小时14分钟7秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(c.later, c.earlier), c.expected) << c.later << " - " << c.earlier;
}

TEST_F(TickdownLibrary, KeepsOnlyTheLatestResultValid) {
    const std::string first = call(3661, 0);
    const char* second = tickdown_(59, 0);
    // The copy taken at once survives the next call; the new pointer holds the new text.
    EXPECT_EQ(first, "1小时1分钟1秒");
    EXPECT_STREQ(second, "59秒");
    EXPECT_STREQ(tickdown_(0, 0), "");
}

TEST(TickdownExports, AreTheCountdownAlone) {
    // Every symbol the file defines for others (global, weak or GNU unique), whatever its name.
    const auto path = testing_support::BuiltRunDirectory() / "setup" / "tickdown.so";
    EXPECT_EQ(DefinedDynamicSymbols(path.string()), std::set<std::string>{"dll_tickdown"});
}

}  // namespace
