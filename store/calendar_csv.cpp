/*
 * Reads a calendar CSV's bytes into entries and refused records, and writes entries back as CSV.
 * ParseCalendarCsv refuses anything not UTF-8, drops a byte order mark, then pulls records from
 * RecordReader. Blank records are skipped, the first other one must be the six-cell header, and
 * each later one is checked for its cell count, has its dates normalized and is judged by
 * EntryProblem. A refused record keeps the line it starts on and its raw text.
 */
#include "store/calendar_csv.h"

#include "store/csv_cell.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

namespace store {
namespace {

constexpr std::array<std::string_view, 6> kHeaderCells{"开始日期", "结束日期", "安排",
                                                       "星期",     "时令",     "说明"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        // Each lead byte sets the length and the second byte's range: after E0 it must be A0 or
        // more and after F0 90 or more (no overlong forms), after ED at most 9F (no surrogates),
        // after F4 at most 8F (nothing above U+10FFFF). C0, C1, F5 and up and a stray continuation
        // byte fail at once.
        unsigned low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (k == 1 ? (byte < low || byte > high) : (byte & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // Only spaces and tabs count; the earlier check ensures find_last_not_of finds something.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One record of the file: its cells as read, where it starts and how it was written.
struct Record {
    int line = 0;
    std::string_view text;
    std::vector<std::string> cells;
    bool unclosedQuote = false;
};

// Reads the records one by one. Line breaks are LF, CR LF or a lone CR, inside quotes as well
// (they count as lines there too, so that each record's line number is where it starts in an
// editor).
class RecordReader {
public:
    explicit RecordReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }

    Record next() {
        Record record;
        record.line = line_;
        const std::size_t start = pos_;
        std::size_t end = text_.size();
        std::string cell;
        std::string quoted;  // the text inside the quotes of a quoted cell
        bool inQuotes = false, wasQuoted = false;
        // A quoted cell keeps its inner text exactly and adds what followed the closing quote,
        // trimmed: '"a,b" x' gives "a,bx"; an unquoted cell is just trimmed.
        const auto finishCell = [&] {
            record.cells.push_back(wasQuoted ? quoted + std::string(Trimmed(cell))
                                             : std::string(Trimmed(cell)));
            cell.clear();
            quoted.clear();
            wasQuoted = false;
        };
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (inQuotes) {
                // A doubled quote inside quotes is one literal quote.
                if (c == '"' && peek(1) == '"') {
                    quoted += '"';
                    pos_ += 2;
                    continue;
                }
                if (c == '"') {
                    inQuotes = false;
                } else {
                    // Counts CR LF once, at its LF, and a lone CR as a line of its own, as outside
                    // quotes.
                    if (c == '\n' || (c == '\r' && peek(1) != '\n')) ++line_;
                    quoted += c;
                }
                ++pos_;
                continue;
            }
            if (c == ',') {
                finishCell();
                ++pos_;
            } else if (c == '\n' || c == '\r') {
                // The record's text ends before the break, CR LF is taken as one break, and a last
                // record without a break runs to the end.
                end = pos_;
                pos_ += (c == '\r' && peek(1) == '\n') ? 2 : 1;
                ++line_;
                break;
            } else if (c == '"' && !wasQuoted && Trimmed(cell).empty()) {
                inQuotes = wasQuoted = true;
                cell.clear();
                ++pos_;
            } else {
                cell += c;
                ++pos_;
            }
        }
        finishCell();
        // Reaching the end still inside quotes marks the record, which has then taken in the rest
        // of the file.
        record.unclosedQuote = inQuotes;
        record.text = text_.substr(start, end - start);
        return record;
    }

private:
    char peek(std::size_t ahead) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

bool IsBlank(const Record& record) {
    for (const std::string& cell : record.cells)
        if (!cell.empty()) return false;
    return true;
}

bool IsHeader(const Record& record) {
    // Cells are already trimmed, so blanks around a heading still match, but the count must be
    // exactly six.
    if (record.cells.size() != kHeaderCells.size()) return false;
    for (std::size_t i = 0; i < kHeaderCells.size(); ++i)
        if (record.cells[i] != kHeaderCells[i]) return false;
    return true;
}

// 2026-10-01, 2026-10-1 and 2026/10/1 as 2026-10-01; anything else unchanged, for
// EntryProblem() to refuse.
std::string NormalizedDate(const std::string& text) {
    const auto digits = [&](std::size_t at, std::size_t min, std::size_t max) {
        std::size_t n = 0;
        while (at + n < text.size() && n < max && text[at + n] >= '0' && text[at + n] <= '9')
            ++n;
        return n >= min ? n : 0;
    };
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    // Needs four year digits and at least eight characters, the length of "2026-1-1".
    if (digits(0, 4, 4) != 4 || text.size() < 8) return text;
    const char separator = text[4];
    if (separator != '-' && separator != '/') return text;
    const std::size_t monthLength = digits(5, 1, 2);
    if (monthLength == 0 || 5 + monthLength >= text.size() || text[5 + monthLength] != separator)
        return text;
    const std::size_t dayAt = 5 + monthLength + 1;
    const std::size_t dayLength = digits(dayAt, 1, 2);
    // The day must end the text. Traced: "2026/10/1" has month length 2, the second '/' at 7 and
    // the day at 8 with length 1, ending at 9, giving IsoDate(2026, 10, 1).
    if (dayLength == 0 || dayAt + dayLength != text.size()) return text;
    return IsoDate(number(0, 4), number(5, monthLength), number(dayAt, dayLength));
}

}  // namespace

CalendarImport ParseCalendarCsv(std::string_view bytes) {
    CalendarImport result;
    const bool utf16 = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
    if (utf16 || !IsUtf8(bytes)) {
        result.fileProblem =
            "文件不是 UTF-8 编码（可能是 GBK 或 UTF-16）。请在表格软件里“另存为”，"
            "选“CSV UTF-8（逗号分隔）”格式保存后再导入。";
        return result;
    }
    // Stripping the mark lets the header's first cell compare equal.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());

    RecordReader reader(bytes);
    bool headerSeen = false;
    while (!reader.atEnd()) {
        Record record = reader.next();
        if (record.unclosedQuote) {
            // Before the header, an unclosed quote ends reading and leads to the missing-header
            // message; after it, the record is refused and reading stops, as the reader has
            // consumed the rest of the file.
            if (!headerSeen) break;
            result.refused.push_back({record.line, std::string(record.text),
                                      "引号没有配对：从这一行到文件末尾都读不出来"});
            break;
        }
        if (IsBlank(record)) continue;
        if (!headerSeen) {
            // The first non-blank record must be the header; anything else stops reading.
            if (!IsHeader(record)) break;
            headerSeen = true;
            continue;
        }
        std::vector<std::string>& cells = record.cells;
        std::string reason;
        if (cells.size() > kHeaderCells.size()) {
            reason = "多于六栏：说明里有逗号时，整个说明要用双引号括起来";
        } else if (cells.size() < 3) {
            reason = "少于三栏：至少要写到“安排”一栏（开始日期,结束日期,安排）";
        } else {
            // Three to five cells are padded with empty ones, so weekday, season and note may be
            // left out.
            cells.resize(kHeaderCells.size());
            CalendarEntry entry;
            entry.startDate = NormalizedDate(cells[0]);
            entry.endDate = cells[1].empty() ? std::string() : NormalizedDate(cells[1]);
            entry.plan = std::move(cells[2]);
            entry.weekday = std::move(cells[3]);
            entry.season = std::move(cells[4]);
            entry.note = std::move(cells[5]);
            reason = EntryProblem(entry);
            if (reason.empty()) {
                result.entries.push_back(std::move(entry));
                continue;
            }
        }
        result.refused.push_back({record.line, std::string(record.text), std::move(reason)});
    }
    if (!headerSeen) {
        // Without a header, the result carries only the file problem.
        result = {};
        result.fileProblem =
            std::string("第一行不是校历的标题行。第一行应是：") + kCalendarCsvHeader;
    }
    return result;
}

std::string CalendarCsv(const std::vector<CalendarEntry>& entries) {
    std::string out = kCalendarCsvHeader;
    out += '\n';
    for (const CalendarEntry& entry : entries) {
        const std::string* cells[] = {&entry.startDate, &entry.endDate, &entry.plan,
                                      &entry.weekday,   &entry.season,  &entry.note};
        for (std::size_t i = 0; i < std::size(cells); ++i) {
            if (i > 0) out += ',';
            AppendCsvCell(out, *cells[i]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace store
