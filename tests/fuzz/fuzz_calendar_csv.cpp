// The school calendar's CSV reader: any bytes give either a whole-file refusal or entries that can
// be used and refused lines in file order; bytes that are not UTF-8 are always refused whole; and
// what it took, written out again, reads back the same with nothing refused.

#include "store/calendar_csv.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const store::CalendarImport got = store::ParseCalendarCsv(bytes);

    if (!fuzz::IsValidUtf8(bytes)) FUZZ_CHECK(!got.fileProblem.empty());
    if (!got.fileProblem.empty()) {
        FUZZ_CHECK(got.entries.empty() && got.refused.empty());
        return 0;
    }

    int lines = 1;
    for (const char c : bytes)
        lines += c == '\n' || c == '\r';
    int previousLine = 1;  // the header's
    for (const store::RefusedLine& refused : got.refused) {
        FUZZ_CHECK(refused.line > previousLine && refused.line <= lines);
        FUZZ_CHECK(!refused.reason.empty());
        FUZZ_CHECK(bytes.find(refused.text) != std::string_view::npos);
        previousLine = refused.line;
    }
    for (const store::CalendarEntry& entry : got.entries) {
        FUZZ_CHECK(entry.id == 0);
        FUZZ_CHECK(store::EntryProblem(entry).empty());
        FUZZ_CHECK(entry.startDate.size() == 10);
        FUZZ_CHECK(entry.endDate.empty() || entry.endDate.size() == 10);
    }

    const store::CalendarImport again = store::ParseCalendarCsv(store::CalendarCsv(got.entries));
    FUZZ_CHECK(again.fileProblem.empty() && again.refused.empty());
    FUZZ_CHECK(again.entries.size() == got.entries.size());
    for (std::size_t i = 0; i < got.entries.size(); ++i) {
        const store::CalendarEntry& a = got.entries[i];
        const store::CalendarEntry& b = again.entries[i];
        FUZZ_CHECK(a.startDate == b.startDate && a.endDate == b.endDate && a.plan == b.plan &&
                   a.weekday == b.weekday && a.season == b.season && a.note == b.note);
    }
    return 0;
}
