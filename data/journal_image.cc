/*
 * Converts between a record buffer, whose fields sit at their layout offsets in the machine's own
 * byte order, and an image with the same fields packed end to end. Writing and reading walk
 * layout.fields alike and step by FieldBytes, so a field's place is the sum of the widths before
 * it. An image carries no header or field marks, so it can be read only with the layout that wrote
 * it.
 */
#include "data/journal_image.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tolva {
namespace {

// An int32 field also takes 8 bytes here, so buffer offsets do not serve for images.
int FieldBytes(const FieldDef& f) { return f.kind == FieldKind::kString ? f.width : 8; }

// The 8 bytes least significant first whatever the machine: on a
// little-endian one, a plain copy (a reader of a month decodes thousands).
void PutLittle(uint64_t v, char* out) {
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(out, &v, sizeof v);
}

uint64_t GetLittle(const char* in) {
  uint64_t v;
  std::memcpy(&v, in, sizeof v);
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
  return v;
}

}  // namespace

int ImageSize(const FileLayout& layout) {
  int n = 0;
  for (const FieldDef& f : layout.fields) n += FieldBytes(f);
  return n;
}

std::string RecordImage(const FileLayout& layout, const void* record) {
  std::string out;
  RecordImageInto(layout, record, &out);
  return out;
}

void RecordImageInto(const FileLayout& layout, const void* record, std::string* out) {
  out->resize(static_cast<size_t>(ImageSize(layout)));
  const auto* bytes = static_cast<const unsigned char*>(record);
  char* p = out->data();
  for (const FieldDef& f : layout.fields) {
    const unsigned char* v = bytes + f.offset;
    switch (f.kind) {
      case FieldKind::kString: std::memcpy(p, v, f.width); break;
      case FieldKind::kInt32: {
        int32_t n;
        std::memcpy(&n, v, sizeof n);
        // Widening carries the sign into the upper bytes: -2 is stored as FE and then seven FF.
        PutLittle(static_cast<uint64_t>(static_cast<int64_t>(n)), p);
        break;
      }
      case FieldKind::kInt64: {
        int64_t n;
        std::memcpy(&n, v, sizeof n);
        PutLittle(static_cast<uint64_t>(n), p);
        break;
      }
      // The double travels as its raw bits, so nothing is rounded and a negative zero stays one.
      case FieldKind::kReal: {
        uint64_t n;
        std::memcpy(&n, v, sizeof n);
        PutLittle(n, p);
        break;
      }
    }
    p += FieldBytes(f);
  }
}

bool RecordFromImage(const FileLayout& layout, std::string_view image, void* record) {
  // An image of the layout's size sets every field: only a refused one clears.
  if (image.size() != static_cast<size_t>(ImageSize(layout))) {
    ClearRecord(layout, record);
    return false;
  }
  auto* bytes = static_cast<unsigned char*>(record);
  const char* p = image.data();
  for (const FieldDef& f : layout.fields) {
    unsigned char* v = bytes + f.offset;
    switch (f.kind) {
      case FieldKind::kString: std::memcpy(v, p, f.width); break;
      case FieldKind::kInt32: {
        const auto n = static_cast<int32_t>(static_cast<int64_t>(GetLittle(p)));
        std::memcpy(v, &n, sizeof n);
        break;
      }
      case FieldKind::kInt64:
      case FieldKind::kReal: {
        const uint64_t n = GetLittle(p);
        std::memcpy(v, &n, sizeof n);
        break;
      }
    }
    p += FieldBytes(f);
  }
  return true;
}

// The view points into the caller's bytes and lasts no longer than they do. With fields of widths
// 5, 8 and 8, field 2 starts at 13.
std::string_view FieldOfImage(const FileLayout& layout, std::string_view image, int field) {
  if (image.size() != static_cast<size_t>(ImageSize(layout))) return {};
  size_t at = 0;
  for (int i = 0; i < field; ++i) at += FieldBytes(layout.fields[i]);
  return image.substr(at, FieldBytes(layout.fields[field]));
}

}  // namespace tolva
