/*
 * Tests the profile reader and writer using byte-exact files placed in a temporary run directory.
 * Helpers turn UTF-8 test text into the bytes an editor might have saved: GBK, plain or marked
 * UTF-8, or marked UTF-16, with the UTF-16 forms built by iconv. The fixture stores those bytes at
 * one relative path, and the checks call the functions under test through its absolute path.
 * Reading tables pair a file with the value expected for a section and key. Writing tables compare
 * the whole file afterwards, and refused writes must leave the file, or its absence, exactly as it
 * was.
 */
#include "platform/private_profile.h"

#include "platform/gbk.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::ReadProfileString;
using platform::WriteProfileString;

// A failed conversion counts as a test failure and yields an empty string, so the case still runs
// to its own comparison instead of stopping here.
std::string Gbk(std::string_view utf8) {
    const auto gbk = platform::Utf8ToGbk(utf8);
    EXPECT_TRUE(gbk.has_value()) << utf8;
    return gbk.value_or(std::string());
}

// The text in another encoding, converted by iconv (independent of the code under test).
std::string Iconv(const char* to, std::string_view utf8) {
    // iconv_open reports failure as the value -1 cast to iconv_t; the message names the target
    // encoding that could not be opened.
    iconv_t cd = iconv_open(to, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
    // Each UTF-8 sequence becomes at most four UTF-16 bytes and is never shorter than half of
    // that, so four bytes per input byte is ample; for example, "中" is 3 bytes in and 2 out, in a
    // 16-byte buffer.
    std::string out(utf8.size() * 4 + 4, '\0');
    // iconv takes a non-const pointer to its input even though it only reads through it.
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    // iconv moves both pointers forward and lowers both counts as it converts, and it returns -1
    // cast to size_t when it meets a sequence it cannot convert.
    EXPECT_NE(iconv(cd, &in, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1)) << utf8;
    iconv_close(cd);
    // outLeft is the unused tail of the buffer, so cutting it off leaves exactly the converted
    // bytes.
    out.resize(out.size() - outLeft);
    return out;
}

// The ways an editor may have saved a settings file; the text is given in UTF-8.
enum class Saved { kGbk, kRaw, kUtf8, kUtf8Mark, kUtf16Le, kUtf16Be };

// kRaw passes the text through unchanged like kUtf8; tables use it when the string already holds
// GBK byte sequences. The iconv targets name their byte order explicitly, which is why the
// matching byte-order mark is prepended here.
std::string SavedAs(Saved form, std::string_view utf8) {
    switch (form) {
        case Saved::kGbk:
            return Gbk(utf8);
        case Saved::kRaw:
        case Saved::kUtf8:
            return std::string(utf8);
        case Saved::kUtf8Mark:
            return "\xEF\xBB\xBF" + std::string(utf8);
        case Saved::kUtf16Le:
            return "\xFF\xFE" + Iconv("UTF-16LE", utf8);
        case Saved::kUtf16Be:
            return "\xFE\xFF" + Iconv("UTF-16BE", utf8);
    }
    // The switch returns for every enumerator, so this is reached only with a value outside the
    // enum; it keeps the function from ending without a return.
    return {};
}

// Shorthand for the many UTF-16LE before and after files in the write table.
std::string Utf16Le(std::string_view utf8) {
    return SavedAs(Saved::kUtf16Le, utf8);
}

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Every test gets its own run directory; all helpers address the profile at kRelative inside it,
// so tests never share a file.
class PrivateProfileTest : public ::testing::Test {
protected:
    static constexpr const char* kRelative = "setup/pz.ini";

    // path() is the absolute string form that ReadProfileString and WriteProfileString take, while
    // store and bytes go through run_ with the relative path.
    std::string path() const { return (run_ / kRelative).string(); }
    bool exists() const { return fs::exists(run_ / kRelative); }
    void store(const std::string& bytes) const { run_.writeFile(kRelative, bytes); }
    std::string bytes() const { return run_.readFile(kRelative); }

    testing_support::TempRunDirectory run_;
};

// ---------------------------------------------------------------------------------------------
// Reading

struct ReadCase {
    // Passed to SCOPED_TRACE so that a failing row is named in the report.
    const char* what;
    std::string file;  // UTF-8 here, stored in GBK unless `saved` says otherwise
    std::string section;
    std::string key;
    std::string expected;
    // GBK by default; kRaw is for rows whose text already contains GBK bytes that must not be
    // converted again.
    Saved saved = Saved::kGbk;
};

// An empty expected value also stands for a missing section or key, since reading cannot tell
// these apart from an empty value. The row with a Chinese section name relies on that name's GBK
// form containing a byte equal to ']', so the section line must be scanned character by character
// rather than byte by byte.
TEST_F(PrivateProfileTest, ReadsTheWayTheFileRulesSay) {
    const std::vector<ReadCase> cases = {
        {"names ignore ASCII case", "[Setup]\r\nMusicDir=abc\r\n", "sETUP", "MUSICDIR", "abc"},
        {"Chinese names", "[设置]\r\n音乐=铃声\r\n", "设置", "音乐", "铃声"},
        {"blanks around names and value", " \t[ s \v]\r\n \t k \v= \t a b \v\r\n", "s", "k", "a b"},
        {"caller's blanks around names", "[s]\r\nk=1\r\n", "\x01\t s \t", " \x1f k\v", "1"},
        {"LF endings", "[s]\nk=v\nq=w\n", "s", "q", "w"},
        {"last line without ending", "[s]\r\nk=v", "s", "k", "v"},
        {"double quotes removed", "[s]\r\nk=\"a b\"\r\n", "s", "k", "a b"},
        {"single quotes keep inner blanks", "[s]\r\nk= ' x ' \r\n", "s", "k", " x "},
        {"only one pair of quotes", "[s]\r\nk=\"\"a\"\"\r\n", "s", "k", "\"a\""},
        {"unmatched quotes kept", "[s]\r\nk=\"abc'\r\n", "s", "k", "\"abc'"},
        {"a lone quote kept", "[s]\r\nk=\"\r\n", "s", "k", "\""},
        {"empty quotes", "[s]\r\nk=''\r\n", "s", "k", ""},
        {"';' comment line", "[s]\r\n;k=1\r\n  ; k=2\r\nk=3\r\n", "s", "k", "3"},
        {"';' inside a value", "[s]\r\nk=a ; b\r\n", "s", "k", "a ; b"},
        {"'#' is no comment", "[s]\r\n#k=1\r\n", "s", "#k", "1"},
        {"'#' inside a value", "[s]\r\nk=a #b\r\n", "s", "k", "a #b"},
        {"lines before the first section", "k=1\r\n[s]\r\n", "s", "k", ""},
        {"text after ']'", "[s] junk ]\r\nk=1\r\n", "s", "k", "1"},
        {"section line without ']'", "[ s \r\nk=1\r\n", "s", "k", "1"},
        {"']' byte inside a Chinese name", "[乚]\r\nk=1\r\n", "乚", "k", "1"},
        {"first of repeated keys", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
        {"only the first repeated section", "[s]\r\na=1\r\n[t]\r\n[S]\r\nb=2\r\n", "s", "b", ""},
        {"first repeated section found", "[s]\r\na=1\r\n[t]\r\n[S]\r\nb=2\r\n", "s", "a", "1"},
        {"key of the next section", "[s]\r\n[t]\r\nk=1\r\n", "s", "k", ""},
        {"'key=' is empty", "[s]\r\nk=\r\nk=2\r\n", "s", "k", ""},
        {"line without '=' is no key", "[s]\r\nk\r\nk=5\r\n", "s", "k", "5"},
        {"name is text before the first '='", "[s]\r\na=b=c\r\n", "s", "a", "b=c"},
        {"missing section", "[s]\r\nk=1\r\n", "x", "k", ""},
        {"missing key", "[s]\r\nk=1\r\n", "s", "x", ""},
        {"all-blank section", "[s]\r\nk=1\r\n", " \t", "k", ""},
        {"all-blank key", "[s]\r\nk=1\r\n", "s", "\x01\x02 ", ""},
        // A CR alone ends a line too.
        {"CR-only file", "[s]\ra=1\rk=2\r", "s", "k", "2"},
        {"CR inside a line", "[s]\r\na=1\rk=2\r\n", "s", "k", "2"},
        {"CR before a section", "[t]\r\nk=1\r[s]\r\nk=2\r\n", "s", "k", "2"},
        {"CR ends the value", "[s]\r\na=1\r2\r\n", "s", "a", "1"},
        // The user-defined areas of GBK: the first and last code of each, in the private use area.
        {"user-defined characters",
         "[s]\r\nk=\xAA\xA1\xAF\xFE\xF8\xA1\xFE\xFE\xA1\x40\xA1\x7E\xA1\x80\xA7\xA0\r\n", "s", "k",
         "\uE000\uE233\uE234\uE4C5\uE4C6\uE504\uE505\uE765", Saved::kRaw},
        {"user-defined character in a name", "[\xAA\xA1]\r\nk=1\r\n", "\uE000", "k", "1",
         Saved::kRaw},
        // UTF-16 with a byte-order mark, as Windows' Notepad saves "Unicode".
        {"UTF-16LE", "[当前时令]\r\n时令名=夏令\r\n", "当前时令", "时令名", "夏令",
         Saved::kUtf16Le},
        {"UTF-16LE keeps the rules", "; x\r\n[Setup]\r\n k \t= ' a b ' \r\nk=2\r\n", "SETUP", "K",
         " a b ", Saved::kUtf16Le},
        {"UTF-16LE with CR lines", "[s]\ra=1\rk=2\r", "s", "k", "2", Saved::kUtf16Le},
        {"UTF-16LE character GBK lacks", "[s]\r\nk=铃\U0001F514\r\n", "s", "k", "铃\U0001F514",
         Saved::kUtf16Le},
        {"UTF-16BE", "[版权]\r\n名称=第一中学\r\n", "版权", "名称", "第一中学", Saved::kUtf16Be},
        // UTF-8, as editors on Linux save it.
        {"UTF-8", "[时令选择]\r\n时令列表=夏令#冬令\r\n", "时令选择", "时令列表", "夏令#冬令",
         Saved::kUtf8},
        {"UTF-8 with LF lines", "[版权]\n名称=第一中学\n", "版权", "名称", "第一中学",
         Saved::kUtf8},
        {"UTF-8 with a mark", "[当前时令]\r\n时令名=冬令\r\n", "当前时令", "时令名", "冬令",
         Saved::kUtf8Mark},
        {"ASCII with a UTF-8 mark", "[s]\r\nk=v\r\n", "s", "k", "v", Saved::kUtf8Mark},
        {"UTF-8 character GBK lacks", "[s]\r\nk=\U0001F514 x\r\n", "s", "k", "\U0001F514 x",
         Saved::kUtf8},
    };
    // Each row overwrites the file with its own bytes, so no row depends on an earlier one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store(SavedAs(c.saved, c.file));
        EXPECT_EQ(ReadProfileString(path(), c.section, c.key), c.expected);
    }
}

// Reading a missing file must answer empty without creating that file.
TEST_F(PrivateProfileTest, MissingFileReadsEmpty) {
    EXPECT_EQ(ReadProfileString(path(), "s", "k"), "");
    EXPECT_FALSE(exists());
}

// Leading control bytes and blanks are stripped from the path before it is opened; a path made
// only of such bytes is left empty and reads nothing.
TEST_F(PrivateProfileTest, PathLosesLeadingControlsAndBlanks) {
    store("[s]\r\nk=1\r\n");
    // The prefix holds control bytes, a space and a tab ahead of the real path.
    EXPECT_EQ(ReadProfileString("\x01\x1f \t" + path(), "s", "k"), "1");
    EXPECT_EQ(ReadProfileString(" \t\x02", "s", "k"), "");
}

TEST_F(PrivateProfileTest, ValueIsCutAtTheLimitOnACharacterBoundary) {
    // Pins the limit so that the byte counts used below match it.
    static_assert(platform::kProfileValueLimit == 10239);
    const std::string ascii = Repeat("x", 10300);
    // Each "中" takes two GBK bytes, so 6000 of them make 12000 bytes, well past the limit.
    const std::string chinese = Repeat("中", 6000);  // 12000 bytes in GBK
    // The exact value sits between double quotes, making 10241 bytes on the line; only after the
    // quotes are removed do 10239 remain, which equals the limit, so nothing is cut.
    store("[s]\r\nascii=" + ascii + "\r\nchinese=" + Gbk(chinese) + "\r\nexact=\"" +
          Repeat("y", 10239) + "\"\r\n");
    // ASCII is cut at exactly the limit: the first 10239 of 10300 bytes are kept.
    EXPECT_EQ(ReadProfileString(path(), "s", "ascii"), ascii.substr(0, 10239));
    // 10239 is odd: the last whole character ends at byte 10238.
    EXPECT_EQ(ReadProfileString(path(), "s", "chinese"), Repeat("中", 5119));
    // The quotes go before the limit is applied.
    EXPECT_EQ(ReadProfileString(path(), "s", "exact"), Repeat("y", 10239));
}

// Bytes that form no GBK character must neither end the file nor hide the keys that follow them.
TEST_F(PrivateProfileTest, BytesThatAreNotGbkDoNotStopTheReading) {
    // The line with key "k" comes after lines whose names or values hold such bytes, and the
    // section with an undecodable name comes last.
    store("[s]\r\n\x80\xff=1\r\nbad=a\xff\r\n\xfe=2\r\nk=ok\r\n[\xff]\r\nx=3\r\n");
    EXPECT_EQ(ReadProfileString(path(), "s", "k"), "ok");
    // The undecodable byte reads back as U+FFFD, whose UTF-8 form is the three bytes expected
    // here, while the 'a' before it survives.
    EXPECT_EQ(ReadProfileString(path(), "s", "bad"), "a\xEF\xBF\xBD");
    // "x" lies under the undecodable section, not under "s", so looking for it in "s" finds
    // nothing.
    EXPECT_EQ(ReadProfileString(path(), "s", "x"), "");
}

TEST_F(PrivateProfileTest, LargeJunkFileReadsEmpty) {
    // A fixed seed makes the junk identical on every run, so any failure can be reproduced.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string junk = "[s]\r\n";
    // Reserving the full 10 MiB up front avoids repeated reallocation while the bytes are appended
    // one at a time.
    junk.reserve(10 * 1024 * 1024);
    while (junk.size() < 10 * 1024 * 1024)
        junk += static_cast<char>(byte(random));
    store(junk);
    // Reading has to work through all of the random bytes and still report that neither key is
    // present.
    EXPECT_EQ(ReadProfileString(path(), "s", "音乐文件"), "");
    EXPECT_EQ(ReadProfileString(path(), "other", "k"), "");
}

// ---------------------------------------------------------------------------------------------
// Writing

struct WriteCase {
    const char* what;
    std::optional<std::string> before;  // nullopt: no file
    std::string section;
    std::string key;
    std::string value;
    // The whole file expected after the write, compared byte for byte.
    std::string after;
};

// New lines always end in CRLF while existing lines keep their own endings, and a new key goes
// directly after the section's last key line. UTF-8 files are rewritten as GBK unless GBK cannot
// hold the text or its bytes would later read as UTF-8; in those cases the file is kept or becomes
// marked UTF-8.
TEST_F(PrivateProfileTest, WritesOnlyWhatChanges) {
    const std::vector<WriteCase> cases = {
        {"creates the file", std::nullopt, "sec", "key", "value", "[sec]\r\nkey=value\r\n"},
        {"fills an empty file", "", "sec", "key", "v", "[sec]\r\nkey=v\r\n"},
        {"new section at the end", "[a]\r\nx=1\r\n\r\n", "b", "y", "2",
         "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n"},
        {"new section after a last line without ending", "[a]\r\nx=1", "b", "y", "2",
         "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
        {"LF lines kept as they are", "[a]\nx=1\n", "b", "y", "2", "[a]\nx=1\n[b]\r\ny=2\r\n"},
        {"new key after the last key, before comments and blank lines",
         "; top\r\n[a]\r\nx=1\r\nnote\r\n; c\r\n\r\n[b]\r\nz=3\r\n", "A", "y", "2",
         "; top\r\n[a]\r\nx=1\r\ny=2\r\nnote\r\n; c\r\n\r\n[b]\r\nz=3\r\n"},
        {"new key in a section without keys", "[a]\r\n\r\n[b]\r\n", "a", "y", "2",
         "[a]\r\ny=2\r\n\r\n[b]\r\n"},
        {"new key after a section line without ending", "[a]", "a", "y", "2", "[a]\r\ny=2\r\n"},
        {"new key after a last key without ending", "[a]\r\nx=1", "a", "y", "2",
         "[a]\r\nx=1\r\ny=2\r\n"},
        {"new key into the first of repeated sections", "[a]\r\nx=1\r\n[b]\r\n[a]\r\ny=1\r\n", "a",
         "y", "2", "[a]\r\nx=1\r\ny=2\r\n[b]\r\n[a]\r\ny=1\r\n"},
        {"existing key keeps place and spelling", "[a]\r\n  MyKey \t= old\r\nz=1\r\n", "a", "MYKEY",
         "new", "[a]\r\nMyKey=new\r\nz=1\r\n"},
        {"existing key keeps its LF", "[a]\nk=old\n;c\n", "a", "k", "new", "[a]\nk=new\n;c\n"},
        {"existing key on a last line without ending", "[a]\r\nk=old", "a", "k", "", "[a]\r\nk="},
        {"only the first of repeated keys", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "3",
         "[a]\r\nk=3\r\nk=2\r\n"},
        {"value written verbatim", "[a]\r\n", "a", "k", "  \"q\" ; #x  ",
         "[a]\r\nk=  \"q\" ; #x  \r\n"},
        {"caller's names lose controls and blanks", std::nullopt, "\x01\t sec ", " \x1f key\t", "v",
         "[sec]\r\nkey=v\r\n"},
        {"Chinese names and value in GBK", std::nullopt, "设置", "音乐", "中文",
         "[\xC9\xE8\xD6\xC3]\r\n\xD2\xF4\xC0\xD6=\xD6\xD0\xCE\xC4\r\n"},
        {"user-defined characters in GBK", std::nullopt, "s", "k", "\uE000\uE4C5\uE4C6\uE765",
         "[s]\r\nk=\xAA\xA1\xFE\xFE\xA1\x40\xA7\xA0\r\n"},
        // A CR alone ends a line: each line keeps its ending.
        {"existing key between CR lines", "[a]\rk=1\rz=2\r", "a", "k", "3", "[a]\rk=3\rz=2\r"},
        {"new key after a CR line", "[a]\rx=1\r[b]\r", "a", "y", "2", "[a]\rx=1\ry=2\r\n[b]\r"},
        {"new section after a last CR", "[a]\rx=1\r", "b", "y", "2", "[a]\rx=1\r[b]\r\ny=2\r\n"},
        // UTF-16 stays UTF-16, every other line as it was.
        {"UTF-16LE value", Utf16Le("[当前时令]\r\n时令名=夏令\r\n"), "当前时令", "时令名", "冬令",
         Utf16Le("[当前时令]\r\n时令名=冬令\r\n")},
        {"UTF-16LE new section", Utf16Le("[a]\r\nx=\U0001F514\r\n"), "版权", "名称", "第一中学",
         Utf16Le("[a]\r\nx=\U0001F514\r\n[版权]\r\n名称=第一中学\r\n")},
        {"UTF-16LE new key", Utf16Le("[a]\nx=1\n"), "A", "y", "铃", Utf16Le("[a]\nx=1\ny=铃\r\n")},
        {"UTF-16LE with a mark only", std::string("\xFF\xFE"), "s", "k", "v",
         Utf16Le("[s]\r\nk=v\r\n")},
        {"UTF-16BE value", SavedAs(Saved::kUtf16Be, "[s]\r\nk=1\r\n"), "s", "k", "中",
         SavedAs(Saved::kUtf16Be, "[s]\r\nk=中\r\n")},
        // UTF-8 becomes GBK.
        {"UTF-8 stored as GBK", "[版权]\r\n名称=第一中学\r\n[当前时令]\r\n时令名=夏令\r\n",
         "当前时令", "时令名", "冬令",
         Gbk("[版权]\r\n名称=第一中学\r\n[当前时令]\r\n时令名=冬令\r\n")},
        {"marked UTF-8 stored as GBK", SavedAs(Saved::kUtf8Mark, "[版权]\n名称=第一中学\n"), "版权",
         "名称", "二中", Gbk("[版权]\n名称=二中\n")},
        // Unless GBK cannot hold it, or the GBK bytes would read back as UTF-8.
        {"UTF-8 that GBK cannot hold stays", "; \U0001F514\r\n[a]\r\nk=中\r\n", "a", "k", "文",
         "; \U0001F514\r\n[a]\r\nk=文\r\n"},
        {"GBK that would read as UTF-8", std::nullopt, "a", "k", "伞",
         SavedAs(Saved::kUtf8Mark, "[a]\r\nk=伞\r\n")},
        {"other values read as before", "[a]\r\nk=\xFF\r\nx=\xE4\xB8\xAD\r\n", "a", "k", "1",
         SavedAs(Saved::kUtf8Mark, "[a]\r\nk=1\r\nx=涓\uFFFD\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // fs::remove returns false for a missing file instead of throwing, so clearing the file
        // works in every row; rows with nullopt then start with no file at all.
        fs::remove(path());
        if (c.before) store(*c.before);
        EXPECT_TRUE(WriteProfileString(path(), c.section, c.key, c.value));
        EXPECT_EQ(bytes(), c.after);
    }
}

TEST_F(PrivateProfileTest, ChineseValueRoundTripsThroughGbk) {
    // The comment line and section stay byte for byte; the new section is appended after them.
    store(Gbk("; 说明\r\n[a]\r\n"));
    const std::string before = bytes();
    ASSERT_TRUE(WriteProfileString(path(), "铃声", "文件", "中文"));
    EXPECT_EQ(bytes(), before + Gbk("[铃声]\r\n文件=中文\r\n"));
    // These are the same bytes that the write table expects for "中文" in GBK.
    EXPECT_NE(bytes().find("\xD6\xD0\xCE\xC4"), std::string::npos);
    // Reading converts the GBK file back into the UTF-8 that was written.
    EXPECT_EQ(ReadProfileString(path(), "铃声", "文件"), "中文");
}

// A refused write must return false, leave an existing file untouched, and create no file when
// none existed.
TEST_F(PrivateProfileTest, RefusedWritesLeaveTheFileAsItWas) {
    const std::string original = "[a]\r\nk=1\r\n";
    struct Refused {
        const char* what;
        std::string section;
        std::string key;
        std::string value;
    };
    // The emoji and U+00A0 rows are text that GBK cannot hold. The last four rows are names that
    // the reading rules would split or skip, so a write must not store what could never be read
    // back.
    const std::vector<Refused> cases = {
        {"emoji value", "a", "k", "bell \xF0\x9F\x94\x94"},
        {"emoji key", "a", "\xF0\x9F\x94\x94", "1"},
        {"emoji section", "\xF0\x9F\x94\x94", "k", "1"},
        {"U+00A0 in the value", "a", "k", "x\xC2\xA0y"},
        {"LF in the value", "a", "k", "one\ntwo"},
        {"CR in the value", "a", "k", "one\rtwo"},
        {"line break in the key", "a", "k\nx", "1"},
        {"all-blank section", " \t\x01", "k", "1"},
        {"all-blank key", "a", "\x1f ", "1"},
        // Names that reading could not find again.
        {"']' in the section", "a]b", "k", "1"},
        {"'=' in the key", "a", "Ke = \"v\"", "dKe ="},
        {"key starting with '['", "a", "[k", "1"},
        {"key starting with ';'", "a", "; k", "1"},
    };
    // Each row is tried twice: once against the original file and once after the file has been
    // removed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store(original);
        EXPECT_FALSE(WriteProfileString(path(), c.section, c.key, c.value));
        EXPECT_EQ(bytes(), original);
        fs::remove(path());
        EXPECT_FALSE(WriteProfileString(path(), c.section, c.key, c.value));
        EXPECT_FALSE(exists());
    }
}

// Writing must fail when the parent folder is missing, rather than create that folder.
TEST_F(PrivateProfileTest, MissingFolderIsNotCreated) {
    const fs::path missing = run_ / "nowhere" / "pz.ini";
    EXPECT_FALSE(WriteProfileString(missing.string(), "s", "k", "v"));
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

TEST_F(PrivateProfileTest, ReplacementKeepsPermissionsAndLeavesNoTemporaryFile) {
    store("[a]\r\nk=1\r\n");
    // An unusual mode, readable and writable by the owner and readable by the group, so that a
    // file replaced with default permissions would show up as a failure.
    fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteProfileString(path(), "a", "k", "2"));
    EXPECT_EQ(bytes(), "[a]\r\nk=2\r\n");
    // Masking with perms::all drops the set-id and sticky bits, so only the nine access bits are
    // compared.
    EXPECT_EQ(fs::status(path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // After the write returns, the folder must hold nothing besides the profile itself, so any
    // temporary file used for the replacement has to be gone.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(run_ / "setup"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"pz.ini"});
}

}  // namespace
