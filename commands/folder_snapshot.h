// A private copy of the data folder taken at one instant, for the work
// that changes the files for a while and throws the change away (the
// printouts as of a past date rewind the open items): done on the copy,
// it is a read of the folder, and runs beside a console program working
// there, which never meets the changed files nor waits for them.
#pragma once

#include <memory>
#include <string>

namespace tolva {

class FolderSnapshot {
 public:
  // Copies the current folder's files into a new folder under the system's
  // temporary folder ($TMPDIR, else /tmp). nullptr, said on stderr, when the
  // current folder is not a data folder or the copy cannot be made.
  static std::unique_ptr<FolderSnapshot> Take();
  // Removes the copy.
  ~FolderSnapshot();
  FolderSnapshot(const FolderSnapshot&) = delete;
  FolderSnapshot& operator=(const FolderSnapshot&) = delete;

  // The folder holding the copy's files.
  const std::string& dir() const { return files_; }

 private:
  FolderSnapshot() = default;
  std::string root_;   // the temporary folder made for it
  std::string files_;  // inside root_
};

}  // namespace tolva
