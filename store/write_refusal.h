#pragma once
// Telling a write refused for lack of permission from one the database refused for its value.
// An account outside the data's group may read the timetable but not change it; what it is
// told must name the permission, not the value.

#include <sqlite3.h>

#include <string>

namespace store {

// True when SQLite's refusal (`extendedCode` from sqlite3_extended_errcode, `systemErrno` from
// sqlite3_system_errno) means the account may not write: a read-only connection or file, or a
// file or journal that could not be opened for writing because access was denied.
bool IsPermissionRefusal(int extendedCode, int systemErrno);

// The same for a connection's last failure.
bool IsPermissionRefusal(sqlite3* db);

// True when the account can change the database file: write the file itself, and create its
// WAL files beside it (or write them where they already exist).
bool CanChangeDatabase(const std::string& path);

}  // namespace store
