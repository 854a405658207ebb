#pragma once
// Special folders of the user and the file operations the song library needs: size, copy and
// delete.

#include <string>

namespace platform {

// The user's documents folder, ending in a separator. Falls back to the home folder when the
// desktop names none.
std::string DocumentsFolder();

// The size of a regular file in bytes; -1 when there is no such file (a folder counts as none).
long long FileSize(const std::string& path);

// True when both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// Copies `from` to `to`, replacing a file of that name. The bytes go to a temporary file beside
// `to` first and take its name only when complete, so a failed copy leaves an existing `to` as it
// was. Copying a file onto itself changes nothing and succeeds. False when `from` cannot be read
// or `to` cannot be written.
bool CopyFileReplacing(const std::string& from, const std::string& to);

// Deletes a file (never a folder). False when nothing was deleted.
bool RemoveFile(const std::string& path);

}  // namespace platform
