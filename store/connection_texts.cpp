#include "store/connection_texts.h"

#include "platform/run_directory.h"

#include <algorithm>
#include <cctype>

namespace store {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A value that the reader would cut or misread as it is: one holding the separator ";" or
// starting with a quoting character.
bool NeedsQuoting(std::string_view value) {
    return value.find(';') != std::string_view::npos ||
           (!value.empty() &&
            (value.front() == '{' || value.front() == '"' || value.front() == '\''));
}

// A value as the text's kind quotes it when it must: between `open` and `close`, a `close`
// inside doubled. Plain values stay as they are, so the texts of ordinary paths are the
// programs' own.
std::string QuotedValue(std::string_view value, char open, char close) {
    if (!NeedsQuoting(value)) return std::string(value);
    std::string quoted(1, open);
    for (char c : value) {
        quoted += c;
        if (c == close) quoted += close;
    }
    return quoted + close;
}

// ODBC quotes in braces, OLE DB in double quotes.
std::string OdbcValue(std::string_view value) {
    return QuotedValue(value, '{', '}');
}

std::string OleDbValue(std::string_view value) {
    return QuotedValue(value, '"', '"');
}

// Reads the value that starts the text, up to the ";" that ends it (or the end), and removes
// both from the text. A value opened by "{", '"' or "'" runs to its closing character, which
// stands for itself when doubled.
std::string TakeValue(std::string_view& text) {
    std::string value;
    const char open = text.empty() ? '\0' : text.front();
    const char close = open == '{' ? '}' : (open == '"' || open == '\'') ? open : '\0';
    if (close) {
        std::size_t i = 1;
        for (; i < text.size(); ++i) {
            if (text[i] != close) {
                value += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == close) {
                value += close;
                ++i;
            } else {
                break;
            }
        }
        text.remove_prefix(std::min(i + 1, text.size()));
    }
    const std::size_t end = std::min(text.find(';'), text.size());
    if (!close) value = std::string(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    return value;
}

}  // namespace

std::string ScheduleConnectionText(std::string_view databasePath) {
    return "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + OleDbValue(databasePath);
}

std::string GridConnectionText(std::string_view runDirectory) {
    const std::string r(runDirectory);
    return "ODBC;DBQ=" + OdbcValue(r + std::string(kScheduleDatabase)) +
           ";DefaultDir=" + OdbcValue(r + "\\db") +
           ";Driver={Microsoft Access Driver (*.mdb)};DriverId=25;FIL=MS Access;FILEDSN=" +
           OdbcValue(r + std::string(kDataSourceFile)) +
           ";MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;SafeTransactions=0;Threads=3;"
           "UID=admin;UserCommitSync=Yes;";
}

std::string StatementConnectionText(std::string_view databasePath) {
    std::string text = "ODBC;DBQ=" + OdbcValue(databasePath);
    const std::size_t lastBackslash = databasePath.rfind('\\');
    if (lastBackslash != std::string_view::npos) {
        text += ";DefaultDir=";
        text += OdbcValue(databasePath.substr(0, lastBackslash));
    }
    text += ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access";
    text += ";";
    return text;
}

std::string DatabaseFileOf(std::string_view connectionText) {
    // Attributes are "name=value" pairs separated by ';', a value holding ';' quoted; the first
    // one naming the file wins.
    while (!connectionText.empty()) {
        const std::size_t equals = connectionText.find('=');
        const std::size_t separator = connectionText.find(';');
        if (equals == std::string_view::npos) break;
        if (separator < equals) {  // an attribute without a value ("ODBC")
            connectionText.remove_prefix(separator + 1);
            continue;
        }
        const std::string_view name = Trim(connectionText.substr(0, equals));
        connectionText.remove_prefix(equals + 1);
        const std::string value = TakeValue(connectionText);
        if (EqualsNoCase(name, "Data Source") || EqualsNoCase(name, "DBQ"))
            return value.empty() ? std::string() : platform::NativePath(value);
    }
    return {};
}

}  // namespace store
