#pragma once
// What the plug-ins tell the operator when a write did not happen: why, and, when the
// account may not write the file, how to get that right.

#include <string>

namespace plugins::refusal {

// True when a failed write to the existing file `path` (or a new file in its folder) was refused
// for lack of permission: `error` is the errno of the failure, or the account cannot write the
// file or its folder.
bool RefusedForPermission(const std::string& path, int error);

// `lead` (one line that says what did not happen), then on its own lines the permission advice
// for `path`.
std::string PermissionMessage(const std::string& lead, const std::string& path);

// `lead`, then on its own lines either the permission advice for `path`, when the write was
// refused for lack of permission, or the path itself.
std::string WriteRefusalMessage(const std::string& lead, const std::string& path, int error);

}  // namespace plugins::refusal
