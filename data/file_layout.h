// The declared layout of the seven record files: their fields (name, type,
// width, place in the record buffer) and keys, and the SQLite schema that
// stores them. One table per file; the record number is the table's rowid
// (column RECNO). Every key has an index laid out for ordered passes that
// never look up the table row by row: (key fields, RECNO, other fields).
// A unique key also has a UNIQUE index on its fields alone, unless that
// index already holds every field (then it is the only one).
//
// The same declaration is written into each file's LAYOUT table when the
// file is created and compared with it when the file is opened: a file whose
// stored layout differs is never converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_file.h"

namespace tolva {

// Marks a database as one of ours (PRAGMA application_id) and the version of
// the storage format (PRAGMA user_version).
inline constexpr int32_t kApplicationId = 0x544F4C56;  // "TOLV"
inline constexpr int32_t kFormatVersion = 1;

enum class FieldKind { kString, kInt32, kInt64, kReal };

struct FieldDef {
  const char* name;     // "DATE": the column and the buffer member
  FieldKind kind;
  int width;            // characters of a STRING; digits of a DECIMAL
  size_t offset;        // place of the member in the record buffer
  int bytes;            // bytes the field counts for in the record size
};

struct KeyDef {
  KeyId id;
  const char* name;     // "TRANDATNDX": the index name
  std::vector<int> fields;  // indexes into the file's fields, in key order
  bool unique;
};

// A further table of a file, beside its record table: no record buffer of
// the context, no positions; read and written whole by its own code.
struct SideTable {
  const char* table;
  std::vector<FieldDef> fields;
  std::vector<KeyDef> keys;  // each a UNIQUE index on its fields
};

struct FileLayout {
  FileId id;
  const char* file_name;   // "RECVABLE.DAT"
  const char* table;       // "RECVABLE"
  const char* schema;      // the name the file is attached as: "rec"
  size_t buffer_size;      // sizeof the record struct
  std::vector<FieldDef> fields;
  std::vector<KeyDef> keys;
  std::vector<SideTable> side_tables;

  int RecordSize() const;
  // The position of `key` among this file's keys, or -1 if it is not one.
  int KeyIndex(KeyId key) const;
  // The index whose order a pass in `key` order follows.
  std::string OrderIndexName(int key_index) const;
  // The SQL that creates the file's table, indexes, LAYOUT table and the
  // COUNT table with the triggers that keep it, and the rows of LAYOUT
  // (item, value) that describe the declaration.
  std::vector<std::string> CreateStatements() const;
  std::vector<std::pair<std::string, std::string>> LayoutRows() const;
};

const FileLayout& LayoutOf(FileId id);
// A name of ours (table, column, index, schema) quoted for SQL text; the
// values themselves are always bound, never written into the text.
std::string QuotedName(std::string_view name);

// A record buffer as the generic code sees it: bytes laid out as the file's
// struct, fields found through the layout.
void ClearRecord(const FileLayout& layout, void* record);
// The field of `layout` named `name`, or nullptr.
const FieldDef* FindField(const FileLayout& layout, std::string_view name);
// Whether `field` of `record` holds nothing: a string all blanks, a date,
// telephone number or amount of zero.
bool FieldBlank(const FieldDef& field, const void* record);

}  // namespace tolva
