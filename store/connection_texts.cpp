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

}  // namespace

std::string ScheduleConnectionText(std::string_view databasePath) {
    std::string text = "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=";
    text += databasePath;
    return text;
}

std::string GridConnectionText(std::string_view runDirectory) {
    const std::string r(runDirectory);
    return "ODBC;DBQ=" + r + std::string(kScheduleDatabase) + ";DefaultDir=" + r +
           "\\db;Driver={Microsoft Access Driver (*.mdb)};DriverId=25;FIL=MS Access;FILEDSN=" + r +
           std::string(kDataSourceFile) +
           ";MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;SafeTransactions=0;Threads=3;"
           "UID=admin;UserCommitSync=Yes;";
}

std::string StatementConnectionText(std::string_view databasePath) {
    std::string text = "ODBC;DBQ=";
    text += databasePath;
    const std::size_t lastBackslash = databasePath.rfind('\\');
    if (lastBackslash != std::string_view::npos) {
        text += ";DefaultDir=";
        text += databasePath.substr(0, lastBackslash);
    }
    text += ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access";
    text += ";";
    return text;
}

std::string DatabaseFileOf(std::string_view connectionText) {
    // Attributes are "name=value" pairs separated by ';'; the first one naming the file wins.
    while (!connectionText.empty()) {
        const std::size_t end = std::min(connectionText.find(';'), connectionText.size());
        const std::string_view attribute = connectionText.substr(0, end);
        connectionText.remove_prefix(std::min(end + 1, connectionText.size()));

        const std::size_t equals = attribute.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = Trim(attribute.substr(0, equals));
        if (EqualsNoCase(name, "Data Source") || EqualsNoCase(name, "DBQ")) {
            const std::string_view value = attribute.substr(equals + 1);
            return value.empty() ? std::string() : platform::NativePath(value);
        }
    }
    return {};
}

}  // namespace store
