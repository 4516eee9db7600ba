// tolva import FILE CSV [--dry-run]: records from CSV into one of the five
// files, every row checked first as the file's form checks what is typed
// into it, then all written in one unit, or none.
#include <CLI/CLI.hpp>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/command.h"
#include "commands/csv_reader.h"
#include "commands/data_folder.h"
#include "commands/dates.h"
#include "commands/field_text.h"
#include "commands/named_files.h"
#include "commands/progress.h"
#include "commands/writing_claim.h"
#include "context/context.h"
#include "data/file_layout.h"
#include "data/folder_connection.h"
#include "data/journal.h"
#include "platform/cp437.h"
#include "platform/system_clock.h"
#include "screen/picture.h"

namespace tolva {
namespace {

// How many bad rows are told one by one; the rest are counted.
constexpr size_t kErrorsShown = 20;

std::string Records(size_t n) {
  return std::to_string(n) + (n == 1 ? " record" : " records");
}

// What a file's form asks for beyond the field types: the fields it will
// not leave blank, and the account name a charge or payment takes from its
// customer (whatever the CSV says, as the form fills it in).
struct FileRules {
  FileId id;
  std::vector<const char*> required;
  const char* account;  // the field, or nullptr
};

const FileRules kRules[] = {
    {FileId::CUS, {"CUSNO", "NAME", "LABELS"}, nullptr},
    {FileId::REC, {"DATE", "CUSNO", "AMOUNT"}, "ACCT"},
    {FileId::PAY, {"DATE", "CUSNO", "PMTAMT"}, "PMTACCT"},
    {FileId::DES, {"DSCRPT"}, nullptr},
    {FileId::CON, {"CONO"}, nullptr},
};

const FileRules& RulesOf(FileId id) {
  for (const FileRules& r : kRules)
    if (r.id == id) return r;
  return kRules[0];
}

struct ImportOptions {
  std::string file;
  std::string csv;
  bool dry_run = false;
  const NamedFile* chosen = nullptr;
};

// UTF-8 (already checked) to code-page bytes; false when a character has
// no place in the code page.
bool CodePageBytes(const std::string& utf8, std::string* out, std::string* bad) {
  static const std::unordered_map<char32_t, char> codes = [] {
    std::unordered_map<char32_t, char> m;
    for (int c = 1; c < 256; ++c) m.emplace(Cp437ToUnicode(static_cast<uint8_t>(c)), static_cast<char>(c));
    return m;
  }();
  out->clear();
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = utf8[i];
    const int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) cp = cp << 6 | (utf8[i + k] & 0x3F);
    const auto found = codes.find(cp);
    if (found == codes.end()) {
      *bad = utf8.substr(i, more + 1);
      return false;
    }
    out->push_back(found->second);
    i += more + 1;
  }
  return true;
}

// "-1234.56": at most two decimals, up to the 9,999,999.99 an amount field
// holds; whole cents, read from the text, never through a double.
bool ParseCents(const std::string& text, int64_t* cents) {
  size_t i = 0;
  const bool minus = !text.empty() && text[0] == '-';
  if (minus) i = 1;
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
    whole = whole * 10 + (text[i] - '0');
  if (digits == 0 || digits > 7) return false;
  int64_t frac = 0;
  if (i < text.size()) {
    if (text[i] != '.' || text.size() - i - 1 < 1 || text.size() - i - 1 > 2) return false;
    for (size_t k = i + 1; k < text.size(); ++k) {
      if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
      frac = frac * 10 + (text[k] - '0');
    }
    if (text.size() - i - 1 == 1) frac *= 10;
  }
  *cents = (whole * 100 + frac) * (minus ? -1 : 1);
  return true;
}

class Import {
 public:
  Import(const NamedFile& file, DataFolder* folder)
      : layout_(LayoutOf(file.id)), rules_(RulesOf(file.id)), folder_(folder) {}

  // The header row: every name a field of the file, once, and the required
  // ones there. False with the reason.
  bool Header(const std::vector<std::string>& names, std::string* reason);
  void Row(long line, const std::vector<std::string>& values);
  void LoadCustomers();

  const std::vector<std::string>& errors() const { return errors_; }
  size_t bad_rows() const { return bad_rows_; }
  size_t rows() const { return records_.size() / layout_.buffer_size; }
  // Writes the rows into the files of `folder` (made after the check
  // when the folder had none); false when one cannot be added.
  bool Write(DataFolder& folder, Progress& progress);

 private:
  void Bad(long line, const std::string& field, const std::string& reason) {
    if (line != last_bad_line_) ++bad_rows_;
    last_bad_line_ = line;
    errors_.push_back("line " + std::to_string(line) + ": " + field + ": " + reason);
  }
  int FieldIndex(const char* name) const {
    for (size_t i = 0; i < layout_.fields.size(); ++i)
      if (std::strcmp(layout_.fields[i].name, name) == 0) return static_cast<int>(i);
    return -1;
  }
  bool Convert(long line, const FieldDef& field, const std::string& text, char* record);
  std::string FieldBytes(const FieldDef& f, const char* record) const {
    return std::string(record + f.offset, f.kind == FieldKind::kString ? f.width : 8);
  }

  const FileLayout& layout_;
  const FileRules& rules_;
  DataFolder* folder_;
  std::vector<int> columns_;  // CSV column -> field index
  std::vector<char> records_;
  std::vector<std::map<std::string, long>> seen_;  // per unique key: key bytes -> line
  std::map<std::string, std::string> customers_;   // CUSNO -> NAME, for charges and payments
  std::vector<std::string> errors_;
  size_t bad_rows_ = 0;
  long last_bad_line_ = 0;
  int32_t today_ = SystemClock().Today();
};

bool Import::Header(const std::vector<std::string>& names, std::string* reason) {
  std::set<int> given;
  for (const std::string& name : names) {
    const int f = FieldIndex(name.c_str());
    if (f < 0) {
      std::string all;
      for (const FieldDef& field : layout_.fields) all += (all.empty() ? "" : ", ") + std::string(field.name);
      *reason = "unknown column \"" + name + "\" (" + layout_.file_name + " has " + all + ")";
      return false;
    }
    if (!given.insert(f).second) {
      *reason = "column \"" + name + "\" comes twice";
      return false;
    }
    columns_.push_back(f);
  }
  for (const char* name : rules_.required)
    if (!given.count(FieldIndex(name))) {
      *reason = std::string("missing column \"") + name + "\"";
      return false;
    }
  seen_.resize(layout_.keys.size());
  return true;
}

void Import::LoadCustomers() {
  if (rules_.account == nullptr || folder_ == nullptr) return;
  Context& ctx = folder_->ctx();
  RecordFile& cus = ctx.files.CUS();
  cus.SetOrder(KeyId::CUS_CUSNAMNDX);
  for (cus.Next(); ctx.files.ErrorCode() == 0; cus.Next())
    customers_[std::string(ctx.CUS.CUSNO.view())] = std::string(ctx.CUS.NAME.view());
}

bool Import::Convert(long line, const FieldDef& field, const std::string& text, char* record) {
  char* at = record + field.offset;
  switch (field.kind) {
    case FieldKind::kString: {
      std::string bytes, bad;
      if (!CodePageBytes(text, &bytes, &bad)) {
        Bad(line, field.name, "the character \"" + bad + "\" is not in the code page");
        return false;
      }
      if (bytes.size() > static_cast<size_t>(field.width)) {
        Bad(line, field.name,
            std::to_string(bytes.size()) + " characters, at most " + std::to_string(field.width));
        return false;
      }
      std::memcpy(at, bytes.data(), bytes.size());
      return true;
    }
    case FieldKind::kInt32: {
      if (text.empty()) return true;
      const int32_t day = ParseCommandDate(text, today_);
      if (day == 0) {
        Bad(line, field.name, "not a date: \"" + text + "\" (write YYYY-MM-DD)");
        return false;
      }
      std::memcpy(at, &day, sizeof day);
      return true;
    }
    case FieldKind::kInt64: {
      if (text.empty()) return true;
      int64_t value = 0;
      bool ok = text.size() <= 10;
      for (char c : text) {
        ok = ok && std::isdigit(static_cast<unsigned char>(c));
        value = value * 10 + (c - '0');
      }
      if (!ok) {
        Bad(line, field.name, "not a telephone number: \"" + text + "\" (up to 10 digits)");
        return false;
      }
      std::memcpy(at, &value, sizeof value);
      return true;
    }
    case FieldKind::kReal: {
      int64_t cents = 0;
      if (!ParseCents(text, &cents)) {
        Bad(line, field.name, "not an amount: \"" + text + "\" (write -1234.56)");
        return false;
      }
      if (cents == 0) {
        Bad(line, field.name, "is zero");
        return false;
      }
      const double amount = CentsAmount(cents);
      std::memcpy(at, &amount, sizeof amount);
      return true;
    }
  }
  return false;
}

void Import::Row(long line, const std::vector<std::string>& values) {
  if (values.size() == 1 && values[0].empty()) return;  // a blank line
  if (values.size() != columns_.size()) {
    Bad(line, "row", std::to_string(values.size()) + " fields, the header has " +
                         std::to_string(columns_.size()));
    return;
  }
  std::vector<char> record(layout_.buffer_size);
  ClearRecord(layout_, record.data());
  bool ok = true;
  std::vector<bool> blank(layout_.fields.size(), true);
  for (size_t c = 0; c < columns_.size(); ++c) {
    const FieldDef& field = layout_.fields[columns_[c]];
    blank[columns_[c]] = values[c].find_first_not_of(' ') == std::string::npos;
    ok = Convert(line, field, values[c], record.data()) && ok;
  }
  for (const char* name : rules_.required) {
    const int f = FieldIndex(name);
    if (blank[f] && layout_.fields[f].kind != FieldKind::kReal) {
      Bad(line, name, "must not be blank");
      ok = false;
    }
  }
  if (layout_.id == FileId::CUS) {
    CusRecord& cus = *reinterpret_cast<CusRecord*>(record.data());
    if (!blank[FieldIndex("LABELS")] && cus.LABELS != "Y" && cus.LABELS != "N") {
      Bad(line, "LABELS", "Y or N");
      ok = false;
    }
    // What the account form sets on every record it writes.
    if (blank[FieldIndex("INTEREST")]) cus.INTEREST = "N";
  }
  if (rules_.account != nullptr && !blank[FieldIndex("CUSNO")]) {
    const FieldDef& cusno = layout_.fields[FieldIndex("CUSNO")];
    const FieldDef& account = layout_.fields[FieldIndex(rules_.account)];
    const std::string key(record.data() + cusno.offset, cusno.width);
    const auto found = customers_.find(key);
    if (found == customers_.end()) {
      Bad(line, "CUSNO", "no customer \"" + PlainText(key) + "\" in CUSTMERS.DAT");
      ok = false;
    } else {
      std::memcpy(record.data() + account.offset, found->second.data(), account.width);
    }
  }
  // Unique keys: not in the file, and not twice in the import.
  for (size_t k = 0; ok && k < layout_.keys.size(); ++k) {
    const KeyDef& key = layout_.keys[k];
    if (!key.unique) continue;
    std::string bytes;
    for (int f : key.fields) bytes += FieldBytes(layout_.fields[f], record.data());
    const char* name = layout_.fields[key.fields[0]].name;
    const std::string shown = PlainText(bytes);
    const auto [it, added] = seen_[k].emplace(bytes, line);
    if (!added) {
      Bad(line, name, "\"" + shown + "\" is also on line " + std::to_string(it->second));
      ok = false;
      continue;
    }
    if (folder_ == nullptr) continue;
    Context& ctx = folder_->ctx();
    std::memcpy(RecordBuffer(ctx, layout_.id), record.data(), layout_.buffer_size);
    ctx.files.file(layout_.id).GetByKey(key.id);
    if (ctx.files.ErrorCode() == 0) {
      Bad(line, name, "\"" + shown + "\" is already in " + layout_.file_name);
      ok = false;
    }
  }
  if (ok) records_.insert(records_.end(), record.begin(), record.end());
}

bool Import::Write(DataFolder& folder, Progress& progress) {
  Context& ctx = folder.ctx();
  RecordFile& file = ctx.files.file(layout_.id);
  void* buffer = RecordBuffer(ctx, layout_.id);
  const size_t n = rows();
  // A fault or a kill before CommitUnit leaves the files as they were.
  ctx.files.BeginUnit();
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(buffer, records_.data() + i * layout_.buffer_size, layout_.buffer_size);
    file.Add();
    if (ctx.files.ErrorCode() != 0) {
      ctx.files.RollbackUnit();
      return false;
    }
    if ((i + 1) % 16384 == 0) progress.Update(static_cast<int64_t>(i + 1), n);
  }
  ctx.files.CommitUnit();
  return true;
}

std::string ReadWhole(const std::string& path, std::string* error) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return "";
  }
  std::string text;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
  if (std::ferror(in)) *error = "cannot read " + path + ": " + std::strerror(errno);
  std::fclose(in);
  return text;
}

int RunImport(const ImportOptions& o) {
  std::string error;
  const std::string text = ReadWhole(o.csv, &error);
  if (!error.empty()) {
    std::cerr << "tolva: " << error << "\n";
    return kExitFailed;
  }
  if (!o.dry_run)
    if (int refused = ClaimFolderForWriting()) return refused;
  // A folder without the files: checked against nothing, and made as the
  // program makes them when there is something to write.
  const bool empty_folder = !FolderConnection::MissingFile(".").empty();
  std::unique_ptr<DataFolder> folder;
  if (!empty_folder) {
    folder = DataFolder::Open(nullptr);
    if (!folder) return kExitFailed;
  }
  Import import(*o.chosen, folder.get());
  import.LoadCustomers();
  Progress progress("import", "rows");
  bool header = true;
  std::string header_error;
  long header_line = 0;
  const CsvError csv = ReadCsv(text, [&](long line, std::vector<std::string>& fields) {
    if (header) {
      header = false;
      header_line = line;
      return import.Header(fields, &header_error);
    }
    import.Row(line, fields);
    if (line % 16384 == 0) progress.Update(line);
    return true;
  });
  const std::string& csv_name = o.csv;
  if (csv.line != 0) {
    std::cerr << "tolva: " << csv_name << ": line " << csv.line << ": " << csv.reason
              << "; nothing imported\n";
    return kExitFailed;
  }
  if (header) {
    std::cerr << "tolva: " << csv_name << ": no header row naming the fields; nothing imported\n";
    return kExitFailed;
  }
  if (!header_error.empty()) {
    std::cerr << "tolva: " << csv_name << ": line " << header_line << ": " << header_error
              << "; nothing imported\n";
    return kExitFailed;
  }
  if (!import.errors().empty()) {
    const auto& errors = import.errors();
    for (size_t i = 0; i < errors.size() && i < kErrorsShown; ++i)
      std::cerr << "tolva: " << csv_name << ": " << errors[i] << "\n";
    if (errors.size() > kErrorsShown)
      std::cerr << "tolva: " << csv_name << ": ... and " << errors.size() - kErrorsShown
                << " more\n";
    std::cerr << "tolva: " << import.bad_rows() << (import.bad_rows() == 1 ? " bad row" : " bad rows")
              << "; nothing imported\n";
    return kExitFailed;
  }
  const std::string file_name = LayoutOf(o.chosen->id).file_name;
  if (o.dry_run) {
    std::cout << "import --dry-run: " << Records(import.rows()) << " for " << file_name
              << (import.rows() == 1 ? " is" : " are") << " sound; nothing written\n";
    return kExitOk;
  }
  if (!folder) {
    folder = DataFolder::OpenOrCreate(nullptr);
    if (!folder) return kExitFailed;
  }
  // The unit is rolled back whatever stops it.
  folder->SayOnRefusal("nothing imported");
  if (!folder->OpenJournal(true)) return kExitFailed;
  const JournalSource source(folder->ctx().files, JournalKind::kImport, o.csv);
  if (!import.Write(*folder, progress)) {
    std::cerr << "tolva: " << file_name << ": a record could not be added; nothing imported\n";
    return kExitFailed;
  }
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
      throw CLI::ValidationError("no such file: \"" + o->file + "\" (" + NamedFileWords() + ")");
  });
  return [o] { return RunImport(*o); };
}

}  // namespace tolva
