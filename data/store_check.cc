// The check of a database's tables (DataStore::CheckTables): what the
// server does not keep whole by itself. Its layout was weighed when the
// files opened, and its keys are its own unique indexes, which no row can
// break; what is left is each file's kept count, which triggers keep but
// another tool can set wrong, a charge's or payment's customer not on
// file, and the journal's replay against the tables.
// All inside one snapshot, so it sees one instant while the operators work.
#include <string>

#include "data/folder_check.h"
#include "data/journal_replay.h"
#include "data/store_impl.h"

namespace tolva {

CheckOutcome DataStore::CheckTables(const CheckRun& run) {
  Impl& s = *impl_;
  CheckOutcome out;
  auto found = [&](const char* file, bool error, std::string text) {
    ++(error ? out.counts.errors : out.counts.warnings);
    if (run.report) run.report({file, error, std::move(text), ""});
  };
  if (s.conn->BeginReadTransaction() != SqlResult::kOk) s.FailEngine("ERROR IN NEXT", "");
  auto table = [&](FileId id) {
    RecordFile::Impl& f = s.F(id);
    return QuotedName(f.schema) + "." + QuotedName(id == FileId::kJournal ? "CHANGES"
                                                                          : f.layout.table);
  };
  int64_t done = 0;
  for (FileId id : kAllFiles) {
    RecordFile::Impl& f = s.F(id);
    if (!f.open) continue;
    ++out.files;
    f.count = -1;  // read again, in the snapshot
    const int64_t kept = f.Count();
    Prepared rows;
    if (!rows.Prepare(*s.conn, "SELECT count(*) FROM " + QuotedName(f.schema) + "." +
                                   QuotedName(f.layout.table)) ||
        rows->Step() != SqlResult::kRow)
      s.FailEngine("ERROR IN RECORDS", f.layout.file_name);
    const int64_t n = rows->ColumnInt64(0);
    if (n != kept)
      found(f.layout.file_name, true,
            "the kept record count is " + std::to_string(kept) + ", the file holds " +
                std::to_string(n) + " records");
    done += n;
    if (run.progress) run.progress(done, 0);
  }
  // A charge's or a payment's customer not on file: the program shows
  // it, nothing breaks.
  for (FileId id : {FileId::REC, FileId::PAY}) {
    Prepared orphans;
    if (!orphans.Prepare(*s.conn, "SELECT t.\"RECNO\", t.\"CUSNO\" FROM " + table(id) +
                                      " t WHERE NOT EXISTS (SELECT 1 FROM " + table(FileId::CUS) +
                                      " c WHERE c.\"CUSNO\" = t.\"CUSNO\") ORDER BY t.\"RECNO\""))
      s.FailEngine("ERROR IN NEXT", LayoutOf(id).file_name);
    while (orphans->Step() == SqlResult::kRow) {
      std::string_view cusno = orphans->ColumnBlob(1);
      while (!cusno.empty() && cusno.back() == ' ') cusno.remove_suffix(1);
      found(LayoutOf(id).file_name, false,
            "record " + std::to_string(orphans->ColumnInt64(0)) + ": customer \"" +
                std::string(cusno) + "\" is not in " + LayoutOf(FileId::CUS).file_name);
    }
  }
  if (s.F(FileId::kJournal).open)
    CompareWithReplay(*s.conn, table, [&](FileId id, std::string text, const ReplayDifference*) {
      found(LayoutOf(id).file_name, id == FileId::kJournal, std::move(text));
    });
  s.conn->Rollback();
  out.left = out.counts;
  return out;
}

}  // namespace tolva
