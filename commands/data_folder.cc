/*
 * Opens, makes and looks for the set of data files a command works on, either a folder's own or
 * those in a database. Open and OpenOrCreate both go through OpenFiles, which takes the five main
 * files first, then the posting history and the journal; MakeEmpty prepares the target of a copy.
 * Each opening step leaves its result in the store's ErrorCode, which has to be read before the
 * next file is opened. A null folder has already been explained on stderr, while a fatal data
 * error ends the process in Refused.
 */
#include "commands/data_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "commands/command.h"
#include "commands/database_choice.h"
#include "commands/dates.h"
#include "commands/failure.h"
#include "data/file_layout.h"

namespace tolva {
namespace {

std::string FolderName() {
  std::error_code ignored;
  const std::filesystem::path here = std::filesystem::current_path(ignored);
  return here.empty() ? "this folder" : here.string();
}

// The store calls this on a fatal error. _Exit ends the process on the spot, with no destructors
// run, so the caller never goes on with half-done work.
void Refused(const FatalInfo& info, const std::string& undone) {
  Complain() << info.file << ": " << info.text;
  if (!info.os_text.empty()) std::cerr << " (" << info.os_text << ")";
  if (!undone.empty()) std::cerr << "; " << undone;
  std::cerr << "\n";
  std::cerr.flush();
  // The store has rolled back whatever was open; nothing else to undo.
  std::_Exit(kExitFailed);
}

}  // namespace

// undone_ is read when the error comes, not now, so the message carries whatever it holds by then.
// The handler keeps this, so the object must stay where it was made.
DataFolder::DataFolder(Printer* printer, const std::string& dir, const std::string& database)
    : platform_(printer, &CommandClock()),
      ctx_(platform_.platform(), dir, [this](const FatalInfo& info) { Refused(info, undone_); }) {
  if (!database.empty()) ctx_.files.UseDatabase(database);
}

std::unique_ptr<DataFolder> DataFolder::MakeEmpty(const std::string& dir,
                                                  const std::string& database) {
  std::unique_ptr<DataFolder> made(new DataFolder(nullptr, dir, database));
  DataStore& files = made->ctx_.files;
  // Every file is looked for before the first is created, so a target that is refused has had none
  // created in it. Only kErrFileNotFound counts as free.
  for (FileId id : kAllFiles) {
    files.file(id).Open();
    if (files.ErrorCode() != kErrFileNotFound) {
      Complain() << (database.empty() ? dir : std::string("the database")) << " holds "
                 << files.file(id).name() << " already: a copy goes into "
                 << (database.empty() ? "a new folder" : "an empty database") << "\n";
      return nullptr;
    }
  }
  for (FileId id : kAllFiles) files.file(id).Create();
  return made;
}

void DataFolder::SayNotADataFolder(const std::string& missing) {
  if (!ChosenDatabase().empty()) {
    Complain() << "the database holds no data files: " << missing
               << " is missing (the console program makes them on its first start)\n";
    return;
  }
  Complain() << FolderName() << " is not a data folder: " << missing
             << " is missing (the console program makes the files on its first start)\n";
}

// The text in what is the missing file's name for kMissing, but the whole message for kFailed.
bool DataFolder::SayUnlessDone(FolderStatus status, const std::string& what) {
  switch (status) {
    case FolderStatus::kOk:
      return true;
    case FolderStatus::kMissing:
      SayNotADataFolder(what);
      return false;
    case FolderStatus::kFailed:
      Complain() << what << "\n";
      return false;
  }
  return false;
}

// The answers stand in the order of kFive: REC, DES, CUS, PAY, CON.
std::array<bool, 5> DataFolder::FilesThere() {
  constexpr FileId kFive[] = {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY, FileId::CON};
  std::array<bool, 5> there{};
  if (ChosenDatabase().empty()) {
    for (size_t i = 0; i < there.size(); ++i) {
      std::error_code ignored;
      there[i] = std::filesystem::exists(LayoutOf(kFive[i]).file_name, ignored);
    }
    return there;
  }
  DataFolder asked(nullptr, ".", ChosenDatabase());
  for (size_t i = 0; i < there.size(); ++i) {
    asked.ctx_.files.file(kFive[i]).Open();
    // Any result but not-found counts as there, even a file that cannot be opened.
    there[i] = asked.ctx_.files.ErrorCode() != kErrFileNotFound;
  }
  return there;
}

std::unique_ptr<DataFolder> DataFolder::OpenOrCreate(Printer* printer) {
  return OpenFiles(printer, true, ".");
}

std::unique_ptr<DataFolder> DataFolder::Open(Printer* printer, const std::string& dir) {
  return OpenFiles(printer, false, dir);
}

std::unique_ptr<DataFolder> DataFolder::OpenFiles(Printer* printer, bool create,
                                                  const std::string& dir) {
  std::unique_ptr<DataFolder> folder(new DataFolder(printer, dir, ChosenDatabase()));
  Context& ctx = folder->ctx_;
  for (FileId id : {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY, FileId::CON}) {
    RecordFile& file = ctx.files.file(id);
    file.Open();
    if (create && ctx.files.ErrorCode() == kErrFileNotFound) file.Create();
    // After a Create this is Create's result, otherwise Open's.
    const int code = ctx.files.ErrorCode();
    if (code == kErrFileNotFound) {
      SayNotADataFolder(file.name());
      return nullptr;
    }
    if (code != 0) {
      Complain() << "cannot open " << file.name() << ": " << ctx.files.ErrorText() << "\n";
      return nullptr;
    }
  }
  // The posting history: a folder made before it has none yet (the
  // console adds it on its next start); it then reads as empty.
  ctx.files.HistoryFile().Open();
  if (create && ctx.files.ErrorCode() == kErrFileNotFound) ctx.files.HistoryFile().Create();
  const int code = ctx.files.ErrorCode();
  if (code != 0 && code != kErrFileNotFound) {
    Complain() << "cannot open " << ctx.files.HistoryFile().name() << ": " << ctx.files.ErrorText()
               << "\n";
    return nullptr;
  }
  if (!folder->OpenJournal(create)) return nullptr;
  return folder;
}

// Without create a missing journal is accepted, as a missing history is, and the folder still
// opens.
bool DataFolder::OpenJournal(bool create) {
  RecordFile& journal = ctx_.files.JournalFile();
  journal.Open();
  if (create && ctx_.files.ErrorCode() == kErrFileNotFound) journal.Create();
  const int code = ctx_.files.ErrorCode();
  if (code != 0 && code != kErrFileNotFound) {
    Complain() << "cannot open " << journal.name() << ": " << ctx_.files.ErrorText() << "\n";
    return false;
  }
  return true;
}

}  // namespace tolva
