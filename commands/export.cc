// tolva export: a data file as CSV or JSON lines, field by field as the
// file's layout declares them, in the order of its first key; or the open
// items and waiting payments as a plain-text accounting journal.
#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/money.h"
#include "commands/amount_refusal.h"
#include "commands/command.h"
#include "commands/failure.h"
#include "commands/field_text.h"
#include "commands/ledger_journal.h"
#include "commands/named_files.h"
#include "commands/output.h"
#include "commands/progress.h"
#include "context/context.h"
#include "data/file_layout.h"
#include "data/text_fields.h"

namespace tolva {
namespace {

enum class Format { kCsv, kJson, kLedger };

struct ExportOptions {
  std::string file;
  // Set by CheckOptions and left null with --ledger, so only the branch that exports one file may
  // dereference it.
  const NamedFile* chosen = nullptr;
  bool csv = false;
  bool json = false;
  bool ledger = false;
  std::string output;
};

// Runs when parsing completes, before the command itself, so that a wrong combination is a usage
// error. The flags are added as numbers: --csv with --json gives 2 and is refused, while none at
// all is allowed and means CSV.
void CheckOptions(ExportOptions& o) {
  if (o.csv + o.json + o.ledger > 1)
    throw CLI::ValidationError("give one of --csv, --json and --ledger");
  if (o.ledger) {
    if (!o.file.empty())
      throw CLI::ValidationError("--ledger writes the receivables and the payments together: "
                                 "name no file");
    return;
  }
  if (o.file.empty()) throw CLI::ValidationError("name the file to export (or give --ledger)");
  o.chosen = FindNamedFile(o.file);
  if (o.chosen == nullptr)
    throw CLI::ValidationError("no such file: \"" + o.file + "\" (" + NamedFileWords() + ")");
}

// A field's value as text, and whether it is a number (written bare in
// JSON). Every DECIMAL(9,0) field of the files is a day number.
struct FieldText {
  std::string text;
  bool number = false;
};

// Reads the value straight from the record's bytes at the field's offset. Numbers are copied out
// with memcpy because the offset need not be aligned for their type.
FieldText TextOf(const FieldDef& field, const char* record) {
  const char* at = record + field.offset;
  switch (field.kind) {
    case FieldKind::kString:
      return {PlainText({at, static_cast<size_t>(field.width)})};
    case FieldKind::kInt32: {
      int32_t day;
      std::memcpy(&day, at, sizeof day);
      return {IsoDate(day)};
    }
    case FieldKind::kInt64: {
      int64_t value;
      std::memcpy(&value, at, sizeof value);
      // Zero stands for a blank, such as a customer without a telephone: an empty field in CSV and
      // null in JSON.
      return {value == 0 ? "" : std::to_string(value), true};
    }
    case FieldKind::kReal: {
      double value;
      std::memcpy(&value, at, sizeof value);
      // Rounded to whole cents and written with two decimals, so a stored 0.07 comes out as 0.07
      // whatever its binary fraction.
      return {Cents::Round(value).text(), true};
    }
  }
  return {};
}

// Built by hand rather than as a JSON object, to keep the layout's field order and the amounts'
// decimals: a number passed through the library would print 500.00 as 500.0.
std::string JsonLine(const FileLayout& layout, const char* record) {
  std::string line = "{";
  for (const FieldDef& field : layout.fields) {
    if (line.size() > 1) line += ',';
    line += nlohmann::json(field.name).dump();
    line += ':';
    const FieldText value = TextOf(field, record);
    // Tested before the number case, since a zero integer has empty text and would otherwise leave
    // nothing after the colon.
    if (value.text.empty()) {
      line += "null";
    } else if (value.number) {
      line += value.text;
    } else {
      line += nlohmann::json(value.text).dump();
    }
  }
  return line + "}\n";
}

// A record whose text no CSV or JSON file can carry exactly: the export
// stops there (the output is not finished) and says which.
struct NotWritable {
  // The names are borrowed from the layout, not copied, and RunExport reads them after the export
  // has unwound.
  const char* file;
  int64_t record;
  const char* field;
};

// Walks the file in its chosen key's order and writes one line per record as it goes. Each record
// is checked before any of it is written.
void WriteRecords(Context& ctx, const NamedFile& file, Format format, TextOutput& out) {
  const FileLayout& layout = LayoutOf(file.id);
  if (format == Format::kCsv) {
    std::vector<std::string> row;
    for (const FieldDef& field : layout.fields) row.emplace_back(field.name);
    out.Write(CsvRecord(row));
  }
  RecordFile& records = ctx.files.file(file.id);
  Progress progress("export " + std::string(file.word), "records");
  // The records are counted only when progress is shown; otherwise the total is not used.
  const int64_t total = progress.shown() ? records.Records() : 0;
  // Taken once: each Next refills this same buffer, so a record's values must be used before the
  // next step.
  const char* buffer = static_cast<const char*>(RecordBuffer(ctx, file.id));
  std::vector<std::string> row(layout.fields.size());
  records.SetOrder(file.order);
  int64_t done = 0;
  // Any nonzero error code ends the walk, the end of the file included. An empty file still gives
  // the CSV header, but no JSON at all.
  for (records.Next(); ctx.files.ErrorCode() == 0; records.Next()) {
    RefuseAmountsBeyondRange(layout, buffer, records.Pointer());
    if (const FieldDef* bad = FieldNotWritableAsText(layout, buffer))
      throw NotWritable{layout.file_name, records.Pointer(), bad->name};
    if (format == Format::kCsv) {
      for (size_t i = 0; i < layout.fields.size(); ++i)
        row[i] = TextOf(layout.fields[i], buffer).text;
      out.Write(CsvRecord(row));
    } else {
      out.Write(JsonLine(layout, buffer));
    }
    // Progress is reported at records 16384, 32768 and so on, so a smaller file never updates it.
    if (++done % 16384 == 0) progress.Update(done, total);
  }
}

int Export(const ExportOptions& o) {
  return WriteFromFolder(o.output, [&o](Context& ctx, TextOutput& out) {
    if (o.ledger) {
      Progress progress("export --ledger", "records");
      WriteLedgerJournal(ctx, [&](std::string_view text) { out.Write(text); },
                         [&](int64_t done, int64_t total) { progress.Update(done, total); });
    } else {
      // Without --json the format is CSV, so --csv needs no test here.
      WriteRecords(ctx, *o.chosen, o.json ? Format::kJson : Format::kCsv, out);
    }
  });
}

// Catches the exception outside WriteFromFolder, so the export has been abandoned by the time the
// message says that nothing was exported.
int RunExport(const ExportOptions& o) {
  try {
    return Export(o);
  } catch (const NotWritable& n) {
    Complain() << n.file << ": record " << n.record << ": " << n.field
               << " holds a NUL byte, which no CSV or JSON file can carry; nothing exported\n";
    return kExitFailed;
  }
}

}  // namespace

CommandRun DeclareExport(CLI::App& command) {
  // Shared because parsing writes into these options after this function has returned. The check
  // and the returned run each hold a copy of the pointer, which keeps them alive until the command
  // is done.
  auto o = std::make_shared<ExportOptions>();
  command.add_option("file", o->file,
                     "customers, receivables, payments, descriptions or formats "
                     "(or the file's name, CUSTMERS.DAT ...)");
  command.add_flag("--csv", o->csv, "CSV with a header row of the field names (the default)");
  command.add_flag("--json", o->json, "JSON lines: one object per record");
  command.add_flag("--ledger", o->ledger,
                   "the open items and the waiting payments as a ledger journal");
  AddOutputOption(command, &o->output, "write to FILE instead of standard output");
  command.parse_complete_callback([o] { CheckOptions(*o); });
  return [o] { return RefusingRecords("export", [&o] { return RunExport(*o); }); };
}

}  // namespace tolva
