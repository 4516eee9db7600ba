/*
 * Searches string fields over their full stored width for a NUL, stopping at the first hit.
 */
#include "data/text_fields.h"

namespace tolva {

bool WritableAsText(std::string_view bytes) { return bytes.find('\0') == std::string_view::npos; }

const FieldDef* FieldNotWritableAsText(const FileLayout& layout, const void* record) {
  const char* bytes = static_cast<const char*>(record);
  // Numeric fields are skipped: an int32 of 5 holds three zero bytes and would match.
  for (const FieldDef& f : layout.fields)
    if (f.kind == FieldKind::kString &&
        !WritableAsText({bytes + f.offset, static_cast<size_t>(f.width)}))
      return &f;
  return nullptr;
}

}  // namespace tolva
