// tolva import FILE CSV [--dry-run]: records from CSV into one of the five
// files, every row checked by the rules of the file's form (the same rules
// the form checks what is typed by, maintenance/field_rules.h), all added in
// one unit or none.
//
// The CSV is read a piece at a time and each sound row is added as it is
// read (the record layer writing the adds a batch to a statement,
// RecordFile::AddBatched), so that memory stays the same whatever the
// file's size; a bad row stops the adding, the rest is still checked and
// told, and the unit is rolled back. A folder without its files is checked
// against nothing, then made and the file read a second time to add.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/command.h"
#include "commands/csv_reader.h"
#include "commands/data_folder.h"
#include "commands/dates.h"
#include "commands/failure.h"
#include "commands/field_text.h"
#include "commands/import_values.h"
#include "commands/named_files.h"
#include "commands/progress.h"
#include "commands/writing_claim.h"
#include "context/context.h"
#include "data/file_layout.h"
#include "data/folder_connection.h"
#include "data/journal.h"
#include "maintenance/field_rules.h"
#include "platform/clock.h"

namespace tolva {
namespace {

// How many bad rows are told one by one; the rest are counted.
constexpr size_t kErrorsShown = 20;

std::string Records(size_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

struct ImportOptions {
  std::string file;
  std::string csv;
  bool dry_run = false;
  // Set from `file` when the arguments are complete, before RunImport dereferences it.
  const NamedFile* chosen = nullptr;
};

// A file another field's value must be found in (the customer of a charge,
// its description): the values of the key, each with what the form copies
// from its record.
struct Lookup {
  // Found by the key's bytes as a record holds them, without a copy.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };
  const FieldRule* rule;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> values;
};

class Import {
 public:
  Import(const NamedFile& file, int32_t today);

  // The header row: every name a field of the file, once, and the fields
  // the form needs there. False with the reason.
  bool Header(const std::vector<std::string>& names, std::string* reason);
  // The values the rules look up in `folder`'s other files (none without).
  void LoadLookups(DataFolder* folder);
  // Checks the row; when adding (Adding), a sound row is added at once,
  // until the first bad one.
  void Row(long line, const std::vector<std::string>& values);
  // From here on sound rows are added to `folder`'s file, in its open unit.
  void Adding(DataFolder* folder) { adding_ = folder; }

  const std::vector<std::string>& errors() const { return errors_; }
  size_t bad_rows() const { return bad_rows_; }
  size_t rows() const { return rows_; }
  bool add_failed() const { return add_failed_; }

 private:
  void Bad(long line, const std::string& field, const std::string& reason) {
    if (line != last_bad_line_) ++bad_rows_;
    last_bad_line_ = line;
    errors_.push_back("line " + std::to_string(line) + ": " + field + ": " + reason);
  }
  bool Convert(long line, const FieldDef& field, const std::string& text, char* record);
  bool Rules(long line, const std::vector<char>& given, const std::vector<char>& failed,
             char* record);
  bool Unique(long line, const char* record);
  // The one place a checked row is written.
  void Store(const char* record);
  std::string FieldBytes(const FieldDef& f, const char* record) const {
    return std::string(FieldView(f, record));
  }
  std::string_view FieldView(const FieldDef& f, const char* record) const {
    return {record + f.offset, static_cast<size_t>(f.kind == FieldKind::kString ? f.width : 8)};
  }
  bool Has(RuleKind kind, const char* field) const { return HasRule(rules_, kind, field); }

  const FileLayout& layout_;
  std::span<const FieldRule> rules_;
  int32_t today_;
  DataFolder* checked_against_ = nullptr;
  DataFolder* adding_ = nullptr;
  std::vector<int> columns_;  // CSV column -> field index
  // Looked up once, not for every row: each rule's field and the field it
  // is found by (its own but for a copied one), and the fields kept upper case.
  std::vector<int> rule_field_, rule_by_;
  std::vector<bool> upper_;
  // A row's record and what its fields were, kept from row to row.
  std::vector<char> record_;
  std::vector<char> given_, failed_;
  std::vector<Lookup> lookups_;
  std::vector<std::map<std::string, long>> seen_;  // per unique rule: key bytes -> line
  std::vector<std::string> errors_;
  size_t bad_rows_ = 0;
  size_t rows_ = 0;
  long last_bad_line_ = 0;
  bool add_failed_ = false;
};

Import::Import(const NamedFile& file, int32_t today)
    : layout_(LayoutOf(file.id)), rules_(FieldRulesOf(file.id)), today_(today) {
  auto index = [&](const char* name) {
    return static_cast<int>(FindField(layout_, name) - layout_.fields.data());
  };
  for (const FieldRule& r : rules_) {
    const bool looked_up = r.kind == RuleKind::kOnFile || r.kind == RuleKind::kCopied;
    rule_field_.push_back(index(r.field));
    rule_by_.push_back(looked_up ? index(r.by ? r.by : r.field) : rule_field_.back());
  }
  for (const FieldDef& f : layout_.fields) upper_.push_back(Has(RuleKind::kUpper, f.name));
  record_.resize(layout_.buffer_size);
  given_.resize(layout_.fields.size());
  failed_.resize(layout_.fields.size());
}

bool Import::Header(const std::vector<std::string>& names, std::string* reason) {
  std::set<int> given;
  for (const std::string& name : names) {
    const FieldDef* field = FindField(layout_, name);
    if (field == nullptr) {
      std::string all;
      for (const FieldDef& f : layout_.fields)
        all += (all.empty() ? "" : ", ") + std::string(f.name);
      *reason =
          "unknown column " + QuotedValue(name) + " (" + layout_.file_name + " has " + all + ")";
      return false;
    }
    const int f = static_cast<int>(field - layout_.fields.data());
    if (!given.insert(f).second) {
      *reason = "column " + QuotedValue(name) + " comes twice";
      return false;
    }
    columns_.push_back(f);
  }
  for (const FieldRule& r : rules_) {
    const bool needed = r.kind == RuleKind::kRequired || r.kind == RuleKind::kOnFile;
    if (needed &&
        !given.count(static_cast<int>(FindField(layout_, r.field) - layout_.fields.data()))) {
      *reason = std::string("missing column \"") + r.field + "\"";
      return false;
    }
  }
  seen_.resize(rules_.size());
  return true;
}

void Import::LoadLookups(DataFolder* folder) {
  checked_against_ = folder;
  for (const FieldRule& r : rules_) {
    if (r.kind != RuleKind::kOnFile && r.kind != RuleKind::kCopied) continue;
    Lookup& lookup = lookups_.emplace_back(Lookup{&r, {}});
    if (folder == nullptr) continue;
    Context& ctx = folder->ctx();
    const FileLayout& other = LayoutOf(r.file);
    const KeyDef& key = other.keys[other.KeyIndex(r.key)];
    const FieldDef* source = r.source ? FindField(other, r.source) : nullptr;
    const char* buffer = static_cast<const char*>(RecordBuffer(ctx, r.file));
    RecordFile& file = ctx.files.file(r.file);
    file.SetOrder(r.key);
    for (file.Next(); ctx.files.ErrorCode() == 0; file.Next())
      lookup.values[FieldBytes(other.fields[key.fields[0]], buffer)] =
          source ? FieldBytes(*source, buffer) : "";
  }
}

bool Import::Convert(long line, const FieldDef& field, const std::string& text, char* record) {
  const std::string reason =
      ReadFieldValue(field, text, upper_[&field - layout_.fields.data()], today_, record);
  if (!reason.empty()) Bad(line, field.name, reason);
  return reason.empty();
}

// The form's rules beyond the field types, in the order of the rules.
bool Import::Rules(long line, const std::vector<char>& given, const std::vector<char>& failed,
                   char* record) {
  bool ok = true;
  size_t lookup = 0;
  for (size_t k = 0; k < rules_.size(); ++k) {
    const FieldRule& r = rules_[k];
    const int f = rule_field_[k];
    const FieldDef& field = layout_.fields[f];
    const bool blank = FieldBlank(field, record);
    const bool looked_up = r.kind == RuleKind::kOnFile || r.kind == RuleKind::kCopied;
    const int by = rule_by_[k];
    if (failed[by]) {  // told already
      ok = false;
      lookup += looked_up;
      continue;
    }
    switch (r.kind) {
      case RuleKind::kRequired:
        if (blank) {
          Bad(line, r.field,
              field.kind == FieldKind::kReal && given[f] ? "is zero" : "must not be blank");
          ok = false;
        }
        break;
      case RuleKind::kChoice: {
        if (blank) break;
        const std::string_view value = std::string_view(record + field.offset, field.width);
        bool listed = false;
        std::string all;
        for (const char* choice : r.choices) {
          listed = listed || PlainText(value) == choice;
          all += (all.empty() ? "" : " or ") + std::string(choice);
        }
        if (!listed) {
          Bad(line, r.field, "must be " + all + ", not " + QuotedValue(PlainText(value)));
          ok = false;
        }
        break;
      }
      case RuleKind::kPreset:
        if (blank) std::memcpy(record + field.offset, r.choices[0], std::strlen(r.choices[0]));
        break;
      case RuleKind::kOnFile:
      case RuleKind::kCopied: {
        const Lookup& l = lookups_[lookup++];
        const FieldDef& by = layout_.fields[rule_by_[k]];
        if (FieldBlank(by, record)) {
          if (r.kind == RuleKind::kOnFile) {
            Bad(line, by.name, "must not be blank");
            ok = false;
          }
          break;
        }
        const auto found = l.values.find(FieldView(by, record));
        if (found == l.values.end()) {
          Bad(line, by.name,
              QuotedValue(PlainText(FieldBytes(by, record))) + " is not in " +
                  LayoutOf(r.file).file_name);
          ok = false;
        } else if (r.kind == RuleKind::kCopied) {
          std::memcpy(record + field.offset, found->second.data(), field.width);
        }
        break;
      }
      case RuleKind::kUnique:
      case RuleKind::kUpper:
        break;
    }
  }
  return ok;
}

// Unique keys: not in the file, and not twice in the import.
bool Import::Unique(long line, const char* record) {
  for (size_t k = 0; k < rules_.size(); ++k) {
    const FieldRule& r = rules_[k];
    if (r.kind != RuleKind::kUnique) continue;
    const std::string bytes = FieldBytes(*FindField(layout_, r.field), record);
    const std::string shown = QuotedValue(PlainText(bytes));
    const auto [it, added] = seen_[k].emplace(bytes, line);
    if (!added) {
      Bad(line, r.field, shown + " is also on line " + std::to_string(it->second));
      return false;
    }
    if (checked_against_ == nullptr) continue;
    Context& ctx = checked_against_->ctx();
    std::memcpy(RecordBuffer(ctx, layout_.id), record, layout_.buffer_size);
    if (ctx.files.file(layout_.id).KeyHeldByOther(r.key, 0)) {
      Bad(line, r.field, shown + " is already in " + layout_.file_name);
      return false;
    }
  }
  return true;
}

void Import::Row(long line, const std::vector<std::string>& values) {
  if (values.size() != columns_.size()) {
    Bad(line, "row",
        std::to_string(values.size()) + " fields, the header has " +
            std::to_string(columns_.size()));
    return;
  }
  char* record = record_.data();
  ClearRecord(layout_, record);
  std::fill(given_.begin(), given_.end(), false);
  std::fill(failed_.begin(), failed_.end(), false);
  for (size_t c = 0; c < columns_.size(); ++c) {
    given_[columns_[c]] = !values[c].empty();
    failed_[columns_[c]] = !Convert(line, layout_.fields[columns_[c]], values[c], record);
  }
  bool ok = std::find(failed_.begin(), failed_.end(), true) == failed_.end();
  ok = Rules(line, given_, failed_, record) && ok;
  ok = ok && Unique(line, record);
  if (!ok) return;
  ++rows_;
  if (errors_.empty() && adding_ != nullptr && !add_failed_) Store(record);
}

void Import::Store(const char* record) {
  Context& ctx = adding_->ctx();
  std::memcpy(RecordBuffer(ctx, layout_.id), record, layout_.buffer_size);
  ctx.files.file(layout_.id).AddBatched();
  add_failed_ = ctx.files.ErrorCode() != 0;
}

// The CSV read once through `import`: false with the refusal said.
bool ReadRows(const ImportOptions& o, Import& import, Progress& progress) {
  std::FILE* in = std::fopen(o.csv.c_str(), "rb");
  if (in == nullptr) {
    Complain() << "cannot read " << o.csv << ": " << std::strerror(errno) << "; nothing imported\n";
    return false;
  }
  bool header = true;
  std::string header_error;
  long header_line = 0;
  const CsvError csv = ReadCsvFile(in, [&](long line, std::vector<std::string>& fields) {
    if (header) {
      header = false;
      header_line = line;
      return import.Header(fields, &header_error);
    }
    import.Row(line, fields);
    if (line % 16384 == 0) progress.Update(line);
    return !import.add_failed();
  });
  std::fclose(in);
  const std::string at = o.csv + ": ";
  if (!csv.reason.empty()) {
    Complain() << at
               << (csv.line != 0 ? "line " + std::to_string(csv.line) + ": " : "cannot read: ")
               << csv.reason << "; nothing imported\n";
    return false;
  }
  if (header) {
    Complain() << at << "no header row naming the fields; nothing imported\n";
    return false;
  }
  if (!header_error.empty()) {
    Complain() << at << "line " << header_line << ": " << header_error << "; nothing imported\n";
    return false;
  }
  const auto& errors = import.errors();
  if (errors.empty()) return true;
  for (size_t i = 0; i < errors.size() && i < kErrorsShown; ++i)
    Complain() << at << errors[i] << "\n";
  if (errors.size() > kErrorsShown)
    Complain() << at << "... and " << errors.size() - kErrorsShown << " more\n";
  Complain() << import.bad_rows() << (import.bad_rows() == 1 ? " bad row" : " bad rows")
             << "; nothing imported\n";
  return false;
}

// Which of the five files `dir` holds: all, none, or some (the first
// missing one in `*missing`).
enum class Present { kAll, kNone, kSome };
Present FilesPresent(std::string* missing) {
  int present = 0;
  const std::array<bool, 5> there = DataFolder::FilesThere();
  const FileId five[] = {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY, FileId::CON};
  for (size_t i = 0; i < there.size(); ++i) {
    if (there[i])
      ++present;
    else if (missing->empty())
      *missing = LayoutOf(five[i]).file_name;
  }
  return present == 5 ? Present::kAll : present == 0 ? Present::kNone : Present::kSome;
}

// The rows checked against nothing, in a folder without the files: the
// files made as the console program makes them, the CSV read again and its
// rows added. When that fails, or the CSV no longer holds the rows checked
// (a pipe gives nothing the second time), the files made go again.
int AddIntoNewFiles(const ImportOptions& o, size_t checked, int32_t today, Progress& progress) {
  const std::string file_name = LayoutOf(o.chosen->id).file_name;
  std::unique_ptr<DataFolder> folder = DataFolder::OpenOrCreate(nullptr);
  if (!folder) return kExitFailed;
  folder->SayOnRefusal("nothing imported");
  if (!folder->OpenJournal(true)) return kExitFailed;
  const JournalSource source(folder->ctx().files, JournalKind::kImport, o.csv);
  folder->ctx().files.BeginWholeUnit();
  Import again(*o.chosen, today);
  again.LoadLookups(folder.get());
  again.Adding(folder.get());
  const bool sound = ReadRows(o, again, progress);
  if (sound && !again.add_failed() && again.rows() == checked) {
    folder->ctx().files.CommitUnit();
    std::cout << "import: " << Records(checked) << " added to " << file_name << "\n";
    return kExitOk;
  }
  if (sound) Complain() << o.csv << ": read a second time it held other rows; nothing imported\n";
  folder->ctx().files.RollbackUnit();
  folder.reset();
  for (FileId id : kAllFiles) {
    std::error_code ignored;
    std::filesystem::remove(LayoutOf(id).file_name, ignored);
    std::filesystem::remove(std::string(LayoutOf(id).file_name) + "-journal", ignored);
  }
  return kExitFailed;
}

int RunImport(const ImportOptions& o) {
  std::string missing;
  const Present present = FilesPresent(&missing);
  if (present == Present::kSome) {
    // Made now, the missing file would stand beside files it never knew.
    DataFolder::SayNotADataFolder(missing);
    Complain() << "nothing imported\n";
    return kExitFailed;
  }
  std::error_code ignored;
  if (present == Present::kNone && !o.dry_run && std::filesystem::exists(o.csv, ignored) &&
      !std::filesystem::is_regular_file(o.csv, ignored)) {
    Complain() << o.csv
               << ": a folder without its files is filled from a file, "
                  "not a pipe or a device (its rows are read twice); nothing imported\n";
    return kExitFailed;
  }
  if (!o.dry_run)
    if (int refused = ClaimFolderForWriting("importing")) return refused;
  const int32_t today = CommandClock().Today();
  const std::string file_name = LayoutOf(o.chosen->id).file_name;
  Progress progress("import", "rows");
  std::unique_ptr<DataFolder> folder;
  if (present == Present::kAll) {
    folder = DataFolder::Open(nullptr);
    if (!folder) return kExitFailed;
  }
  Import import(*o.chosen, today);
  import.LoadLookups(folder.get());
  // Each record added is journaled in the same unit, under the CSV's name.
  std::optional<JournalSource> source;
  if (folder && !o.dry_run) {
    folder->SayOnRefusal("nothing imported");
    if (!folder->OpenJournal(true)) return kExitFailed;
    source.emplace(folder->ctx().files, JournalKind::kImport, o.csv);
    folder->ctx().files.BeginWholeUnit();
    import.Adding(folder.get());
  }
  const bool sound = ReadRows(o, import, progress);
  if (!sound || o.dry_run) {
    // A fault or a kill before CommitUnit leaves the files as they were too.
    if (folder) folder->ctx().files.RollbackUnit();
    if (!sound) return kExitFailed;
    std::cout << "import --dry-run: " << Records(import.rows()) << " for " << file_name
              << (import.rows() == 1 ? " is" : " are") << " sound; nothing written\n";
    return kExitOk;
  }
  if (!folder) return AddIntoNewFiles(o, import.rows(), today, progress);
  if (import.add_failed()) {
    folder->ctx().files.RollbackUnit();
    Complain() << file_name << ": a record could not be added; nothing imported\n";
    return kExitFailed;
  }
  folder->ctx().files.CommitUnit();
  std::cout << "import: " << Records(import.rows()) << " added to " << file_name << "\n";
  return kExitOk;
}

}  // namespace

CommandRun DeclareImport(CLI::App& command) {
  auto o = std::make_shared<ImportOptions>();
  command.add_option("file", o->file, std::string(NamedFileWords()) + " (or the file's name)")
      ->required();
  command.add_option("csv", o->csv, "the CSV file, with a header row naming the fields")
      ->required()
      ->type_name("CSV")
      ->transform(CLI::Validator(
          [](std::string& path) {
            if (path.empty()) return std::string("an empty file name");
            path = std::filesystem::absolute(path).string();
            return std::string();
          },
          "", "csv"));
  command.add_flag("--dry-run", o->dry_run, "check every row and say so; write nothing");
  command.parse_complete_callback([o] {
    o->chosen = FindNamedFile(o->file);
    if (o->chosen == nullptr)
      throw CLI::ValidationError("no such file: \"" + Echoed(o->file) + "\" (" + NamedFileWords() +
                                 ")");
  });
  return [o] { return RunImport(*o); };
}

}  // namespace tolva
