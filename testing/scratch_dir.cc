/*
 * Creates a uniquely named folder that lives as long as its object, and reads files back as raw
 * bytes.
 */
#include "testing/scratch_dir.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tolva::testing {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolva-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` must be writable and holds the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("tolva tests: cannot make a scratch folder");
    std::abort();
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  if (keep_) return;
  // A test may have taken the owner's rights away to provoke a failure.
  std::error_code ignored;
  // The error_code overloads don't throw on a file system error, which would end the run from a
  // destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace tolva::testing
