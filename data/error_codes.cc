/*
 * Turns the program's error codes into texts, and failures of the operating system and of SQLite
 * into those codes. CodeOfSqlite hands open and I/O failures on to CodeOfErrno when an errno is
 * known, so both routes agree on them. The functions keep no state.
 */
#include "data/error_codes.h"

#include <sqlite3.h>

#include <cerrno>


namespace tolva {

// The texts are string literals, so the pointer is never null and stays valid for the whole run.
const char* TextOfErrorCode(int code) {
  switch (code) {
    case 0: return "";
    case kErrFileNotFound: return "FILE NOT FOUND";
    case kErrPathNotFound: return "PATH NOT FOUND";
    case kErrTooManyOpenFiles: return "TOO MANY OPEN FILES";
    case kErrAccessDenied: return "ACCESS DENIED";
    case kErrInvalidHandle: return "INVALID FILE HANDLE";
    case kErrNoMemory: return "INSUFFICIENT MEMORY";
    case kErrInvalidAccess: return "INVALID FILE ACCESS";
    case kErrInvalidDrive: return "INVALID DRIVE";
    case kErrNotSameDevice: return "NOT SAME DEVICE";
    case kErrNotAvailable: return "RECORD NOT AVAILABLE";
    case kErrNotFound: return "RECORD NOT FOUND";
    case kErrInvalidDataFile: return "INVALID DATA FILE";
    case kErrInvalidDeclaration: return "INVALID RECORD DECLARATION";
    case kErrDiskFull: return "DISK FULL";
    case kErrFileSystem: return "FILE SYSTEM ERROR";
    case kErrDuplicateKey: return "CREATES DUPLICATE KEY";
    default: return "UNKNOWN ERROR";
  }
}

// Meant for a real failure: an err of 0 would fall to the default and read as access denied.
int CodeOfErrno(int err, bool directory_missing) {
  switch (err) {
    case ENOENT: return directory_missing ? kErrPathNotFound : kErrFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return kErrPathNotFound;
    case EMFILE:
    case ENFILE: return kErrTooManyOpenFiles;
    case EBADF: return kErrInvalidHandle;
    case ENOMEM: return kErrNoMemory;
    case EINVAL: return kErrInvalidAccess;
    case ENXIO:
    case ENODEV: return kErrInvalidDrive;
    case EXDEV: return kErrNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;  // the file-size limit is a full disk to the operator
    case EIO: return kErrFileSystem;
    default: return kErrAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, EBUSY ...
  }
}

int CodeOfSqlite(int rc, int sys_errno) {
  // Extended result codes keep the primary code in their low byte: SQLITE_IOERR_READ is 266, and
  // 266 & 0xff is 10, SQLITE_IOERR.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return kErrInvalidDataFile;
    case SQLITE_FULL: return kErrDiskFull;
    case SQLITE_NOMEM: return kErrNoMemory;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kErrAccessDenied;
    case SQLITE_CANTOPEN:
    // directory_missing keeps its default here, so ENOENT becomes 2 on this path, not 3.
    case SQLITE_IOERR: return sys_errno ? CodeOfErrno(sys_errno) : kErrFileSystem;
    default: return kErrFileSystem;
  }
}

}  // namespace tolva
