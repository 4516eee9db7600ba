// A command's hold on the data folder (the current directory): the five
// files and the posting history opened as the console opens them, but
// never created (a missing history reads as empty), and with every refusal
// as one message on stderr instead of the console's halt box.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "context/context.h"
#include "data/folder_status.h"
#include "platform/headless_platform.h"

namespace tolva {

class DataFolder {
 public:
  // Opens the files of `dir` (the current folder, or a copy of it),
  // printing through `printer`. When the folder is not a
  // data folder (a file missing) or a file cannot be opened, says why on
  // stderr and returns nullptr; nothing is created. A damaged or foreign
  // file, here or later, is reported the same way and ends the program
  // with status 1, the files as they were.
  static std::unique_ptr<DataFolder> Open(Printer* printer, const std::string& dir = ".");
  // Opens the files as the console program does at its start: a missing
  // one (the posting history too) is created empty. Failures as for Open.
  static std::unique_ptr<DataFolder> OpenOrCreate(Printer* printer);

  // The seven files made empty in `dir`, or on the database `database`
  // names when it is not empty, for a copy to fill. When any of them is
  // there already, says so on stderr and returns nullptr (nothing made).
  static std::unique_ptr<DataFolder> MakeEmpty(const std::string& dir,
                                               const std::string& database);

  Context& ctx() { return ctx_; }

  // Opens the activity journal, which Open leaves closed where the folder
  // has none yet; with `create` a missing one is made (with its opening
  // entry), as a command that writes must before its first change. Says
  // why on stderr and returns false when it cannot be opened.
  bool OpenJournal(bool create);

  // What a refusal from here on adds to its line, saying what it left
  // undone ("nothing imported"), so that a person knows where things stand.
  void SayOnRefusal(std::string undone) { undone_ = std::move(undone); }

  // Whether each of the five files (REC, DES, CUS, PAY, CON) is there: in
  // the current folder, or on the database when one is chosen (which is
  // then asked once, nothing made on it).
  static std::array<bool, 5> FilesThere();

  // Says on stderr that the current folder is not a data folder, the file
  // `missing` being the first of the five not there.
  static void SayNotADataFolder(const std::string& missing);
  // Says why whole-folder work (check, backup) did not get done: `what` is
  // the missing file (kMissing) or the reason (kFailed). True when it was
  // done (kOk: nothing said).
  static bool SayUnlessDone(FolderStatus status, const std::string& what);

 private:
  DataFolder(Printer* printer, const std::string& dir, const std::string& database);
  static std::unique_ptr<DataFolder> OpenFiles(Printer* printer, bool create,
                                               const std::string& dir);
  HeadlessPlatform platform_;
  std::string undone_;
  Context ctx_;
};

}  // namespace tolva
