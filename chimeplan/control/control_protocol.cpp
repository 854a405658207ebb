#include "chimeplan/control/control_protocol.h"

#include "chimeplan/scheduler/weekday.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace chimeplan::control {
namespace {

constexpr std::array<std::pair<std::string_view, RequestKind>, 7> kRequestNames{{
    {"status", RequestKind::kStatus},
    {"pause", RequestKind::kPause},
    {"continue", RequestKind::kContinue},
    {"rain", RequestKind::kRain},
    {"showList", RequestKind::kShowList},
    {"raise", RequestKind::kRaise},
    {"watch", RequestKind::kWatch},
}};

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

}  // namespace chimeplan::control
