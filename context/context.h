// The program context: everything procedures share, passed by reference.
// It holds the platform, the five record buffers, the working storage (its
// variables are members: ctx.REQUEST_MODE), the record files, the screen
// services and the procedures' static locals. Nothing is global, so each
// test starts from a fresh context.
#pragma once

#include <string>

#include "context/locals.h"
#include "data/record_file.h"
#include "data/records.h"
#include "data/working_storage.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace tolva {

struct Context : WorkingStorage {
  // `directory` holds the data files ("." in the program). A failure of the
  // files that is not handed back goes to `fatal` when given, and to the
  // fatal error report of the screen otherwise.
  explicit Context(Platform& platform, std::string directory = ".", FatalHook fatal = nullptr);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Platform& platform;

  RecRecord REC;
  DesRecord DES;
  CusRecord CUS;
  PayRecord PAY;
  ConRecord CON;

  Screen screen;
  DataStore files;
  Locals locals;
};

// The record buffer of one of the five files, for code that moves records
// field by field through the file's layout; nullptr for the history.
void* RecordBuffer(Context& ctx, FileId id);

}  // namespace tolva
