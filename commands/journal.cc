// tolva journal: the changes the activity journal holds, one line each:
// when, who (user and process), what (added, changed with the fields from
// -> to, deleted, posted, undone, imported, repaired); or as CSV, a row per
// change.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/data_folder.h"
#include "commands/dates.h"
#include "commands/failure.h"
#include "commands/field_text.h"
#include "commands/journal_text.h"
#include "commands/named_files.h"
#include "commands/output.h"
#include "data/file_layout.h"
#include "data/journal.h"
#include "data/journal_read.h"

namespace tolva {
namespace {

// Filled in by the parser through pointers to its members, then read by CheckOptions and Run.
struct JournalOptions {
  // Zero stands for a day that was not given, here and in `to`.
  int32_t from = 0;
  int32_t to = 0;
  std::string cusno;
  std::string file;
  bool csv = false;
  std::string output;
};

// Runs while the command line is being parsed, so these refusals come before the data folder is
// opened.
void CheckOptions(const JournalOptions& o) {
  // Equal days pass and give a period of one day.
  if (o.from != 0 && o.to != 0 && o.from > o.to)
    throw CLI::ValidationError("--from", "the period's first day comes after its last (--to)");
  if (!o.file.empty() && FindNamedFile(o.file) == nullptr)
    throw CLI::ValidationError("--file", "no such file: \"" + o.file + "\" (" + NamedFileWords() +
                                             ")");
}

int Run(const JournalOptions& o) {
  std::unique_ptr<DataFolder> folder = DataFolder::Open(nullptr);
  if (!folder) return kExitFailed;
  Context& ctx = folder->ctx();
  std::string schema;
  // Also fills `schema`, which ReadJournal needs along with the connection.
  SqlConnection* db = ctx.files.Journal().ReadConnection(&schema);
  if (db == nullptr) {
    Complain() << ctx.files.JournalFile().name()
               << " is missing: the console program begins it on its next start\n";
    return kExitFailed;
  }
  // Without this a mistyped number would look like a customer with no changes. It comes after the
  // test for a missing journal, because KnownCustomer answers false for a customer not on file
  // when there is no journal to search.
  if (!o.cusno.empty() && !KnownCustomer(ctx, o.cusno)) {
    Complain() << "journal: no customer \"" << o.cusno << "\" on file or in the journal\n";
    return kExitUsage;
  }
  JournalQuery q;
  q.from = o.from;
  q.to = o.to;
  q.cusno = o.cusno;
  // The journal is searched by file name, so a word such as payments becomes PAYMNTS.DAT. The
  // lookup cannot give null, as CheckOptions has already refused unknown words.
  if (!o.file.empty()) q.file = LayoutOf(FindNamedFile(o.file)->id).file_name;

  TextOutput out;
  std::string error;
  // Opened only after the refusals above, so none of them touches the output file.
  if (!out.Open(o.output, &error)) return Fail(error);
  // The 13 names here and the 13 values in the row below must stay in the same order.
  if (o.csv)
    out.Write(CsvRecord(std::vector<std::string>{"ENTRY", "DATE", "TIME", "USER", "PROCESS",
                                                 "KIND", "SOURCE", "RUN", "FILE", "RECORD",
                                                 "ACTION", "CUSNO", "CHANGE"}));
  const bool read = ReadJournal(*db, schema, q, [&](const JournalLine& line) {
    if (o.csv) {
      std::string change = ChangeText(line);
      // ChangeText puts the record before the first ": " and the fields after it. "RECVABLE.DAT
      // record 7 (C0001): AMOUNT 87.15 -> 65.44" leaves "AMOUNT 87.15 -> 65.44"; text without a
      // colon leaves the column blank.
      const size_t colon = change.find(": ");
      change = colon == std::string::npos ? "" : change.substr(colon + 2);
      // RUN stays blank unless the number is above zero, and RECORD stays blank for an entry
      // without a change, so neither shows a misleading 0.
      out.Write(CsvRecord(std::vector<std::string>{
          std::to_string(line.entry), IsoDate(line.date), WhenText(line.date, line.time).substr(11),
          line.user, std::to_string(line.pid), line.kind, line.source,
          line.run > 0 ? std::to_string(line.run) : "", line.file_name,
          line.has_change ? std::to_string(line.recno) : "", line.action, PlainText(line.cusno),
          change}));
      // Ends this line's callback only; the reading goes on.
      return;
    }
    std::string text = WhenText(line.date, line.time) + "  " + line.user + " (process " +
                       std::to_string(line.pid) + ")  " + WhatText(line);
    // An entry without a change gives "" here and is printed with its heading alone.
    const std::string change = ChangeText(line);
    if (!change.empty()) text += " " + change;
    out.Write(text + "\n");
  }, &error);
  if (!read) {
    Complain() << ctx.files.JournalFile().name() << ": cannot be read: " << error << "\n";
    return kExitFailed;
  }
  // Checked so that a failure to complete the output is not reported as success.
  if (!out.Finish(&error)) return Fail(error);
  return kExitOk;
}

}  // namespace

CommandRun DeclareJournal(CLI::App& command) {
  // Shared because the options must outlive this function: the parser writes into them later, and
  // both callbacks below hold a reference to keep them alive.
  auto o = std::make_shared<JournalOptions>();
  AddDateOption(command, "--from", &o->from, "changes made on DATE or later");
  AddDateOption(command, "--to", &o->to, "changes made on DATE or earlier");
  command.add_option("--customer", o->cusno, "only the changes of customer number NO")
      ->type_name("NO")
      ->check([](const std::string& s) {
        // For CLI11 an empty string means the value is accepted, and other text is the error
        // shown.
        return s.size() <= 5 ? std::string()
                             : std::string("a customer number has at most 5 characters");
      });
  command.add_option("--file", o->file,
                     std::string("only the changes to this file (") + NamedFileWords() + ")")
      ->type_name("NAME");
  command.add_flag("--csv", o->csv, "write a row per change as CSV with a header row");
  AddOutputOption(command, &o->output, "write to FILE (- for standard output, the default)");
  command.parse_complete_callback([o] { CheckOptions(*o); });
  return [o] { return Run(*o); };
}

}  // namespace tolva
