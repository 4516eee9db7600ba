/*
 * Runs two exports of the receivables and measures the file each writes. Both pass their finished
 * run to WithBytes, which notes the file's size and deletes it, so no output is left for the next
 * run. The sqlite3 side builds its SELECT from the file layout.
 */
#include "bench/export_peer.h"

#include <filesystem>

#include "data/file_layout.h"

namespace tolva::bench {
namespace {

// The export's columns, in the order of the key it reads by (the record
// number last, as the record files break ties), from the file's layout.
std::string ExportSelect() {
  const FileLayout& layout = LayoutOf(FileId::REC);
  std::string columns, order;
  for (const FieldDef& f : layout.fields) {
    if (!columns.empty()) columns += ", ";
    columns += f.name;
  }
  // Each field brings its own ", ", so RECNO can close the list: a key of A and B gives "A, B,
  // RECNO".
  for (int field : layout.keys[layout.KeyIndex(KeyId::REC_TRANACTNDX)].fields)
    order += std::string(layout.fields[field].name) + ", ";
  return "SELECT " + columns + " FROM " + layout.table + " ORDER BY " + order + "RECNO";
}

ChildRun WithBytes(ChildRun run, const std::string& out) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(out, ec);
  // -1 stands for an output file whose size could not be read.
  run.values["bytes"] = ec ? -1 : static_cast<double>(bytes);
  std::filesystem::remove(out, ec);
  return run;
}

}  // namespace

ChildRun ExportReceivables(const std::string& tolva, const std::string& dir,
                           const std::string& out) {
  return WithBytes(Spawn({tolva, "-C", dir, "export", "receivables", "-o", out}, false), out);
}

ChildRun SqliteCsvReceivables(const std::string& dir, const std::string& out) {
  const std::string file = dir + "/" + LayoutOf(FileId::REC).file_name;
  return WithBytes(
      Spawn({"sqlite3", "-readonly", "-csv", "-header", "-cmd", ".output '" + out + "'", file,
             ExportSelect()},
            false),
      out);
}

bool SqliteShellAvailable() { return Spawn({"sqlite3", "-version"}, false).ok; }

}  // namespace tolva::bench
