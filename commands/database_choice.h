// Which database the program works on: `tolva --database URI` or the
// environment's TOLVA_DATABASE (a libpq connection string or URI) puts the
// console and every command on the tables of that PostgreSQL database
// instead of the data folder's files; without either nothing changes.
#pragma once

#include <string>

namespace tolva {

// The database chosen, "" for the data folder. Without a choice on the
// command line, TOLVA_DATABASE's.
const std::string& ChosenDatabase();
// The command line's choice (before any command runs).
void ChooseDatabase(std::string conninfo);

// On a database: whether the server can be reached now. False with the
// one line "tolva: the database cannot be reached: ..." on stderr (never
// the connection string, which may hold a password). True on a folder.
bool DatabaseReachable();

// For whole-folder work that reads a folder's files themselves (check,
// backup): on a database, says on stderr that `command` works on a data
// folder only and returns false.
bool OnFolderOnly(const char* command);

}  // namespace tolva
