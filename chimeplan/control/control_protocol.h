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
// Every answer carries "ok": true, with the status after the request in "status" (a watch sends
// one such line per pass), or "ok": false with the reason in "error". A line that is not a request
// is answered with an error and the connection stays open for the next one; a line longer than
// kMaxRequestBytes ends the connection.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <string>
#include <variant>

namespace chimeplan::control {

inline constexpr qsizetype kMaxRequestBytes = 64 * 1024;

enum class RequestKind { kStatus, kPause, kContinue, kRain, kShowList, kRaise, kWatch };

struct ControlRequest {
    RequestKind kind = RequestKind::kStatus;
    bool rain = false;    // kRain: on or off
    std::string weekday;  // kShowList
    std::string season;
};

// The request a line (without its "\n") holds, or why it holds none.
std::variant<ControlRequest, QString> ParseRequest(const QByteArray& line);

// The line of a request, "\n" included.
QByteArray RequestLine(const ControlRequest& request);

// An answer as its line, "\n" included.
QByteArray AnswerLine(const QJsonObject& answer);
QJsonObject OkAnswer(const QJsonObject& status);
QJsonObject ErrorAnswer(const QString& error);

}  // namespace chimeplan::control
