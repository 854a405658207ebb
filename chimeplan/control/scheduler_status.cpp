#include "chimeplan/control/scheduler_status.h"

#include "chimeplan/scheduler/time_text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <cstdio>

namespace chimeplan::control {
namespace {

QJsonValue Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string StringOf(const QJsonObject& json, const char* key) {
    return json.value(QLatin1String(key)).toString().toStdString();
}

QString LocalStamp(const platform::LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return QString::fromLatin1(text);
}

}  // namespace

SchedulerStatus StatusOf(const Scheduler& scheduler, std::uint32_t nowTick, bool synchronised) {
    const PassView& view = scheduler.lastView();
    SchedulerStatus status;
    status.paused = scheduler.isPaused();
    status.rainMode = scheduler.isRainMode();
    status.mode = status.rainMode ? "雨天模式" : "正常模式";
    status.weekday = scheduler.activeList().weekday;
    status.season = scheduler.activeList().season;
    status.nextEvent = view.nextEventName;
    status.nextTime = view.nextEventTime;
    status.countdown = view.countdown;
    status.listReadable = view.listReadable;
    status.lastResult = scheduler.lastLogged();
    status.clockSynchronised = synchronised;
    status.logKept = view.logKept;
    status.lastPassAt = scheduler.lastPassAt();
    if (status.lastPassAt)
        status.lastPassAgeMs = static_cast<std::uint32_t>(nowTick - scheduler.lastPassTick());
    status.pid = QCoreApplication::applicationPid();
    return status;
}

QJsonObject StatusJson(const SchedulerStatus& status) {
    QJsonObject json;
    json[QStringLiteral("running")] = !status.paused;
    json[QStringLiteral("paused")] = status.paused;
    json[QStringLiteral("mode")] = Text(status.mode);
    json[QStringLiteral("rain")] = status.rainMode;
    json[QStringLiteral("weekday")] = Text(status.weekday);
    json[QStringLiteral("season")] = Text(status.season);
    json[QStringLiteral("nextEvent")] = Text(status.nextEvent);
    json[QStringLiteral("nextTime")] =
        status.nextTime ? Text(HhmmssToText(*status.nextTime)) : QJsonValue();
    json[QStringLiteral("countdown")] = Text(status.countdown);
    json[QStringLiteral("listReadable")] = status.listReadable;
    if (status.lastResult) {
        const LoggedResult& r = *status.lastResult;
        json[QStringLiteral("lastResult")] = QJsonObject{
            {QStringLiteral("date"), Text(r.date)},
            {QStringLiteral("time"), Text(HhmmssToText(r.plannedTime))},
            {QStringLiteral("event"), Text(r.name)},
            {QStringLiteral("result"), Text(r.result)},
            {QStringLiteral("note"), Text(r.note)},
        };
    } else {
        json[QStringLiteral("lastResult")] = QJsonValue();
    }
    json[QStringLiteral("clockSynchronised")] = status.clockSynchronised;
    json[QStringLiteral("logKept")] = status.logKept;
    json[QStringLiteral("lastPassAt")] =
        status.lastPassAt ? QJsonValue(LocalStamp(*status.lastPassAt)) : QJsonValue();
    json[QStringLiteral("lastPassAgeMs")] =
        status.lastPassAgeMs ? QJsonValue(static_cast<qint64>(*status.lastPassAgeMs))
                             : QJsonValue();
    json[QStringLiteral("pid")] = static_cast<qint64>(status.pid);
    return json;
}

WindowView WindowViewOf(const Scheduler& scheduler) {
    WindowView view;
    view.pass = scheduler.lastView();
    static_cast<StateView&>(view.pass) = scheduler.stateView();
    view.season = scheduler.activeList().season;
    view.problemLines = scheduler.timetableProblemLines();
    view.auditioning = scheduler.isAuditioning();
    return view;
}

QJsonObject WindowViewJson(const WindowView& view) {
    const PassView& pass = view.pass;
    QJsonArray lines;
    for (const std::string& line : view.problemLines)
        lines.append(Text(line));
    return {
        {QStringLiteral("paused"), pass.paused},
        {QStringLiteral("runningText"), Text(pass.runningText)},
        {QStringLiteral("pauseCaption"), Text(pass.pauseCaption)},
        {QStringLiteral("rainMode"), pass.rainMode},
        {QStringLiteral("modeText"), Text(pass.modeText)},
        {QStringLiteral("setWeekday"), Text(pass.setWeekday)},
        {QStringLiteral("season"), Text(view.season)},
        {QStringLiteral("seasonText"), Text(pass.seasonText)},
        {QStringLiteral("timetableProblems"), pass.timetableProblems},
        {QStringLiteral("clockText"), Text(pass.clockText)},
        {QStringLiteral("systemWeekday"), Text(pass.systemWeekday)},
        {QStringLiteral("countdown"), Text(pass.countdown)},
        {QStringLiteral("nextEventName"), Text(pass.nextEventName)},
        {QStringLiteral("listReadable"), pass.listReadable},
        {QStringLiteral("todayText"), Text(pass.todayText)},
        {QStringLiteral("calendarProblems"), Text(pass.calendarProblems)},
        {QStringLiteral("logKept"), pass.logKept},
        {QStringLiteral("problemLines"), lines},
        {QStringLiteral("auditioning"), view.auditioning},
    };
}

WindowView WindowViewOf(const QJsonObject& json) {
    WindowView view;
    PassView& pass = view.pass;
    pass.paused = json.value(QStringLiteral("paused")).toBool();
    pass.runningText = StringOf(json, "runningText");
    pass.pauseCaption = StringOf(json, "pauseCaption");
    pass.rainMode = json.value(QStringLiteral("rainMode")).toBool();
    pass.modeText = StringOf(json, "modeText");
    pass.setWeekday = StringOf(json, "setWeekday");
    view.season = StringOf(json, "season");
    pass.seasonText = StringOf(json, "seasonText");
    pass.timetableProblems = json.value(QStringLiteral("timetableProblems")).toInt();
    pass.clockText = StringOf(json, "clockText");
    pass.systemWeekday = StringOf(json, "systemWeekday");
    pass.countdown = StringOf(json, "countdown");
    pass.nextEventName = StringOf(json, "nextEventName");
    pass.listReadable = json.value(QStringLiteral("listReadable")).toBool(true);
    pass.todayText = StringOf(json, "todayText");
    pass.calendarProblems = StringOf(json, "calendarProblems");
    pass.logKept = json.value(QStringLiteral("logKept")).toBool(true);
    for (const QJsonValue& line : json.value(QStringLiteral("problemLines")).toArray())
        view.problemLines.push_back(line.toString().toStdString());
    view.auditioning = json.value(QStringLiteral("auditioning")).toBool();
    return view;
}

}  // namespace chimeplan::control
