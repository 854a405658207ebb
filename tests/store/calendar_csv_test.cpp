// The school calendar's CSV files as spreadsheets write and read them: good lines become entries,
// every other line is reported with where it starts and why, files in the wrong encoding or
// without the header are refused as a whole, and what is written reads back the same.

#include "store/calendar_csv.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The search resumes after the inserted text, so replacing "\n" with "\r\n" never finds the
// inserted newline again and cannot loop forever.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A file with one line of each kind, in LF form; the comment after each line says what it tests.
const std::string kMixedFile =
    "开始日期,结束日期,安排,星期,时令,说明\n"                  // 1
    "2026-10-01,2026-10-07,停铃,,,国庆节\n"                    // 2
    "2026/9/5,,按星期,星期一,,调休\n"                          // 3 spreadsheet date
    " 2026-9-30 , 2026-10-1 ,按时令,,夏令,\"考试, 第一周\"\n"  // 4 spaces, quoted comma
    "\n"                                                       // 5 blank
    "2026-02-30,,停铃,,,无此日\n"                              // 6
    "2026-10-09,2026-10-08,停铃,,,倒序\n"                      // 7
    "2026-10-10,,放假,,,未知安排\n"                            // 8
    "2026-10-11,,按星期,,,缺星期\n"                            // 9
    "2026-10-12,,按时令,星期二,,缺时令\n"                      // 10
    "2026-10-13,,停铃,,,逗号,没加引号\n"                       // 11 seven cells
    "2026-10-14,,停铃\n"                                       // 12 short: padded
    "2026-10-15,\n"                                            // 13 does not reach 安排
    ",,,,,\n"                                                  // 14 an empty spreadsheet row
    "2026-10-16,,停铃,,,\"第一行\n第二行 \"\"引\"\"\"\n"       // 15-16 note on two lines
    "2026-10-17,,按星期,星期日,冬令,  后面  \n"                // 17
    "10/18/2026,,停铃,,,月日年\n"                              // 18
    "2026-10-19,,停铃,,,\"没有闭合\n"                          // 19
    "2026-10-20,,停铃,,,被上一行吞掉\n";                       // 20

// The note is a std::string because the two-line note is built at run time with each form's own
// line break.
struct ExpectedEntry {
    const char* start;
    const char* end;
    const char* plan;
    const char* weekday;
    const char* season;
    std::string note;
};

// The line is the physical line where the refused record starts, counting the header as 1. A
// record whose quoted note spans two lines therefore moves every later line number by one.
struct ExpectedRefusal {
    int line;
    const char* textStart;  // the refused record's text begins so
    const char* reasonHas;  // a word of the reason
};

// Sizes are asserted first so that the indexing below stays in range. Parsed entries always carry
// id 0, whatever ids the written entries had.
void ExpectEntries(const std::vector<store::CalendarEntry>& got,
                   const std::vector<ExpectedEntry>& expected, const std::string& label) {
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, 0) << label << " #" << i;
        EXPECT_EQ(got[i].startDate, expected[i].start) << label << " #" << i;
        EXPECT_EQ(got[i].endDate, expected[i].end) << label << " #" << i;
        EXPECT_EQ(got[i].plan, expected[i].plan) << label << " #" << i;
        EXPECT_EQ(got[i].weekday, expected[i].weekday) << label << " #" << i;
        EXPECT_EQ(got[i].season, expected[i].season) << label << " #" << i;
        EXPECT_EQ(got[i].note, expected[i].note) << label << " #" << i;
    }
}

TEST(CalendarCsv, TakesTheGoodLinesAndReportsEveryOtherWithItsLineAndReason) {
    struct Form {
        const char* label;
        std::string bytes;
        std::string lineBreakInNote;
    };
    // The same content in three byte forms. The UTF-8 byte order mark must be skipped before the
    // header is matched. A CR LF inside a quoted note is kept as CR LF, so the expected note
    // follows the form.
    const std::vector<Form> forms = {
        {"LF", kMixedFile, "\n"},
        {"CR LF", Replaced(kMixedFile, "\n", "\r\n"), "\r\n"},
        {"mark and CR LF", "\xEF\xBB\xBF" + Replaced(kMixedFile, "\n", "\r\n"), "\r\n"},
    };
    for (const Form& form : forms) {
        const store::CalendarImport got = store::ParseCalendarCsv(form.bytes);
        // An empty fileProblem means the file as a whole was accepted.
        EXPECT_EQ(got.fileProblem, "") << form.label;
        ExpectEntries(got.entries,
                      {
                          {"2026-10-01", "2026-10-07", "停铃", "", "", "国庆节"},
                          {"2026-09-05", "", "按星期", "星期一", "", "调休"},
                          {"2026-09-30", "2026-10-01", "按时令", "", "夏令", "考试, 第一周"},
                          {"2026-10-14", "", "停铃", "", "", ""},
                          {"2026-10-16", "", "停铃", "", "",
                           "第一行" + form.lineBreakInNote + "第二行 \"引\""},
                          {"2026-10-17", "", "按星期", "星期日", "冬令", "后面"},
                      },
                      form.label);
        const std::vector<ExpectedRefusal> refusals = {
            {6, "2026-02-30,,停铃", "日期"},
            {7, "2026-10-09,2026-10-08", "早于"},
            {8, "2026-10-10,,放假", "安排"},
            {9, "2026-10-11,,按星期,,", "星期"},
            {10, "2026-10-12,,按时令", "时令"},
            {11, "2026-10-13,,停铃,,,逗号,没加引号", "六栏"},
            {13, "2026-10-15,", "三栏"},
            {18, "10/18/2026", "日期"},
            {19, "2026-10-19,,停铃,,,\"没有闭合", "引号"},
        };
        ASSERT_EQ(got.refused.size(), refusals.size()) << form.label;
        for (std::size_t i = 0; i < refusals.size(); ++i) {
            const store::RefusedLine& refused = got.refused[i];
            EXPECT_EQ(refused.line, refusals[i].line) << form.label;
            // rfind with position 0 is a starts-with test: the refused text must begin with the
            // expected prefix.
            EXPECT_EQ(refused.text.rfind(refusals[i].textStart, 0), 0u)
                << form.label << ": " << refused.text;
            EXPECT_NE(refused.reason.find(refusals[i].reasonHas), std::string::npos)
                << form.label << " line " << refused.line << ": " << refused.reason;
        }
    }
}

TEST(CalendarCsv, RefusesAFileInAnotherEncodingOrWithoutTheHeaderAsAWhole) {
    const std::string body = "开始日期,结束日期,安排,星期,时令,说明\n2026-10-01,,停铃,,,国庆节\n";
    // The assertion that follows makes sure the conversion actually changed the bytes; otherwise
    // the GBK case would just repeat a valid UTF-8 file.
    const std::string gbk = platform::Utf8ToGbk(body).value();
    ASSERT_NE(gbk, body);
    // UTF-16LE is made by hand: the byte order mark FF FE, then each ASCII byte followed by a zero
    // byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("2026-10-01,,x\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Case {
        const char* label;
        std::string bytes;
        const char* problemHas;
    };
    // Encoding problems, including a multi-byte character cut off at the end of the file, are
    // reported with the words "CSV UTF-8". Header problems quote the expected header itself. An
    // empty file, a file of only blank lines and a header with an unclosed quote all count as
    // having no header.
    const std::vector<Case> cases = {
        {"GBK", gbk, "CSV UTF-8"},
        {"UTF-16", utf16, "CSV UTF-8"},
        {"a cut-off character", body + "2026-10-02,,停铃,,,\xE5\x9B", "CSV UTF-8"},
        {"header of another table", "开始,结束,安排,星期,时令,说明\n2026-10-01,,停铃,,,\n",
         store::kCalendarCsvHeader},
        {"header with a seventh column", Replaced(body, "说明\n", "说明,备注\n"),
         store::kCalendarCsvHeader},
        {"no header", "2026-10-01,,停铃,,,国庆节\n", store::kCalendarCsvHeader},
        {"empty", "", store::kCalendarCsvHeader},
        {"only blank lines", "\n\r\n,,,\n", store::kCalendarCsvHeader},
        {"unclosed quote in the header", "\"开始日期,结束日期,安排,星期,时令,说明\n",
         store::kCalendarCsvHeader},
    };
    for (const Case& c : cases) {
        const store::CalendarImport got = store::ParseCalendarCsv(c.bytes);
        EXPECT_NE(got.fileProblem.find(c.problemHas), std::string::npos)
            << c.label << ": " << got.fileProblem;
        // A file refused as a whole yields neither entries nor refused lines, even when it holds
        // good rows after a bad header.
        EXPECT_TRUE(got.entries.empty()) << c.label;
        EXPECT_TRUE(got.refused.empty()) << c.label;
    }
}

// Uses the nonzero id 7 so the round trip shows that ids are not carried through the CSV, since
// the entries read back have id 0.
store::CalendarEntry Entry(const char* start, const char* end, const char* plan,
                           const char* weekday, const char* season, std::string note) {
    return {7, start, end, plan, weekday, season, std::move(note)};
}

TEST(CalendarCsv, WritesOnlyWhatNeedsQuotingInQuotesWithLfLineEnds) {
    const std::string csv =
        store::CalendarCsv({Entry("2026-10-01", "2026-10-07", "停铃", "", "", "国庆节"),
                            Entry("2026-10-08", "", "按星期", "星期一", "夏令", "补课, \"调休\"")});
    // Only the note containing a comma and quotes is quoted, with its inner quotes doubled. Every
    // line ends in LF, and an empty list still gives the header line.
    EXPECT_EQ(csv,
              "开始日期,结束日期,安排,星期,时令,说明\n"
              "2026-10-01,2026-10-07,停铃,,,国庆节\n"
              "2026-10-08,,按星期,星期一,夏令,\"补课, \"\"调休\"\"\"\n");
    EXPECT_EQ(store::CalendarCsv({}), "开始日期,结束日期,安排,星期,时令,说明\n");
}

TEST(CalendarCsv, ReadsBackWhatItWrites) {
    // Each note stresses the quoting: a comma, quotes, LF and CR LF breaks, leading and trailing
    // spaces (which would be trimmed if unquoted), a note wholly in quotes, an empty note, and a
    // note of only commas.
    const std::vector<store::CalendarEntry> entries = {
        Entry("2026-10-01", "2026-10-07", "停铃", "", "", "国庆节"),
        Entry("2026-10-08", "", "按星期", "星期一", "", "补课,第一天"),
        Entry("2026-10-09", "2026-10-09", "按时令", "", "夏考 1", "说 \"考试\" 周"),
        Entry("2026-10-10", "", "停铃", "", "", "两行\n第二行"),
        Entry("2026-10-11", "", "停铃", "", "", "Windows 的换行\r\n第二行"),
        Entry("2026-10-12", "", "停铃", "", "", "  前后有空格  "),
        Entry("2026-10-13", "", "停铃", "", "", "\"整个在引号里\""),
        Entry("2026-10-14", "", "按时令", "", "冬令", ""),
        Entry("2026-10-15", "", "停铃", "", "", ",,,,,"),
    };
    const store::CalendarImport got = store::ParseCalendarCsv(store::CalendarCsv(entries));
    EXPECT_EQ(got.fileProblem, "");
    EXPECT_TRUE(got.refused.empty());
    std::vector<ExpectedEntry> expected;
    // The c_str pointers stay valid because entries outlives every use of expected.
    for (const store::CalendarEntry& e : entries)
        expected.push_back({e.startDate.c_str(), e.endDate.c_str(), e.plan.c_str(),
                            e.weekday.c_str(), e.season.c_str(), e.note});
    ExpectEntries(got.entries, expected, "round trip");
}

}  // namespace
