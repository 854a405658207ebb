#pragma once
// Telling the operator why a write was refused. The data folders of an installation belong to a
// group (chimeplan in the package); an account outside it may read the timetable but not change
// it, and the message says how to fix that rather than blaming the value.

#include <string>

namespace platform {

// True when errno-style `error` means the account may not write (EACCES, EPERM, EROFS).
bool IsPermissionError(int error);

// True when the account can write the existing file `path` (and, for a database, create the
// journal files beside it: pass the folder too).
bool CanWrite(const std::string& path);

// Where this account may not write, as the place lies on disk (links resolved): the path itself
// when it exists and is closed to the account, else empty. For a file that is replaced through a
// new file beside it, or written with journal files beside it, RefusedFileOrFolder looks at the
// file and then at its folder.
std::string RefusedPlace(const std::string& path);
std::string RefusedFileOrFolder(const std::string& file);

// The message for a write to `path` refused for lack of permission, naming the real file (links
// resolved, as the operator finds it on disk), the group that owns it and the command that adds
// this account to it. Two lines, in Chinese; the caller says first what was not done.
std::string PermissionAdvice(const std::string& path);

}  // namespace platform
