#pragma once

namespace chimeplan {

// The program's start-up: fixes the run directory and makes it current, fills the plug-in
// binding, creates the scheduler and shows the main window, then runs until it is closed. When a
// scheduler already runs on the run directory, its window comes to the front instead; when that
// one is the service (no window), the main window opens attached to it. With --autostart (the
// login's start) the installed program first starts the account's service when none runs.
int RunChimeplan(int argc, char** argv);

// True when the command line asks for the scheduler without a window (`chimeplan --service`).
bool WantsService(int argc, char** argv);

// The scheduler without a window and without a display, as a service of the operator's account:
// fixes the run directory, takes its instance lock (status 1 with a message on standard error
// when another scheduler holds it), creates the same scheduler as the program with its window and
// runs its passes at every second, telling the service manager that it is ready and, at every
// pass, alive. SIGTERM or SIGINT ends the run in good order (the scheduler logs a sound still
// playing as cut by the program's exit) with status 0.
int RunChimeplanService(int argc, char** argv);

}  // namespace chimeplan
