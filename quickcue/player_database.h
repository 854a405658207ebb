#pragma once
// The player database: the table 表1 with one row per clip, read by column position (ID, then
// 歌曲文件名, then 简称). Values always travel as statement parameters, so no name the operator
// types changes what a statement does.

#include "platform/sqlite_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quickcue {

struct ClipRow {
    std::int64_t id = 0;
    std::string fileName;   // 歌曲文件名: bare file name inside the music folder
    std::string shortName;  // 简称: the button's caption
    friend bool operator==(const ClipRow&, const ClipRow&) = default;
};

// Creates the database with an empty 表1 when the file does not exist; an existing file is never
// changed. True when the file exists afterwards.
bool CreatePlayerDatabase(const std::string& path);

class PlayerDatabase {
public:
    // Opens an existing database file; a missing or damaged file leaves the object closed, and
    // then every query gives no rows and every statement fails.
    bool open(const std::string& path);
    void close() { db_.reset(); }
    bool isOpen() const { return db_ != nullptr; }

    // Every row of 表1 in ascending ID order; none when the query fails.
    std::vector<ClipRow> clips() const;

    // Adds a row (the database numbers its ID). False when the statement fails.
    bool insertClip(const std::string& fileName, const std::string& shortName);

    // Changes the row with this ID. False when the statement fails or there is no such row.
    bool updateClip(std::int64_t id, const std::string& fileName, const std::string& shortName);

    // How many rows name this file; -1 when that cannot be read.
    int rowsNaming(const std::string& fileName) const;

private:
    platform::SqliteHandle db_;
};

}  // namespace quickcue
