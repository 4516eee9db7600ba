// One all-or-nothing unit over the files for the life of a scope: begun at
// construction, rolled back at destruction unless committed, so that a run
// cut short on its way out leaves the files as they were.
#pragma once

#include "data/record_file.h"

namespace tolva {

class WriteUnit {
 public:
  explicit WriteUnit(DataStore& files) : files_(files) { files_.BeginUnit(); }
  ~WriteUnit() {
    if (!committed_) files_.RollbackUnit();
  }
  WriteUnit(const WriteUnit&) = delete;
  WriteUnit& operator=(const WriteUnit&) = delete;
  void Commit() {
    files_.CommitUnit();
    committed_ = true;
  }

 private:
  DataStore& files_;
  bool committed_ = false;
};

}  // namespace tolva
