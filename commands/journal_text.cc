/*
 * Puts journal entries into words for the journal command and answers whether a customer is known.
 * WhatText tells the kind of entry and its action, and ChangeText tells the record and its fields,
 * cutting the stored images by the file's layout and passing each piece to ImageFieldText.
 * KnownCustomer looks in the customer file first and searches the journal only when that fails.
 */
#include "commands/journal_text.h"

#include <cstdio>
#include <cstring>

#include "commands/field_text.h"
#include "context/context.h"
#include "data/journal.h"
#include "data/journal_image.h"
#include "base/money.h"

namespace tolva {

std::string WhenText(int32_t day, int32_t time) {
  char t[16];
  // The time is one number with two digits for each part: 143205 gives 14, 32 and 05.
  std::snprintf(t, sizeof t, "%02d:%02d:%02d", time / 10000 % 100, time / 100 % 100, time % 100);
  const std::string date = IsoDate(day);
  return (date.empty() ? "(no date)" : date) + " " + t;
}

std::string ImageFieldText(const FieldDef& field, std::string_view bytes) {
  if (field.kind == FieldKind::kString) return "\"" + PlainText(bytes) + "\"";
  // Every kind other than a string takes exactly 8 bytes in an image, dates included.
  if (bytes.size() != 8) return "?";
  uint64_t v = 0;
  // The lowest byte comes first, whatever the machine's own byte order: a 7 followed by seven zero
  // bytes is 7.
  for (int i = 0; i < 8; ++i)
    v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  switch (field.kind) {
    case FieldKind::kInt32: {
      const std::string date = IsoDate(static_cast<int32_t>(static_cast<int64_t>(v)));
      // A number that is no date is shown as its digits, so the stored value is not hidden.
      return date.empty() ? std::to_string(static_cast<int64_t>(v)) : date;
    }
    case FieldKind::kInt64: return std::to_string(static_cast<int64_t>(v));
    case FieldKind::kReal: {
      double d;
      std::memcpy(&d, &v, sizeof d);
      return Cents::Round(d).text();
    }
    case FieldKind::kString: break;
  }
  return "?";
}

std::string WhatText(const JournalLine& line) {
  const std::string action = line.action == kJournalAdded     ? "added"
                             : line.action == kJournalChanged ? "changed"
                             : line.action == kJournalDeleted ? "deleted"
                             : line.action == kJournalMoved   ? "changed (moved away)"
                                                              : line.action;
  const std::string run = line.run > 0 ? " (run " + std::to_string(line.run) + ")" : "";
  const std::string tail = line.has_change ? ", " + action : "";
  if (line.kind == "OPENING") return std::string(kOpeningSource) + ":";
  // A form's entry joins source and action directly, as in "UPDCHGES changed"; the kinds below set
  // the action off with a comma.
  if (line.kind == "FORM") return line.source + " " + action;
  if (line.kind == "POSTING") return line.source + " posted" + run + tail;
  if (line.kind == "UNDO") return line.source + " undone" + run + tail;
  if (line.kind == "IMPORT") return "imported from " + line.source + tail;
  if (line.kind == "REPAIR") return line.source + " repaired" + tail;
  // A kind not named above still gets a line, under its source or, without one, under the kind
  // itself.
  return (line.source.empty() ? line.kind : line.source) + tail;
}

std::string ChangeText(const JournalLine& line) {
  if (!line.has_change) return "";
  std::string text = line.file_name + " record " + std::to_string(line.recno);
  const std::string cusno = PlainText(line.cusno);
  if (!cusno.empty()) text += " (" + cusno + ")";
  // Must come before LayoutOf, as `line.file` means nothing for an unknown file.
  if (!line.known_file) return text + ": a change of a file the journal does not know";
  const FileLayout& l = LayoutOf(line.file);
  const bool changed = line.action == kJournalChanged || line.action == kJournalMoved;
  // A deleted record is shown from its image before the change, the others from the image after
  // it.
  const std::string& shown = line.action == kJournalDeleted ? line.before : line.after;
  // FieldOfImage cuts by the layout, so the sizes are checked first. For a change, equal lengths
  // and one right size show that both images fit.
  if ((changed && (line.before.size() != line.after.size())) ||
      shown.size() != static_cast<size_t>(ImageSize(l)))
    return text + ": the record cannot be read";
  std::string fields;
  for (size_t i = 0; i < l.fields.size(); ++i) {
    const FieldDef& f = l.fields[i];
    const std::string_view now = FieldOfImage(l, shown, static_cast<int>(i));
    if (changed) {
      const std::string_view was = FieldOfImage(l, line.before, static_cast<int>(i));
      // Compared as stored bytes, before either side is made into text.
      if (was == now) continue;
      fields += (fields.empty() ? "" : ", ") + std::string(f.name) + " " + ImageFieldText(f, was) +
                " -> " + ImageFieldText(f, now);
      continue;
    }
    const std::string value = ImageFieldText(f, now);
    // A blank string comes back as two quotes and a zero telephone number as 0; neither is worth
    // listing.
    if (value == "\"\"" || value == "0" || value.empty()) continue;
    fields += (fields.empty() ? "" : ", ") + std::string(f.name) + " " + value;
  }
  // No colon is written when no field is listed; the CSV of the journal command relies on this to
  // leave its CHANGE column blank.
  return text + (fields.empty() ? "" : ": " + fields);
}

bool KnownCustomer(Context& ctx, const std::string& cusno) {
  // The lookup uses the shared customer record as its key and buffer, so the caller's contents are
  // kept here and put back before returning.
  const CusRecord keep = ctx.CUS;
  ctx.CUS = CusRecord{};
  ctx.CUS.CUSNO = cusno;
  ctx.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  const bool on_file = ctx.files.ErrorCode() == 0;
  ctx.CUS = keep;
  if (on_file) return true;
  std::string schema, error;
  SqlConnection* db = ctx.files.Journal().ReadConnection(&schema);
  if (db == nullptr) return false;
  // No dates and no file are set, so a change from whatever time or file is enough.
  JournalQuery q;
  q.cusno = cusno;
  bool seen = false;
  ReadJournal(*db, schema, q, [&](const JournalLine&) { seen = true; }, &error);
  return seen;
}

}  // namespace tolva
