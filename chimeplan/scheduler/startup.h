#pragma once

namespace chimeplan {

// The program's start-up: fixes the run directory and makes it current, fills the plug-in
// binding, creates the scheduler and shows the main window, then runs until it is closed.
int RunChimeplan(int argc, char** argv);

}  // namespace chimeplan
