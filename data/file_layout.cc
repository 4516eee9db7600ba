/*
 * Builds one table of layouts on first use and derives everything else from it: the SQL that
 * creates a file, the rows that describe it, and the clearing and testing of raw record buffers.
 * LayoutOf gives access to the table; the FileLayout methods turn its field and key lists into
 * text, and the buffer functions walk the same lists by offset. Keys refer to fields by position,
 * so the order of a field list matters as much as its contents.
 */
#include "data/file_layout.h"

#include <algorithm>
#include <cstring>

#include "data/journal.h"
#include "data/records.h"

namespace tolva {
namespace {

// N serves as both the width and the counted bytes, since a string takes one byte per character.
template <size_t N>
FieldDef Text(const char* name, size_t offset) {
  return {name, FieldKind::kString, static_cast<int>(N), offset, static_cast<int>(N)};
}
// DECIMAL(d,0) counts as packed digits: d/2 + 1 bytes.
FieldDef Decimal(const char* name, int digits, size_t offset) {
  // Nine digits fit an int32_t (999,999,999 is below 2,147,483,647); more need an int64_t. The
  // struct member must have that same type, because the buffer functions read and write by kind.
  // The byte count is separate from the storage: 9 digits count 5 bytes, 13 count 7, 15 count 8.
  return {name, digits <= 9 ? FieldKind::kInt32 : FieldKind::kInt64, digits, offset,
          digits / 2 + 1};
}
// The width is 0 because a REAL is declared without one.
FieldDef Real(const char* name, size_t offset) {
  return {name, FieldKind::kReal, 0, offset, 8};
}

// Takes the width from the member's own type and the column name from its spelling, so neither can
// drift from the struct.
#define TEXT_FIELD(S, F) Text<decltype(S::F)::size()>(#F, offsetof(S, F))

// The fields of an open item kept inside a history record at `base`,
// named with `n` (six names, in RECVABLE.DAT's order).
void AddItemFields(std::vector<FieldDef>& out, const char* const (&n)[6], size_t base) {
  // Each offset is the place of the embedded record plus the member's place inside it, which lets
  // one flat field list reach into a nested struct.
  out.push_back(Decimal(n[0], 9, base + offsetof(RecRecord, DATE)));
  out.push_back(Text<25>(n[1], base + offsetof(RecRecord, ACCT)));
  out.push_back(Text<5>(n[2], base + offsetof(RecRecord, CUSNO)));
  out.push_back(Text<8>(n[3], base + offsetof(RecRecord, REF)));
  out.push_back(Text<14>(n[4], base + offsetof(RecRecord, DESC)));
  out.push_back(Real(n[5], base + offsetof(RecRecord, AMOUNT)));
}

// The history has two tables: RUNS is the record table, with one row per run number, and APPLIED
// is a side table whose rows are unique by run and sequence number.
FileLayout HistoryLayout() {
  using R = HistoryRunRecord;
  using A = HistoryStepRecord;
  FileLayout l{FileId::kHistory, "POSTINGS.DAT", "RUNS", "pst", sizeof(R),
               {Decimal("RUN", 9, offsetof(R, RUN)), Decimal("DATE", 9, offsetof(R, DATE)),
                Decimal("TIME", 6, offsetof(R, TIME)), Decimal("PAYMENTS", 9, offsetof(R, PAYMENTS)),
                Decimal("ITEMS", 9, offsetof(R, ITEMS)), Decimal("CREDITS", 9, offsetof(R, CREDITS)),
                Decimal("POSTED", 15, offsetof(R, POSTED)),
                Decimal("CREDITED", 15, offsetof(R, CREDITED)), TEXT_FIELD(R, UNDONE)},
               {{KeyId::kHistoryRuns, "RUNNDX", {0}, true}},
               {}};
  // The key positions {0, 1} are set before the fields exist; they mean RUN and SEQ, so those two
  // must stay first in the list below.
  SideTable applied{"APPLIED", {}, {{KeyId::kHistorySteps, "APPNDX", {0, 1}, true}}};
  auto& f = applied.fields;
  const size_t pay = offsetof(A, PAY);
  f = {Decimal("RUN", 9, offsetof(A, RUN)), Decimal("SEQ", 9, offsetof(A, SEQ)),
       Decimal("PAYRECNO", 9, offsetof(A, PAYRECNO)),
       Decimal("PAYDATE", 9, pay + offsetof(PayRecord, DATE)),
       Text<25>("PMTACCT", pay + offsetof(PayRecord, PMTACCT)),
       Text<5>("PAYCUSNO", pay + offsetof(PayRecord, CUSNO)),
       Text<14>("PAYDESC", pay + offsetof(PayRecord, DESC)),
       Real("PMTAMT", pay + offsetof(PayRecord, PMTAMT)), TEXT_FIELD(A, ACTION),
       Decimal("ITEMRECNO", 9, offsetof(A, ITEMRECNO))};
  AddItemFields(f, {"ITEMDATE", "ITEMACCT", "ITEMCUSNO", "ITEMREF", "ITEMDESC", "ITEMAMOUNT"},
                offsetof(A, ITEM));
  f.push_back(Decimal("APPLIED", 15, offsetof(A, APPLIED)));
  f.push_back(Decimal("LEFT", 15, offsetof(A, LEFT)));
  f.push_back(Decimal("CRRECNO", 9, offsetof(A, CRRECNO)));
  AddItemFields(f, {"CRDATE", "CRACCT", "CRCUSNO", "CRREF", "CRDESC", "CRAMOUNT"},
                offsetof(A, CREDIT));
  // The reference f points into applied, so the fields have to be complete before this move.
  l.side_tables.push_back(std::move(applied));
  return l;
}

// LayoutOf uses the FileId value as an index into this vector, so the files must be pushed in the
// order of the FileId values.
std::vector<FileLayout> BuildLayouts() {
  std::vector<FileLayout> all;
  // Key numbers are positions in the field list: {0, 2} sorts by DATE then CUSNO, {2, 0} by CUSNO
  // then DATE. Both allow duplicates.
  all.push_back({FileId::REC, "RECVABLE.DAT", "RECVABLE", "rec", sizeof(RecRecord),
                 {Decimal("DATE", 9, offsetof(RecRecord, DATE)),
                  TEXT_FIELD(RecRecord, ACCT), TEXT_FIELD(RecRecord, CUSNO),
                  TEXT_FIELD(RecRecord, REF), TEXT_FIELD(RecRecord, DESC),
                  Real("AMOUNT", offsetof(RecRecord, AMOUNT))},
                 {{KeyId::REC_TRANDATNDX, "TRANDATNDX", {0, 2}, false},
                  {KeyId::REC_TRANACTNDX, "TRANACTNDX", {2, 0}, false}},
                 {}});
  // The single field is also the whole unique key, the case in which one index is enough.
  all.push_back({FileId::DES, "DESCRPTS.DAT", "DESCRPTS", "des", sizeof(DesRecord),
                 {TEXT_FIELD(DesRecord, DSCRPT)},
                 {{KeyId::DES_DESCNDX, "DESCNDX", {0}, true}}, {}});
  // CUSNAMNDX is the key on field 1, CUSNO, and NAMNDX the one on field 0, NAME. Both are unique,
  // so two customers cannot share a name either.
  all.push_back({FileId::CUS, "CUSTMERS.DAT", "CUSTMERS", "cus", sizeof(CusRecord),
                 {TEXT_FIELD(CusRecord, NAME), TEXT_FIELD(CusRecord, CUSNO),
                  TEXT_FIELD(CusRecord, ADDR1), TEXT_FIELD(CusRecord, ADDR2),
                  Decimal("PHONE", 13, offsetof(CusRecord, PHONE)),
                  TEXT_FIELD(CusRecord, CONTACTS), TEXT_FIELD(CusRecord, LABELS),
                  TEXT_FIELD(CusRecord, INTEREST)},
                 {{KeyId::CUS_CUSNAMNDX, "CUSNAMNDX", {1}, true},
                  {KeyId::CUS_NAMNDX, "NAMNDX", {0}, true}},
                 {}});
  all.push_back({FileId::PAY, "PAYMNTS.DAT", "PAYMNTS", "pay", sizeof(PayRecord),
                 {Decimal("DATE", 9, offsetof(PayRecord, DATE)),
                  TEXT_FIELD(PayRecord, PMTACCT), TEXT_FIELD(PayRecord, CUSNO),
                  TEXT_FIELD(PayRecord, DESC), Real("PMTAMT", offsetof(PayRecord, PMTAMT))},
                 {{KeyId::PAY_PYACCTNDX, "PYACCTNDX", {2, 0}, false}}, {}});
  all.push_back({FileId::CON, "CONAME.DAT", "CONAME", "con", sizeof(ConRecord),
                 {TEXT_FIELD(ConRecord, CONO), TEXT_FIELD(ConRecord, FORMDSC),
                  TEXT_FIELD(ConRecord, NAME), TEXT_FIELD(ConRecord, ADDR1),
                  TEXT_FIELD(ConRecord, ADDR2), TEXT_FIELD(ConRecord, PHON),
                  TEXT_FIELD(ConRecord, TOPCOMNT), TEXT_FIELD(ConRecord, BOTCOMNT),
                  TEXT_FIELD(ConRecord, FUT)},
                 {{KeyId::CON_CONAM, "CONAM", {0}, true}}, {}});
  all.push_back(HistoryLayout());
  all.push_back(JournalLayout());
  return all;
}

#undef TEXT_FIELD


// These are type names a STRICT table accepts. Strings are stored as BLOB, so SQLite compares them
// byte by byte, without a collation.
const char* SqlType(FieldKind kind) {
  switch (kind) {
    case FieldKind::kString: return "BLOB";
    case FieldKind::kInt32:
    case FieldKind::kInt64: return "INTEGER";
    case FieldKind::kReal: return "REAL";
  }
  return "ANY";
}

// Gives the declared type, not the storage type: both integer kinds read as DECIMAL, for example
// DECIMAL(13,0) for PHONE. The text ends up in the LAYOUT rows, so a change of spelling here makes
// existing files differ from the declaration.
std::string DeclaredType(const FieldDef& f) {
  switch (f.kind) {
    case FieldKind::kString: return "STRING(" + std::to_string(f.width) + ")";
    case FieldKind::kInt32:
    case FieldKind::kInt64: return "DECIMAL(" + std::to_string(f.width) + ",0)";
    case FieldKind::kReal: return "REAL";
  }
  return "";
}

// Columns come out in key order, not field order: {2, 0} on RECVABLE gives "CUSNO", "DATE".
std::string KeyColumns(const std::vector<FieldDef>& fields, const KeyDef& k) {
  std::string cols;
  for (int f : k.fields) cols += (cols.empty() ? "" : ", ") + QuotedName(fields[f].name);
  return cols;
}

// The FIELDS and KEYS items of LAYOUT for one table.
std::pair<std::string, std::string> DeclaredTable(const std::vector<FieldDef>& fields,
                                                  const std::vector<KeyDef>& keys) {
  std::string fs, ks;
  for (const auto& f : fields) fs += (fs.empty() ? "" : ", ") + std::string(f.name) + " " +
                                     DeclaredType(f);
  // One key reads like TRANACTNDX (CUSNO, DATE) DUPLICATES; keys are parted by semicolons because
  // commas already part their columns.
  for (const auto& k : keys) {
    std::string cols;
    for (int f : k.fields) cols += (cols.empty() ? "" : ", ") + std::string(fields[f].name);
    ks += (ks.empty() ? "" : "; ") + std::string(k.name) + " (" + cols + ") " +
          (k.unique ? "UNIQUE" : "DUPLICATES");
  }
  return {fs, ks};
}

bool InKey(const KeyDef& k, int field) {
  for (int f : k.fields)
    if (f == field) return true;
  return false;
}

// A unique key over every field needs no second index: its UNIQUE index
// already holds the whole record (and the rowid).
bool UniqueIndexCovers(const FileLayout& l, const KeyDef& k) {
  // Comparing the counts is enough as long as a key names no field twice.
  return k.unique && k.fields.size() == l.fields.size();
}

}  // namespace

// The static is built once, on the first call, and lives until the program ends, so references and
// field pointers taken from it stay valid.
const FileLayout& LayoutOf(FileId id) {
  static const std::vector<FileLayout> layouts = BuildLayouts();
  return layouts[static_cast<int>(id)];
}

// Sums the declared bytes, not the struct's size: a nine-digit decimal adds 5 although it occupies
// 4 in the buffer. Side tables are not included.
int FileLayout::RecordSize() const {
  int n = 0;
  for (const auto& f : fields) n += f.bytes;
  return n;
}

int FileLayout::KeyIndex(KeyId key) const {
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i].id == key) return static_cast<int>(i);
  return -1;
}

// Expects a valid position; the -1 KeyIndex returns for a foreign key must be caught before this
// call.
std::string FileLayout::OrderIndexName(int key_index) const {
  return keys[key_index].name;
}

// The statements must run in the order given, since indexes and triggers need their tables. The
// LAYOUT table is created empty; its rows come from LayoutRows.
std::vector<std::string> FileLayout::CreateStatements() const {
  std::vector<std::string> out;
  std::string t = "CREATE TABLE " + QuotedName(table) + " (\"RECNO\" INTEGER PRIMARY KEY";
  for (const auto& f : fields) t += ", " + QuotedName(f.name) + " " + SqlType(f.kind);
  t += ") STRICT";
  out.push_back(t);
  for (const auto& k : keys) {
    const std::string cols = KeyColumns(fields, k);
    if (UniqueIndexCovers(*this, k)) {
      out.push_back("CREATE UNIQUE INDEX " + QuotedName(k.name) + " ON " + QuotedName(table) + " (" +
                    cols + ")");
      continue;
    }
    // For TRANDATNDX this gives DATE, CUSNO, RECNO, ACCT, REF, DESC, AMOUNT. RECNO right after the
    // key puts records with equal keys in record-number order.
    std::string order = cols + ", \"RECNO\"";
    for (size_t i = 0; i < fields.size(); ++i)
      if (!InKey(k, static_cast<int>(i))) order += ", " + QuotedName(fields[i].name);
    out.push_back("CREATE INDEX " + QuotedName(k.name) + " ON " + QuotedName(table) + " (" + order +
                  ")");
    // The index above contains RECNO, which makes every entry distinct, so it could not refuse a
    // duplicate key; this one holds the key alone.
    if (k.unique)
      out.push_back("CREATE UNIQUE INDEX " + QuotedName(std::string(k.name) + "_UNIQUE") +
                    " ON " + QuotedName(table) + " (" + cols + ")");
  }
  // Side tables get only their UNIQUE indexes, and no trigger counts their rows.
  for (const auto& side : side_tables) {
    std::string st = "CREATE TABLE " + QuotedName(side.table) + " (\"RECNO\" INTEGER PRIMARY KEY";
    for (const auto& f : side.fields) st += ", " + QuotedName(f.name) + " " + SqlType(f.kind);
    out.push_back(st + ") STRICT");
    for (const auto& k : side.keys)
      out.push_back("CREATE UNIQUE INDEX " + QuotedName(k.name) + " ON " +
                    QuotedName(side.table) + " (" + KeyColumns(side.fields, k) + ")");
  }
  out.push_back(
      "CREATE TABLE \"LAYOUT\" (\"ITEM\" TEXT PRIMARY KEY, \"VALUE\" TEXT NOT NULL) "
      "STRICT, WITHOUT ROWID");
  // The number of records, kept by the file itself (also when it is edited
  // with another tool), so that it is never counted by a pass.
  out.push_back("CREATE TABLE \"COUNT\" (\"RECORDS\" INTEGER NOT NULL) STRICT");
  // The triggers fire once per row and stand on the record table only. An update leaves the number
  // of records alone and needs none.
  out.push_back("CREATE TRIGGER \"COUNT_ADD\" AFTER INSERT ON " + QuotedName(table) +
                " BEGIN UPDATE \"COUNT\" SET \"RECORDS\" = \"RECORDS\" + 1; END");
  out.push_back("CREATE TRIGGER \"COUNT_DELETE\" AFTER DELETE ON " + QuotedName(table) +
                " BEGIN UPDATE \"COUNT\" SET \"RECORDS\" = \"RECORDS\" - 1; END");
  // The one row the triggers update; without it their UPDATE would match nothing. Zero is right
  // because the record table is still empty.
  out.push_back("INSERT INTO \"COUNT\" VALUES (0)");
  return out;
}

std::vector<std::pair<std::string, std::string>> FileLayout::LayoutRows() const {
  auto [fs, ks] = DeclaredTable(fields, keys);
  std::vector<std::pair<std::string, std::string>> rows = {{"FIELDS", fs},
                                                           {"FILE", file_name},
                                                           {"KEYS", ks},
                                                           {"RECORD SIZE", std::to_string(RecordSize())}};
  // For the history this adds FIELDS APPLIED and KEYS APPLIED, which sort directly after FIELDS
  // and KEYS.
  for (const auto& side : side_tables) {
    auto [sf, sk] = DeclaredTable(side.fields, side.keys);
    rows.push_back({std::string("FIELDS ") + side.table, sf});
    rows.push_back({std::string("KEYS ") + side.table, sk});
  }
  // Sorted by item, as the check reads them back.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Writes only the declared fields and leaves padding between them as it was. Afterwards FieldBlank
// holds for every field of the layout.
void ClearRecord(const FileLayout& layout, void* record) {
  auto* bytes = static_cast<unsigned char*>(record);
  for (const auto& f : layout.fields) {
    unsigned char* p = bytes + f.offset;
    switch (f.kind) {
      case FieldKind::kString: std::memset(p, ' ', f.width); break;
      case FieldKind::kInt32: std::memset(p, 0, sizeof(int32_t)); break;
      case FieldKind::kInt64: std::memset(p, 0, sizeof(int64_t)); break;
      case FieldKind::kReal: {
        double zero = 0;
        std::memcpy(p, &zero, sizeof zero);
        break;
      }
    }
  }
}

// The match is exact, including case, and covers the record table's fields, not those of side
// tables.
const FieldDef* FindField(const FileLayout& layout, std::string_view name) {
  for (const FieldDef& f : layout.fields)
    if (name == f.name) return &f;
  return nullptr;
}

// Only spaces count as blank in a string, so one filled with zero bytes is not blank. Numbers are
// copied out with memcpy because the record is untyped bytes; a negative zero also compares equal
// to 0.
bool FieldBlank(const FieldDef& field, const void* record) {
  const auto* p = static_cast<const unsigned char*>(record) + field.offset;
  switch (field.kind) {
    case FieldKind::kString:
      for (int i = 0; i < field.width; ++i)
        if (p[i] != ' ') return false;
      return true;
    case FieldKind::kInt32: {
      int32_t v;
      std::memcpy(&v, p, sizeof v);
      return v == 0;
    }
    case FieldKind::kInt64: {
      int64_t v;
      std::memcpy(&v, p, sizeof v);
      return v == 0;
    }
    case FieldKind::kReal: {
      double v;
      std::memcpy(&v, p, sizeof v);
      return v == 0;
    }
  }
  return true;
}

// Adds the quotes and nothing else, so the name itself must not contain a double quote.
std::string QuotedName(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

}  // namespace tolva
