#include "data/amount_range.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tolva {

bool AmountInFieldRange(double value) {
  // 9,999,999.995 and beyond round up to ten million.
  return std::isfinite(value) && std::fabs(value) < 9'999'999.995;
}

std::string AmountBeyondRangeText(const char* name, double value) {
  char text[64];
  // Cents where the value has them to show; else its magnitude.
  std::snprintf(text, sizeof text, std::fabs(value) < 1e15 ? "%.2f" : "%.6g", value);
  return std::string(name) + " " + text +
         " is beyond what the field holds (9,999,999.99 either way)";
}

std::string AmountBeyondRange(const FileLayout& layout, const void* record) {
  const char* bytes = static_cast<const char*>(record);
  for (const FieldDef& field : layout.fields) {
    if (field.kind != FieldKind::kReal) continue;
    double value;
    std::memcpy(&value, bytes + field.offset, sizeof value);
    if (!AmountInFieldRange(value)) return AmountBeyondRangeText(field.name, value);
  }
  return "";
}

}  // namespace tolva
