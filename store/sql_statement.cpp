/*
 * Runs single SQL statements on a connection of their own. open resolves the database file from a
 * connection text and opens it; execute rewrites a SELECT ... INTO text into CREATE TABLE ... AS
 * SELECT, prepares it, refuses a second statement in the same text, binds the values and steps to
 * the end, dropping any rows. Each failure leaves a message in lastError_ and sets
 * permissionRefused_ when SQLite or the file system refused for lack of permission. begin, commit
 * and rollback are plain execute calls and report failures the same way.
 */
#include "store/sql_statement.h"

#include "store/connection_texts.h"
#include "store/write_refusal.h"

#include <filesystem>

#include <memory>
#include <type_traits>

namespace store {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Characters that continue a bare name or keyword; bytes of UTF-8 sequences count, so a
// Chinese name is one word.
bool IsWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$' || u >= 0x80;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

// True when the keyword (lower case) stands at pos as a whole word, in any case.
bool KeywordAt(std::string_view text, std::size_t pos, std::string_view keyword) {
    if (pos + keyword.size() > text.size()) return false;
    // The text is lowered character by character against a lower-case keyword, so "FROM" matches
    // "from"; the neighbour checks keep "fromage" or "into_x" from matching.
    if (pos > 0 && IsWordChar(text[pos - 1])) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (LowerAscii(text[pos + i]) != keyword[i]) return false;
    const std::size_t end = pos + keyword.size();
    return end == text.size() || !IsWordChar(text[end]);
}

// Position just after the quoted part that opens at pos and ends with `close`; a doubled
// closing quote stands for itself (not inside brackets). npos when it is never closed.
std::size_t SkipQuoted(std::string_view text, std::size_t pos, char close) {
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        if (text[i] != close) continue;
        // Inside brackets a "]]" is no escape: "[a]]b]" ends after "[a]", while 'it''s' is skipped
        // as one literal.
        if (close != ']' && i + 1 < text.size() && text[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return npos;
}

// Position just after a quoted part or bracketed name that opens at pos, pos itself when
// nothing is quoted there, npos when the quote is never closed.
std::size_t SkipQuotedAt(std::string_view text, std::size_t pos) {
    switch (text[pos]) {
        case '\'':
        case '"':
        case '`':
            return SkipQuoted(text, pos, text[pos]);
        case '[':
            return SkipQuoted(text, pos, ']');
        default:
            return pos;
    }
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string RewriteSelectInto(std::string_view sql) {
    const std::string unchanged(sql);
    const std::size_t select = SkipBlanks(sql, 0);
    if (!KeywordAt(sql, select, "select")) return unchanged;

    // The column list runs to the first "into" outside quotes and parentheses. A "from" there
    // first means an ordinary query.
    const std::size_t columnsStart = select + 6;
    std::size_t into = npos;
    int depth = 0;
    // Quoted parts are skipped whole, so "into" inside a string or a [from] name is not taken as a
    // keyword, and parentheses keep a subquery's keywords out.
    for (std::size_t i = columnsStart; i < sql.size();) {
        const std::size_t afterQuote = SkipQuotedAt(sql, i);
        if (afterQuote == npos) return unchanged;
        if (afterQuote != i) {
            i = afterQuote;
            continue;
        }
        const char c = sql[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A closing parenthesis with none open is not a shape this rewrite knows, so the text
            // goes to SQLite as it is.
            if (depth == 0) return unchanged;
            --depth;
        } else if (depth == 0 && KeywordAt(sql, i, "into")) {
            into = i;
            break;
        } else if (depth == 0 && KeywordAt(sql, i, "from")) {
            return unchanged;
        }
        ++i;
    }
    if (into == npos) return unchanged;
    const std::string_view columns = TrimBlanks(sql.substr(columnsStart, into - columnsStart));
    if (columns.empty()) return unchanged;

    // The target: a quoted identifier, a bracketed name or a bare word.
    const std::size_t targetStart = SkipBlanks(sql, into + 4);
    if (targetStart >= sql.size()) return unchanged;
    std::size_t targetEnd = SkipQuotedAt(sql, targetStart);
    // A string literal cannot name a table; a double-quoted, backquoted or bracketed target is
    // copied with its quotes.
    if (targetEnd == npos || sql[targetStart] == '\'') return unchanged;
    if (targetEnd == targetStart) {
        while (targetEnd < sql.size() && IsWordChar(sql[targetEnd]))
            ++targetEnd;
        if (targetEnd == targetStart) return unchanged;
    }

    const std::size_t from = SkipBlanks(sql, targetEnd);
    // Anything between the target and "from", as in "into T IN x from", leaves the text unchanged.
    if (!KeywordAt(sql, from, "from")) return unchanged;
    const std::string_view rest = sql.substr(SkipBlanks(sql, from + 4));
    if (rest.empty()) return unchanged;

    // For "select a, b into T from S where x": columns is "a, b", the target "T" and rest "S where
    // x", giving "create table T as select a, b from S where x".
    std::string rewritten = "create table ";
    rewritten += sql.substr(targetStart, targetEnd - targetStart);
    rewritten += " as select ";
    rewritten += columns;
    rewritten += " from ";
    rewritten += rest;
    return rewritten;
}

bool IsBlankStatementTail(std::string_view tail) {
    std::size_t i = 0;
    while (i < tail.size()) {
        if (IsBlank(tail[i]) || tail[i] == ';') {
            ++i;
        } else if (tail.substr(i, 2) == "--") {
            // A line comment ends at its newline or at the end; an unclosed block comment also
            // runs blank to the end.
            const std::size_t end = tail.find('\n', i);
            i = end == npos ? tail.size() : end + 1;
        } else if (tail.substr(i, 2) == "/*") {
            const std::size_t end = tail.find("*/", i + 2);
            i = end == npos ? tail.size() : end + 2;
        } else {
            return false;
        }
    }
    return true;
}

bool SqlStatement::open(std::string_view databasePath) {
    // Closing first drops any earlier connection, so a failed open leaves isOpen() false.
    close();
    connectionText_ = StatementConnectionText(databasePath);
    const std::string file = DatabaseFileOf(connectionText_);
    db_ = file.empty() ? nullptr : platform::OpenDatabaseFile(file);
    if (!db_) {
        lastError_ = "cannot open the database file \"" + file + "\"";
        std::error_code error;
        // A refusal is reported only for a file that exists and that CanChangeDatabase says the
        // account may not change; a missing file or empty name is a plain failure.
        permissionRefused_ =
            !file.empty() && std::filesystem::exists(file, error) && !CanChangeDatabase(file);
        return false;
    }
    lastError_.clear();
    permissionRefused_ = false;
    return true;
}

bool BindValues(sqlite3_stmt* statement, const std::vector<SqlValue>& values) {
    // A count mismatch is refused before anything is bound; SQLite numbers parameters from 1,
    // hence index i + 1.
    if (static_cast<std::size_t>(sqlite3_bind_parameter_count(statement)) != values.size())
        return false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const int bound = std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return sqlite3_bind_null(statement, index);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    return sqlite3_bind_int64(statement, index, value);
                } else if constexpr (std::is_same_v<T, double>) {
                    return sqlite3_bind_double(statement, index, value);
                } else {
                    // SQLITE_STATIC lets SQLite use the string's bytes without copying, so each
                    // value must stay alive until the statement is finalized; in execute the
                    // caller's vector outlives the local handle.
                    return sqlite3_bind_text64(statement, index, value.data(), value.size(),
                                               SQLITE_STATIC, SQLITE_UTF8);
                }
            },
            values[i]);
        if (bound != SQLITE_OK) return false;
    }
    return true;
}

bool SqlStatement::execute(std::string_view sql, const std::vector<SqlValue>& parameters) {
    // Cleared first so a flag left by an earlier failure does not stick to a later, different one.
    permissionRefused_ = false;
    if (!db_) {
        lastError_ = "no open connection";
        return false;
    }
    const std::string text = RewriteSelectInto(sql);

    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int prepared =
        sqlite3_prepare_v2(db_.get(), text.data(), static_cast<int>(text.size()), &raw, &tail);
    // The handle owns the statement at once, so it is finalized on every return below.
    platform::SqliteStatementHandle statement(raw);
    if (prepared != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(db_.get());
        permissionRefused_ = IsPermissionRefusal(db_.get());
        return false;
    }
    // Text holding only blanks or comments prepares successfully but yields no statement.
    if (!statement) {
        lastError_ = "the text holds no statement";
        return false;
    }
    // tail points into text where the first statement ended: "select 1; select 2" leaves " select
    // 2" and is refused, while "select 1; -- x" passes.
    const std::string_view rest(tail, static_cast<std::size_t>(text.data() + text.size() - tail));
    if (!IsBlankStatementTail(rest)) {
        lastError_ = "only one statement may be sent at a time";
        return false;
    }

    const int expected = sqlite3_bind_parameter_count(statement.get());
    if (static_cast<std::size_t>(expected) != parameters.size()) {
        lastError_ = "the statement takes " + std::to_string(expected) + " values, " +
                     std::to_string(parameters.size()) + " were given";
        return false;
    }
    if (!BindValues(statement.get(), parameters)) {
        lastError_ = sqlite3_errmsg(db_.get());
        return false;
    }

    int step = SQLITE_ROW;
    // Rows are stepped through and dropped; a SELECT here only reports whether it ran.
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    if (step != SQLITE_DONE) {
        lastError_ = sqlite3_errmsg(db_.get());
        permissionRefused_ = IsPermissionRefusal(db_.get());
        return false;
    }
    lastError_.clear();
    return true;
}

bool SqlStatement::begin() {
    // IMMEDIATE takes the write lock at BEGIN, so a competing writer makes begin() fail rather
    // than a later write inside the transaction.
    return execute("BEGIN IMMEDIATE");
}

bool SqlStatement::commit() {
    return execute("COMMIT");
}

bool SqlStatement::rollback() {
    return execute("ROLLBACK");
}

void SqlStatement::close() {
    db_.reset();
}

}  // namespace store
