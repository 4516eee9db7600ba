/*
 * Opens the data files in turn and creates those reported missing; FilesContext does this last,
 * after any database has been chosen, so that the files open there.
 */
#include "testing/files_context.h"

#include "data/file_layout.h"

namespace tolva::testing {

void OpenOrCreateFiles(DataStore& files) {
  for (FileId id : kAllFiles) {
    RecordFile& file = files.file(id);
    file.Open();
    if (files.ErrorCode() == kErrFileNotFound) file.Create();
  }
}

FilesContext::FilesContext(const std::string& dir, int32_t today, const std::string& database)
    : fake(today), ctx(fake.platform, dir) {
  if (!database.empty()) ctx.files.UseDatabase(database);
  OpenOrCreateFiles(ctx.files);
}

}  // namespace tolva::testing
