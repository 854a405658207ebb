/*
 * Builds the status and window view that the control server sends, and converts them to and from
 * JSON. StatusOf and WindowViewOf(Scheduler) read the scheduler into plain structs, and StatusJson
 * and WindowViewJson write those structs out. WindowViewOf(QJsonObject) reads a view back on the
 * asking side, so its keys must stay in step with WindowViewJson. Missing values fall back to
 * defaults.
 */
#include "chimeplan/control/scheduler_status.h"

#include "chimeplan/control/control_protocol.h"
#include "chimeplan/scheduler/time_text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <cstdio>

namespace chimeplan::control {
namespace {

// The result has the form yyyy-MM-ddThh:mm:ss.zzz in local time with no zone. snprintf cuts the
// text at the buffer's size rather than overrunning it.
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
    // The age exists only once a pass has happened. Unsigned 32-bit subtraction stays correct
    // across tick wraparound: a last tick of 0xFFFFFF00 and a now of 0x100 give 0x200, which is
    // 512 ms.
    if (status.lastPassAt)
        status.lastPassAgeMs = static_cast<std::uint32_t>(nowTick - scheduler.lastPassTick());
    // The pid of the answering process, so a monitor can tell which scheduler replied.
    status.pid = QCoreApplication::applicationPid();
    return status;
}

QJsonObject StatusJson(const SchedulerStatus& status) {
    QJsonObject json;
    // "running" and "paused" are always opposites; both are sent.
    json[QStringLiteral("running")] = !status.paused;
    json[QStringLiteral("paused")] = status.paused;
    json[QStringLiteral("mode")] = QString::fromStdString(status.mode);
    json[QStringLiteral("rain")] = status.rainMode;
    json[QStringLiteral("weekday")] = QString::fromStdString(status.weekday);
    json[QStringLiteral("season")] = QString::fromStdString(status.season);
    json[QStringLiteral("nextEvent")] = QString::fromStdString(status.nextEvent);
    // Null when there is no next event; otherwise the time as HhmmssToText writes it.
    json[QStringLiteral("nextTime")] =
        status.nextTime ? QString::fromStdString(HhmmssToText(*status.nextTime)) : QJsonValue();
    json[QStringLiteral("countdown")] = QString::fromStdString(status.countdown);
    json[QStringLiteral("listReadable")] = status.listReadable;
    if (status.lastResult) {
        const LoggedResult& r = *status.lastResult;
        json[QStringLiteral("lastResult")] = QJsonObject{
            {QStringLiteral("date"), QString::fromStdString(r.date)},
            {QStringLiteral("time"), QString::fromStdString(HhmmssToText(r.plannedTime))},
            {QStringLiteral("event"), QString::fromStdString(r.name)},
            {QStringLiteral("result"), QString::fromStdString(r.result)},
            {QStringLiteral("note"), QString::fromStdString(r.note)},
        };
    } else {
        json[QStringLiteral("lastResult")] = QJsonValue();
    }
    json[QStringLiteral("clockSynchronised")] = status.clockSynchronised;
    json[QStringLiteral("logKept")] = status.logKept;
    json[QStringLiteral("lastPassAt")] =
        status.lastPassAt ? QJsonValue(LocalStamp(*status.lastPassAt)) : QJsonValue();
    // Null until the first pass, which RunControlCommand reads as too old. An age of 0 still has a
    // value and is sent as 0.
    json[QStringLiteral("lastPassAgeMs")] =
        status.lastPassAgeMs ? QJsonValue(static_cast<qint64>(*status.lastPassAgeMs))
                             : QJsonValue();
    json[QStringLiteral("pid")] = static_cast<qint64>(status.pid);
    return json;
}

WindowView WindowViewOf(const Scheduler& scheduler) {
    WindowView view;
    view.pass = scheduler.lastView();
    // Starts from the last pass's view, then overwrites its StateView base with the scheduler's
    // current state. That part stays current between passes while the rest reflects the last pass.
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
        lines.append(QString::fromStdString(line));
    return {
        {QStringLiteral("paused"), pass.paused},
        {QStringLiteral("runningText"), QString::fromStdString(pass.runningText)},
        {QStringLiteral("pauseCaption"), QString::fromStdString(pass.pauseCaption)},
        {QStringLiteral("rainMode"), pass.rainMode},
        {QStringLiteral("modeText"), QString::fromStdString(pass.modeText)},
        {QStringLiteral("setWeekday"), QString::fromStdString(pass.setWeekday)},
        {QStringLiteral("season"), QString::fromStdString(view.season)},
        {QStringLiteral("seasonText"), QString::fromStdString(pass.seasonText)},
        {QStringLiteral("timetableProblems"), pass.timetableProblems},
        {QStringLiteral("clockText"), QString::fromStdString(pass.clockText)},
        {QStringLiteral("systemWeekday"), QString::fromStdString(pass.systemWeekday)},
        {QStringLiteral("countdown"), QString::fromStdString(pass.countdown)},
        {QStringLiteral("nextEventName"), QString::fromStdString(pass.nextEventName)},
        {QStringLiteral("listReadable"), pass.listReadable},
        {QStringLiteral("todayText"), QString::fromStdString(pass.todayText)},
        {QStringLiteral("calendarProblems"), QString::fromStdString(pass.calendarProblems)},
        {QStringLiteral("logKept"), pass.logKept},
        {QStringLiteral("problemLines"), lines},
        {QStringLiteral("auditioning"), view.auditioning},
    };
}

// The asking side's inverse of WindowViewJson. Missing keys give false, 0 or empty, except where
// noted.
WindowView WindowViewOf(const QJsonObject& json) {
    WindowView view;
    PassView& pass = view.pass;
    pass.paused = json.value(QStringLiteral("paused")).toBool();
    pass.runningText = StringField(json, "runningText");
    pass.pauseCaption = StringField(json, "pauseCaption");
    pass.rainMode = json.value(QStringLiteral("rainMode")).toBool();
    pass.modeText = StringField(json, "modeText");
    pass.setWeekday = StringField(json, "setWeekday");
    view.season = StringField(json, "season");
    pass.seasonText = StringField(json, "seasonText");
    pass.timetableProblems = json.value(QStringLiteral("timetableProblems")).toInt();
    pass.clockText = StringField(json, "clockText");
    pass.systemWeekday = StringField(json, "systemWeekday");
    pass.countdown = StringField(json, "countdown");
    pass.nextEventName = StringField(json, "nextEventName");
    // listReadable and logKept default to true, so a missing key does not show up as a problem.
    pass.listReadable = json.value(QStringLiteral("listReadable")).toBool(true);
    pass.todayText = StringField(json, "todayText");
    pass.calendarProblems = StringField(json, "calendarProblems");
    pass.logKept = json.value(QStringLiteral("logKept")).toBool(true);
    // A missing or non-array value leaves problemLines empty.
    for (const QJsonValue& line : json.value(QStringLiteral("problemLines")).toArray())
        view.problemLines.push_back(line.toString().toStdString());
    view.auditioning = json.value(QStringLiteral("auditioning")).toBool();
    return view;
}

}  // namespace chimeplan::control
