#pragma once

#include <string>

namespace chimeplan {

// Shows the modal error box of a library or export that cannot be bound, naming the library file
// looked for and the export, and ends the process with exit code -1 once it is closed.
[[noreturn]] void ShowFatalBindingError(const std::string& libraryFile,
                                        const std::string& exportName);

}  // namespace chimeplan
