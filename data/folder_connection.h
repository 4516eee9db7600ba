// The five files of a data folder on one SQLite connection of their own,
// for the whole-folder work of the commands (check, repair, backup), apart
// from the record files' store: each file attached under its schema name
// ("rec", "des" ...) in the order the program opens them, never created.
//
// One instant across the files: Begin opens a transaction and reads each
// file once, in that order, so the connection holds every file's shared
// lock before anything else is read. A unit the program commits over
// several files takes its locks in the same order, so it either finished
// before the first of them or waits until End: never half of it is seen,
// and the two never wait on each other.
#pragma once

#include <sqlite3.h>

#include <string>

#include "data/file_layout.h"

namespace tolva {

class FolderConnection {
 public:
  FolderConnection() = default;
  ~FolderConnection();
  FolderConnection(const FolderConnection&) = delete;
  FolderConnection& operator=(const FolderConnection&) = delete;

  enum class Opened { kOk, kMissing, kFailed };
  // Attaches the files of `dir`, read-only unless `write`. kMissing with
  // `*what` the file's name when one is not there (nothing is created);
  // kFailed with `*what` the reason when no connection can be made. A file
  // that cannot be attached is left out, as Begin says.
  Opened Open(const std::string& dir, bool write, std::string* what);

  // The transaction over every file: a read (or, for `write`, one that
  // holds every file's write lock from the start where every file is a
  // database). A file that cannot be
  // read (damaged, not a database) is left out of it: false for it in
  // `readable`, and its reason in `reasons`, indexed by FileId.
  void Begin(bool write, bool readable[5], std::string reasons[5]);
  bool Commit(std::string* reason);
  void Rollback();

  // The first of the five files that is not in `dir`, "" when all are.
  static std::string MissingFile(const std::string& dir);

  sqlite3* db() const { return db_; }
  static std::string Schema(FileId id) { return LayoutOf(id).schema; }
  // `schema`.`table` quoted for SQL text.
  static std::string Table(FileId id);

 private:
  sqlite3* db_ = nullptr;
  std::string refused_[5];  // why a file could not be attached
};

}  // namespace tolva
