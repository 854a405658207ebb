/*
 * Maps the first command-line argument to a control command and carries it out through a
 * ControlClient, turning each outcome into one of the exit codes from the header.
 * RaiseRunningScheduler follows the same connect-then-ask path with a raise request and reduces
 * the answer to three cases. Messages go to err, and the printed status goes to out.
 */
#include "chimeplan/control/control_command.h"

#include "chimeplan/control/control_client.h"

#include <QJsonDocument>

#include <ostream>
#include <string_view>

namespace chimeplan::control {

std::optional<ControlCommand> ControlCommandOf(int argc, char** argv) {
    // argv[0] is the program itself, so a command needs at least two arguments. Only argv[1] is
    // examined, so a flag in any later position is not seen.
    if (argc < 2) return std::nullopt;
    const std::string_view first = argv[1];
    if (first == "--status") return ControlCommand::kStatus;
    if (first == "--pause") return ControlCommand::kPause;
    if (first == "--continue") return ControlCommand::kContinue;
    return std::nullopt;
}

int RunControlCommand(ControlCommand command, const std::string& runDirectory, std::ostream& out,
                      std::ostream& err) {
    ControlClient client(runDirectory);
    if (!client.connectToScheduler()) {
        // The reason tells "none runs" from "this account may not ask it".
        err << "chimeplan: no scheduler answers on " << runDirectory << " ("
            << client.errorString().toStdString() << ")\n";
        return kExitNoScheduler;
    }
    ControlRequest request;
    // Every command other than pause and continue becomes a status request.
    request.kind = command == ControlCommand::kPause      ? RequestKind::kPause
                   : command == ControlCommand::kContinue ? RequestKind::kContinue
                                                          : RequestKind::kStatus;
    const std::optional<QJsonObject> answer = client.ask(request);
    if (!answer) {
        err << "chimeplan: the scheduler did not answer: " << client.errorString().toStdString()
            << "\n";
        // A scheduler that accepted the connection but gave no answer counts as a hung pass for
        // --status (exit 2). The acting commands report it as no scheduler (exit 1).
        return command == ControlCommand::kStatus ? kExitPassTooOld : kExitNoScheduler;
    }
    if (!answer->value(QStringLiteral("ok")).toBool()) {
        err << "chimeplan: " << answer->value(QStringLiteral("error")).toString().toStdString()
            << "\n";
        return kExitNoScheduler;
    }
    const QJsonObject status = answer->value(QStringLiteral("status")).toObject();
    out << QJsonDocument(status).toJson(QJsonDocument::Indented).toStdString();
    // --pause and --continue print the status but skip the age check.
    if (command != ControlCommand::kStatus) return kExitAnswered;
    const QJsonValue age = status.value(QStringLiteral("lastPassAgeMs"));
    // A missing or null age, meaning no pass yet, is not a double and so counts as too old. 10000
    // ms passes the check; 10001 ms fails it.
    if (!age.isDouble() || age.toInteger() > kMaxPassAgeMs) {
        err << "chimeplan: the scheduler's latest pass is too old\n";
        return kExitPassTooOld;
    }
    return kExitAnswered;
}

RaiseResult RaiseRunningScheduler(const std::string& runDirectory) {
    ControlClient client(runDirectory);
    if (!client.connectToScheduler()) return RaiseResult::kNoScheduler;
    ControlRequest request;
    request.kind = RequestKind::kRaise;
    const std::optional<QJsonObject> answer = client.ask(request);
    // A scheduler that connects but does not answer in time is treated as absent, which lets this
    // start run the schedule.
    if (!answer) return RaiseResult::kNoScheduler;
    // A missing "raised" reads as false, giving kNoWindow.
    return answer->value(QStringLiteral("raised")).toBool() ? RaiseResult::kRaised
                                                            : RaiseResult::kNoWindow;
}

}  // namespace chimeplan::control
