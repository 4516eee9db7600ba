// The seven data files as start-up leaves them, for tests and benchmarks:
// open, created where missing; and a program context on the platform's
// test doubles over them.
#pragma once

#include <cstdint>
#include <string>

#include "context/context.h"
#include "data/record_file.h"
#include "testing/fake_platform.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {

// Opens each of the seven files of `files`, creating the ones that are
// missing; the error code of the last step is left for the caller.
void OpenOrCreateFiles(DataStore& files);

// The platform doubles and a context over `dir` (or over the database that
// `database` names, when not empty), with the seven files open.
struct FilesContext {
  explicit FilesContext(const std::string& dir, int32_t today = 82000,
                        const std::string& database = "");
  FakePlatform fake;
  Context ctx;
};

// The same over a scratch folder of its own, removed at the end.
struct ScratchFiles {
  explicit ScratchFiles(int32_t today = 82000) : files(dir.path(), today) {}
  ScratchDir dir;  // before `files`: the context goes first, then the folder
  FilesContext files;
  Context& ctx() { return files.ctx; }
  FakePlatform& fake() { return files.fake; }
};

}  // namespace tolva::testing
