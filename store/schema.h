#pragma once
// The empty schedule database and its file data source, as the build and the tools lay them out.

#include <string>

namespace store {

// Creates the schedule database with its tables when the file does not exist. An existing file
// is never changed. True when the file exists afterwards.
bool CreateScheduleDatabase(const std::string& path);

// Writes the file data source that names the database beside it, when it does not exist.
bool CreateDataSourceFile(const std::string& path);

}  // namespace store
