/*
 * Turns the journal into text that tests can compare. JournalChanges formats each entry read
 * through the context's own connection, while ReplayFindings opens the folder itself and collects
 * what the replay reports. Failures to open or read come back as text in the result.
 */
#include "testing/journal_dump.h"

#include "data/file_layout.h"
#include "data/folder_connection.h"
#include "data/journal.h"
#include "data/journal_read.h"
#include "data/journal_replay.h"

namespace tolva::testing {
namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    // High half first: byte 0x3f becomes "3f". The unsigned char keeps the index within 0-15 for
    // bytes above 0x7f.
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace

std::vector<std::string> JournalChanges(Context& ctx, bool with_images) {
  std::vector<std::string> out;
  std::string schema, error;
  SqlConnection* db = ctx.files.Journal().ReadConnection(&schema);
  if (db == nullptr) return out;
  // Lines gathered before a failure stay in the list, and the error follows them as the last line.
  if (!ReadJournal(*db, schema, {}, [&](const JournalLine& l) {
        std::string line = l.kind + " " + l.source + " " + std::to_string(l.run) + " " +
                           l.file_name + " " + std::to_string(l.recno) + " " + l.action;
        if (with_images) line += " " + Hex(l.before) + " " + Hex(l.after);
        out.push_back(line);
      }, &error))
    out.push_back("cannot be read: " + error);
  return out;
}

std::string ReplayFindings(const std::string& dir) {
  FolderConnection c;
  std::string what;
  if (c.Open(dir, false, &what) != FolderStatus::kOk) return "cannot open: " + what;
  bool readable[kFileSlots];
  std::string reasons[kFileSlots];
  c.Begin(false, readable, reasons);
  if (!c.present(FileId::kJournal)) return "no journal";
  std::string found;
  CompareWithReplay(c.db(), [&](FileId id, std::string text, const ReplayDifference*) {
    found += std::string(LayoutOf(id).file_name) + ": " + text + "\n";
  });
  c.Rollback();
  return found;
}

}  // namespace tolva::testing
