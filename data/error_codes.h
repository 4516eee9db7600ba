// The error codes of the record operations and their texts, and the two
// places where a failure below us becomes one of our codes: an errno from the
// operating system and a result code from SQLite. Every code is defined here
// and nowhere else.
#pragma once

namespace tolva {

// Handed back by open: the file is missing.
inline constexpr int kErrFileNotFound = 2;
// Handed back by open when the operating system refuses an existing file.
inline constexpr int kErrPathNotFound = 3;
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrInvalidHandle = 6;
inline constexpr int kErrNoMemory = 8;
inline constexpr int kErrInvalidAccess = 12;
inline constexpr int kErrInvalidDrive = 15;
inline constexpr int kErrNotSameDevice = 17;
// Handed back by the reads: no record to read next or previous, and no such
// record for a get.
inline constexpr int kErrNotAvailable = 33;
inline constexpr int kErrNotFound = 35;
// Never handed back: they reach the fatal hook.
inline constexpr int kErrInvalidDataFile = 36;
inline constexpr int kErrInvalidDeclaration = 37;
inline constexpr int kErrDiskFull = 38;
inline constexpr int kErrFileSystem = 39;
// Handed back by the writes: a unique key would be duplicated; nothing written.
inline constexpr int kErrDuplicateKey = 40;

// "" for 0; "UNKNOWN ERROR" for a code that has no text (every code above 64).
const char* TextOfErrorCode(int code);

// The code for an operating-system error number. ENOENT is 2 (file not found)
// unless the directory itself is missing, which makes it 3 (path not found).
int CodeOfErrno(int err, bool directory_missing = false);

// The code for an SQLite result code; `sys_errno` is the errno SQLite saw
// (sqlite3_system_errno), 0 if none.
int CodeOfSqlite(int rc, int sys_errno);

}  // namespace tolva
