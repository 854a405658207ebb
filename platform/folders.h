#pragma once
// Special folders of the user and the file operations the song library needs: size, copy and
// delete; and the mode of the files the programs create in the shared data folders.

#include <string>

namespace platform {

// The user's documents folder, ending in a separator. Falls back to the home folder when the
// desktop names none or the folder it names does not exist (a file dialog asked to open in a
// missing folder would open in the working directory instead).
std::string DocumentsFolder();

// Makes every file this process creates from now on writable for its group: the umask keeps no
// bit for the group (022 becomes 002; what it takes from others stays). The data
// folders of an installation belong to the operators' group and pass it on to new files; without
// this, a clip, a database journal or a rewritten settings file made by one operator could not be
// changed by the next. Called once at the start of each program.
void ShareNewFiles();

// The file or folder a path names on disk, symbolic links resolved; the path itself when it
// cannot be resolved.
std::string RealPath(const std::string& path);

// The size of a regular file in bytes; -1 when there is no such file (a folder counts as none).
long long FileSize(const std::string& path);

// True when both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// Copies `from` to `to`, replacing a file of that name. The bytes go to a temporary file beside
// `to` first and take its name only when complete, so a failed copy leaves an existing `to` as it
// was. Copying a file onto itself changes nothing and succeeds. False when `from` cannot be read
// or `to` cannot be written. The copy is readable for everyone and writable for its owner and
// group (rw-rw-r--), whatever the mode of `from`: it lands in a folder the operators share.
bool CopyFileReplacing(const std::string& from, const std::string& to);

// Deletes a file (never a folder). False when nothing was deleted.
bool RemoveFile(const std::string& path);

}  // namespace platform
