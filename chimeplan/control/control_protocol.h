#pragma once
// The control protocol between the scheduler and the programs that ask it: one JSON object per
// line each way, UTF-8, the line ended by "\n".
//
// Requests name what they want in "request":
//   {"request":"status"}                       the scheduler's status
//   {"request":"pause"} / {"request":"continue"}
//   {"request":"rain","on":true}               rainy-day mode on (false: normal mode)
//   {"request":"showList","weekday":"星期一","season":"夏令"}   the list that plays from now on
//   {"request":"raise"}                        bring the scheduler's window to the front
//   {"request":"watch"}                        the status after every pass, until the asker leaves
//   {"request":"pauseKeepingPlayback"}         pause, a piece that plays plays on (quickcue's
//   start)
//   {"request":"checkTimetable","rows":[{"name":"上课","time":80000,"path":"…","length":"30秒",
//                "count":"1","skip":""}]}     check the rows an editor shows of the list that
//                                              plays ("time" null when no time); answer "problems"
//   {"request":"audition","path":"…","length":"30秒","count":"1"}   play a row for the operator;
//                                              answer "audition": what became of it
//   {"request":"stopAudition"}
// Every answer carries "ok": true, with the status after the request in "status" and what a window
// shows of the scheduler in "view" (scheduler_status.h; a watch sends one such line per pass), or
// "ok": false with the reason in "error". A line that is not a request
// is answered with an error and the connection stays open for the next one; a line longer than
// kMaxRequestBytes ends the connection.

#include "chimeplan/scheduler/audition.h"
#include "chimeplan/scheduler/timetable_check.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace chimeplan::control {

// Room for the rows of a long list to check.
inline constexpr qsizetype kMaxRequestBytes = 1024 * 1024;

enum class RequestKind {
    kStatus,
    kPause,
    kContinue,
    kRain,
    kShowList,
    kRaise,
    kWatch,
    kPauseKeepingPlayback,
    kCheckTimetable,
    kAudition,
    kStopAudition,
};

struct ControlRequest {
    RequestKind kind = RequestKind::kStatus;
    bool rain = false;    // kRain: on or off
    std::string weekday;  // kShowList
    std::string season;
    std::vector<TimetableRow> rows;  // kCheckTimetable
    std::string path;                // kAudition: the row's file, play length and count
    std::string length;
    std::string count;
};

// The request a line (without its "\n") holds, or why it holds none.
std::variant<ControlRequest, QString> ParseRequest(const QByteArray& line);

// The line of a request, "\n" included.
QByteArray RequestLine(const ControlRequest& request);

// An answer as its line, "\n" included.
QByteArray AnswerLine(const QJsonObject& answer);
QJsonObject OkAnswer(const QJsonObject& status);
QJsonObject ErrorAnswer(const QString& error);

// An audition's outcome as the answer names it ("playing", "fileMissing", ...), and back; none for
// a name that is no outcome.
QString AuditionName(AuditionStart start);
std::optional<AuditionStart> AuditionOfName(const QString& name);

// The text a line's object holds under `key`; empty when it holds no text there.
std::string StringField(const QJsonObject& json, const char* key);

// A check's problems as the answer carries them, and back (entries that are no problem are left
// out).
QJsonArray ProblemsJson(const std::vector<TimetableProblem>& problems);
std::vector<TimetableProblem> ProblemsOf(const QJsonArray& json);

}  // namespace chimeplan::control
