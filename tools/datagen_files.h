// The five record files of one directory with their own buffers, opened as
// start-up opens them (a missing file created empty). For the generator and
// the benchmark, which work on the files without the screen.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/record_file.h"
#include "data/records.h"

namespace tolva::datagen {

inline constexpr FileId kFileIds[] = {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY,
                                      FileId::CON};

struct Files {
  explicit Files(const std::string& dir)
      : store(dir, &REC, &DES, &CUS, &PAY, &CON, [](const FatalInfo& f) {
          std::fprintf(stderr, "%s: %s (%s) %s\n", f.file.c_str(), f.message.c_str(),
                       f.text.c_str(), f.os_text.c_str());
          std::exit(255);
        }) {
    for (FileId id : kFileIds) {
      RecordFile& file = store.file(id);
      file.Open();
      if (store.ErrorCode() == kErrFileNotFound) file.Create();
    }
  }
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  RecRecord REC;
  DesRecord DES;
  CusRecord CUS;
  PayRecord PAY;
  ConRecord CON;
  DataStore store;
};

}  // namespace tolva::datagen
