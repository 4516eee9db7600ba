// Where a whole output file (an export, a PDF) is written, and the files it
// must never land on.
//
// The data folder's own files (the record files, the posting history and
// the journal, each with SQLite's -journal, -wal and -shm files, and the
// folder's lock) are never an output: a printout or export written over
// one would replace the records under a console program working there.
// Whether a path is one of them is decided on what the path resolves to,
// not on how it is spelled: an existing file by device and inode (a
// symbolic or hard link, "..", another spelling of the folder), a new one
// by its folder, links followed, and its name.
//
// How a destination is written:
// - an existing device, FIFO or socket (/dev/null, /dev/stdout on a pipe,
//   a named pipe): opened and written as it is, never replaced;
// - a symbolic link: followed to its target, which is then written as a
//   file or a new name is;
// - a regular file or a new name: written under a hidden temporary name in
//   its own folder and renamed over it when finished, so the file appears
//   whole or not at all.
#pragma once

#include <span>
#include <string>

namespace tolva {

// The names of a data folder's own files, every one of them: the list the
// refusals below go by.
std::span<const std::string> DataFolderFileNames();

// The name of the data folder's file (in the folder `folder`) that `path`
// is or resolves to; "" when it is none of them.
std::string DataFileAt(const std::string& path, const std::string& folder = ".");

// The reason given for a destination that is the data file `name`.
std::string DataFileRefusal(const std::string& name);

// `path` with every symbolic link along it followed (to a name that need
// not exist yet), as a whole path. `path` itself when a link cannot be read
// or they go round in a loop (the open then fails with the reason).
std::string FollowLinks(const std::string& path);

// One output file written whole: see the top of this file.
class WholeFile {
 public:
  WholeFile() = default;
  // Removes the temporary file of one not committed.
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Opens `path` (beside the data folder `folder`) for writing; a file it
  // replaces keeps its permissions, a new one gets what a file the user
  // creates does (0666 less the umask). False with `*reason` (the system's text, or the
  // refusal of a data file) when it cannot; nothing is then made.
  bool Open(const std::string& path, std::string* reason, const std::string& folder = ".");
  int fd() const { return fd_; }
  // Gives up the descriptor (to a stdio stream that closes it); Commit and
  // the destructor then leave it alone.
  int Release();
  // Closes the file (unless released) and gives it its name. False with
  // `*reason` when that failed; the temporary file is then removed.
  bool Commit(std::string* reason);
  // Removes what was written under the temporary name (a device or pipe
  // keeps what it took).
  void Abandon();
  // Whether it is written through (a device, FIFO or socket).
  bool through() const { return through_; }
  // Whether the last Open refused a data folder's file.
  bool refused() const { return refused_; }

 private:
  std::string target_;  // the final path, links followed
  std::string temp_;    // "" when written through
  int fd_ = -1;
  bool released_ = false;
  bool through_ = false;
  bool refused_ = false;
};

}  // namespace tolva
