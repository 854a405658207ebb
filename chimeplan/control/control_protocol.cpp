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

constexpr std::array<std::pair<std::string_view, AuditionStart>, 6> kAuditionNames{{
    {"playing", AuditionStart::kPlaying},
    {"noFile", AuditionStart::kNoFile},
    {"fileMissing", AuditionStart::kFileMissing},
    {"undecodable", AuditionStart::kUndecodable},
    {"noPlayLength", AuditionStart::kNoPlayLength},
    {"bellSounding", AuditionStart::kBellSounding},
}};

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string StringOf(const QJsonObject& json, const char* key) {
    return json.value(QLatin1String(key)).toString().toStdString();
}

QJsonObject RowJson(const TimetableRow& row) {
    return {
        {QStringLiteral("name"), Text(row.name)},
        {QStringLiteral("time"),
         row.time ? QJsonValue(static_cast<qint64>(*row.time)) : QJsonValue()},
        {QStringLiteral("path"), Text(row.path)},
        {QStringLiteral("length"), Text(row.length)},
        {QStringLiteral("count"), Text(row.count)},
        {QStringLiteral("skip"), Text(row.skip)},
    };
}

TimetableRow RowOf(const QJsonObject& json) {
    TimetableRow row{StringOf(json, "name"),  std::nullopt,
                     StringOf(json, "path"),  StringOf(json, "length"),
                     StringOf(json, "count"), StringOf(json, "skip")};
    if (const QJsonValue time = json.value(QStringLiteral("time")); time.isDouble())
        row.time = static_cast<std::int32_t>(time.toInteger());
    return row;
}

QString NameOf(RequestKind kind) {
    for (const auto& [name, k] : kRequestNames)
        if (k == kind) return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return {};
}

}  // namespace

std::variant<ControlRequest, QString> ParseRequest(const QByteArray& line) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("not a JSON object");
    const QJsonObject json = document.object();
    const QString name = json.value(QStringLiteral("request")).toString();
    const auto known = std::find_if(kRequestNames.begin(), kRequestNames.end(), [&](const auto& r) {
        return name == QLatin1String(r.first.data(), static_cast<qsizetype>(r.first.size()));
    });
    if (known == kRequestNames.end()) return QStringLiteral("unknown request \"%1\"").arg(name);

    ControlRequest request;
    request.kind = known->second;
    if (request.kind == RequestKind::kRain) {
        const QJsonValue on = json.value(QStringLiteral("on"));
        if (!on.isBool()) return QStringLiteral("rain needs \"on\": true or false");
        request.rain = on.toBool();
    } else if (request.kind == RequestKind::kShowList) {
        request.weekday = json.value(QStringLiteral("weekday")).toString().toStdString();
        request.season = json.value(QStringLiteral("season")).toString().toStdString();
        if (std::find(kWeekdayNames.begin(), kWeekdayNames.end(), request.weekday) ==
            kWeekdayNames.end())
            return QStringLiteral("showList needs a \"weekday\" from 星期日 to 星期六");
        if (request.season.empty()) return QStringLiteral("showList needs a \"season\"");
    } else if (request.kind == RequestKind::kCheckTimetable) {
        const QJsonValue rows = json.value(QStringLiteral("rows"));
        if (!rows.isArray()) return QStringLiteral("checkTimetable needs \"rows\"");
        for (const QJsonValue& row : rows.toArray()) {
            if (!row.isObject()) return QStringLiteral("a row is a JSON object");
            request.rows.push_back(RowOf(row.toObject()));
        }
    } else if (request.kind == RequestKind::kAudition) {
        request.path = StringOf(json, "path");
        request.length = StringOf(json, "length");
        request.count = StringOf(json, "count");
    }
    return request;
}

QByteArray RequestLine(const ControlRequest& request) {
    QJsonObject json{{QStringLiteral("request"), NameOf(request.kind)}};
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
        json[QStringLiteral("path")] = Text(request.path);
        json[QStringLiteral("length")] = Text(request.length);
        json[QStringLiteral("count")] = Text(request.count);
    }
    return QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray AnswerLine(const QJsonObject& answer) {
    return QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject OkAnswer(const QJsonObject& status) {
    return {{QStringLiteral("ok"), true}, {QStringLiteral("status"), status}};
}

QJsonObject ErrorAnswer(const QString& error) {
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

QString AuditionName(AuditionStart start) {
    for (const auto& [name, s] : kAuditionNames)
        if (s == start)
            return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return {};
}

std::optional<AuditionStart> AuditionOfName(const QString& name) {
    for (const auto& [n, start] : kAuditionNames)
        if (name == QLatin1String(n.data(), static_cast<qsizetype>(n.size()))) return start;
    return std::nullopt;
}

QJsonArray ProblemsJson(const std::vector<TimetableProblem>& problems) {
    QJsonArray json;
    for (const TimetableProblem& problem : problems)
        json.append(QJsonObject{{QStringLiteral("row"), problem.row},
                                {QStringLiteral("column"), static_cast<int>(problem.column)},
                                {QStringLiteral("reason"), Text(problem.reason)}});
    return json;
}

std::vector<TimetableProblem> ProblemsOf(const QJsonArray& json) {
    std::vector<TimetableProblem> problems;
    for (const QJsonValue& value : json) {
        const QJsonObject entry = value.toObject();
        const int column = entry.value(QStringLiteral("column")).toInt(-1);
        if (column != static_cast<int>(TimetableColumn::kTime) &&
            column != static_cast<int>(TimetableColumn::kPath) &&
            column != static_cast<int>(TimetableColumn::kLength))
            continue;
        problems.push_back({entry.value(QStringLiteral("row")).toInt(),
                            static_cast<TimetableColumn>(column), StringOf(entry, "reason")});
    }
    return problems;
}

}  // namespace chimeplan::control
