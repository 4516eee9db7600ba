// A fresh folder of a test's own under the system's temporary directory,
// removed with everything in it when the object goes; and a helper that
// reads a whole file back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tolva::testing {

class ScratchDir {
 public:
  // Makes the folder; a test cannot go on without it, so a failure ends
  // the run with a message rather than writing into the current directory.
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Leaves the folder in place at the end, for looking at its files.
  void Keep() { keep_ = true; }
  // The path of `name` inside the folder.
  std::string Path(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace tolva::testing
