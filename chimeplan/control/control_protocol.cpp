/*
 * Encodes and decodes the control protocol's lines. Two name tables map request kinds and audition
 * outcomes to their wire names in both directions. ParseRequest turns a received line into a
 * ControlRequest or an error text, and RequestLine builds the line a client sends. The remaining
 * helpers shape answers, timetable rows and check problems. For each kind, RequestLine writes
 * exactly the fields that ParseRequest reads for it.
 */
#include "chimeplan/control/control_protocol.h"

#include "chimeplan/scheduler/weekday.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace chimeplan::control {
namespace {

// Each of the 11 RequestKind values has one entry. Names are compared exactly, case included. A
// kind with no entry would get an empty name from NameIn, which ParseRequest answers as an unknown
// request.
constexpr std::array<std::pair<std::string_view, RequestKind>, 11> kRequestNames{{
    {"status", RequestKind::kStatus},
    {"pause", RequestKind::kPause},
    {"continue", RequestKind::kContinue},
    {"rain", RequestKind::kRain},
    {"showList", RequestKind::kShowList},
    {"raise", RequestKind::kRaise},
    {"watch", RequestKind::kWatch},
    {"pauseKeepingPlayback", RequestKind::kPauseKeepingPlayback},
    {"checkTimetable", RequestKind::kCheckTimetable},
    {"audition", RequestKind::kAudition},
    {"stopAudition", RequestKind::kStopAudition},
}};

// AuditionName and AuditionOfName both go through this table, so the server and the client agree
// on the six outcome names.
constexpr std::array<std::pair<std::string_view, AuditionStart>, 6> kAuditionNames{{
    {"playing", AuditionStart::kPlaying},
    {"noFile", AuditionStart::kNoFile},
    {"fileMissing", AuditionStart::kFileMissing},
    {"undecodable", AuditionStart::kUndecodable},
    {"noPlayLength", AuditionStart::kNoPlayLength},
    {"bellSounding", AuditionStart::kBellSounding},
}};

// The name a table gives a value, and the value it gives a name.
template <typename Table, typename Value>
QString NameIn(const Table& table, Value value) {
    // A linear search in which the first match wins. It returns an empty QString when the value
    // has no entry.
    for (const auto& [name, v] : table)
        if (v == value)
            return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return {};
}

// The return type comes from the table's pair type, so one template serves both tables. It returns
// nullopt for an unknown or empty name.
template <typename Table>
auto ValueIn(const Table& table, const QString& name)
    -> std::optional<typename Table::value_type::second_type> {
    for (const auto& [n, value] : table)
        if (name == QLatin1String(n.data(), static_cast<qsizetype>(n.size()))) return value;
    return std::nullopt;
}

// "time" becomes JSON null when the row has no time. The other cells travel as the editor's text
// and are not checked here.
QJsonObject RowJson(const TimetableRow& row) {
    return {
        {QStringLiteral("name"), QString::fromStdString(row.name)},
        {QStringLiteral("time"),
         row.time ? QJsonValue(static_cast<qint64>(*row.time)) : QJsonValue()},
        {QStringLiteral("path"), QString::fromStdString(row.path)},
        {QStringLiteral("length"), QString::fromStdString(row.length)},
        {QStringLiteral("count"), QString::fromStdString(row.count)},
        {QStringLiteral("skip"), QString::fromStdString(row.skip)},
    };
}

// A "time" that is absent, null or not a number leaves the row without a time. A number is
// narrowed to int32.
TimetableRow RowOf(const QJsonObject& json) {
    TimetableRow row{StringField(json, "name"),  std::nullopt,
                     StringField(json, "path"),  StringField(json, "length"),
                     StringField(json, "count"), StringField(json, "skip")};
    if (const QJsonValue time = json.value(QStringLiteral("time")); time.isDouble())
        row.time = static_cast<std::int32_t>(time.toInteger());
    return row;
}

}  // namespace

std::variant<ControlRequest, QString> ParseRequest(const QByteArray& line) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    // Both tests are needed: valid JSON that is an array or a scalar is refused here too.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("not a JSON object");
    const QJsonObject json = document.object();
    // A missing or non-text "request" reads as empty and is refused below as unknown request "".
    const QString name = json.value(QStringLiteral("request")).toString();
    const std::optional<RequestKind> kind = ValueIn(kRequestNames, name);
    if (!kind) return QStringLiteral("unknown request \"%1\"").arg(name);

    ControlRequest request;
    request.kind = *kind;
    // Fields that belong to other kinds are ignored, so extra keys never cause a refusal.
    if (request.kind == RequestKind::kRain) {
        const QJsonValue on = json.value(QStringLiteral("on"));
        // Only a real JSON boolean is accepted: "true" as a string, or 1, is refused.
        if (!on.isBool()) return QStringLiteral("rain needs \"on\": true or false");
        request.rain = on.toBool();
    } else if (request.kind == RequestKind::kShowList) {
        request.weekday = StringField(json, "weekday");
        request.season = StringField(json, "season");
        // The weekday must equal one entry of kWeekdayNames exactly.
        if (std::find(kWeekdayNames.begin(), kWeekdayNames.end(), request.weekday) ==
            kWeekdayNames.end())
            return QStringLiteral("showList needs a \"weekday\" from 星期日 to 星期六");
        // Only the presence of the season is checked; its value is left to the scheduler.
        if (request.season.empty()) return QStringLiteral("showList needs a \"season\"");
    } else if (request.kind == RequestKind::kCheckTimetable) {
        const QJsonValue rows = json.value(QStringLiteral("rows"));
        if (!rows.isArray()) return QStringLiteral("checkTimetable needs \"rows\"");
        for (const QJsonValue& row : rows.toArray()) {
            // One row that is not an object refuses the whole request; no partial list is kept.
            if (!row.isObject()) return QStringLiteral("a row is a JSON object");
            request.rows.push_back(RowOf(row.toObject()));
        }
    } else if (request.kind == RequestKind::kAudition) {
        // Audition fields are passed on unchecked, and each is empty when missing.
        request.path = StringField(json, "path");
        request.length = StringField(json, "length");
        request.count = StringField(json, "count");
    }
    return request;
}

QByteArray RequestLine(const ControlRequest& request) {
    QJsonObject json{{QStringLiteral("request"), NameIn(kRequestNames, request.kind)}};
    if (request.kind == RequestKind::kRain) json[QStringLiteral("on")] = request.rain;
    if (request.kind == RequestKind::kShowList) {
        json[QStringLiteral("weekday")] = QString::fromStdString(request.weekday);
        json[QStringLiteral("season")] = QString::fromStdString(request.season);
    }
    if (request.kind == RequestKind::kCheckTimetable) {
        QJsonArray rows;
        for (const TimetableRow& row : request.rows)
            rows.append(RowJson(row));
        json[QStringLiteral("rows")] = rows;
    }
    if (request.kind == RequestKind::kAudition) {
        json[QStringLiteral("path")] = QString::fromStdString(request.path);
        json[QStringLiteral("length")] = QString::fromStdString(request.length);
        json[QStringLiteral("count")] = QString::fromStdString(request.count);
    }
    // Compact output contains no raw newline, because JSON escapes one inside a string. The
    // appended "\n" is therefore the only line end, and both ends split lines on it.
    return QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray AnswerLine(const QJsonObject& answer) {
    // Built the same way as a request line, so the client's canReadLine() finds exactly one line
    // per answer.
    return QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject OkAnswer(const QJsonObject& status) {
    // "ok" tells the reader whether to look for "status" or for "error".
    return {{QStringLiteral("ok"), true}, {QStringLiteral("status"), status}};
}

QJsonObject ErrorAnswer(const QString& error) {
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

QString AuditionName(AuditionStart start) {
    return NameIn(kAuditionNames, start);
}

std::optional<AuditionStart> AuditionOfName(const QString& name) {
    return ValueIn(kAuditionNames, name);
}

std::string StringField(const QJsonObject& json, const char* key) {
    // A value that is absent or not text yields an empty string, so callers test for emptiness
    // rather than for presence.
    return json.value(QLatin1String(key)).toString().toStdString();
}

QJsonArray ProblemsJson(const std::vector<TimetableProblem>& problems) {
    QJsonArray json;
    for (const TimetableProblem& problem : problems)
        json.append(
            QJsonObject{{QStringLiteral("row"), problem.row},
                        {QStringLiteral("column"), static_cast<int>(problem.column)},
                        {QStringLiteral("reason"), QString::fromStdString(problem.reason)}});
    return json;
}

std::vector<TimetableProblem> ProblemsOf(const QJsonArray& json) {
    std::vector<TimetableProblem> problems;
    for (const QJsonValue& value : json) {
        const QJsonObject entry = value.toObject();
        // A missing or non-integer column reads as -1. Only the time, path and length columns are
        // kept; everything else is skipped. A missing "row" reads as 0.
        const int column = entry.value(QStringLiteral("column")).toInt(-1);
        if (column != static_cast<int>(TimetableColumn::kTime) &&
            column != static_cast<int>(TimetableColumn::kPath) &&
            column != static_cast<int>(TimetableColumn::kLength))
            continue;
        problems.push_back({entry.value(QStringLiteral("row")).toInt(),
                            static_cast<TimetableColumn>(column), StringField(entry, "reason")});
    }
    return problems;
}

}  // namespace chimeplan::control
