#pragma once
// The run directory: the folder of the running program, which every module (plug-ins included)
// builds its paths from, and the conversion of the Windows-style paths the programs keep in
// their texts ("\setup\pz.ini", "setup\tickdown.dll", "\ls\quickcue.exe") to native ones.

#include <string>
#include <string_view>

namespace platform {

// Folder of the running executable, without a trailing separator.
std::string ExecutableDirectory();

// The run directory R, without a trailing separator. Starts as ExecutableDirectory(); a test
// or a tool may point it elsewhere. The plug-ins, which carry their own copy of this code, see
// the same directory as their host: it is kept in the process environment
// (CHIMEPLAN_RUN_DIRECTORY), which programs started from here do not inherit.
const std::string& RunDirectory();
void SetRunDirectory(std::string directory);

// The environment variable that carries the run directory within one process.
inline constexpr const char* kRunDirectoryVariable = "CHIMEPLAN_RUN_DIRECTORY";

// Makes the run directory the process's current directory.
bool EnterRunDirectory();

// A path in the programs' own notation made native: "\" becomes "/", a ".dll" ending becomes
// ".so" and an ".exe" ending is dropped. A path that starts with the run directory keeps that
// part as it is (a folder name may hold "\" or ";"), so R + "\db\x.mdb" gives the native path of
// that file whatever R holds.
std::string NativePath(std::string_view path);

// R + path, the path made native and R kept as it is: RunPath("\setup\pz.ini") is the settings
// file of this run directory.
std::string RunPath(std::string_view relativePath);

}  // namespace platform
