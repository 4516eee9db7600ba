// A record as the journal keeps it (CHANGES.BEFORE and AFTER): its fields
// in the file's declared order, each as bytes that mean the same on every
// machine. A STRING(n) is its n bytes; a DECIMAL is 8 bytes, the whole
// number in two's complement, least significant byte first; a REAL is the
// 8 bytes of its IEEE double, least significant first. So a RECVABLE.DAT
// record is 68 bytes, a CONAME.DAT one 303.
#pragma once

#include <string>
#include <string_view>

#include "data/file_layout.h"

namespace tolva {

// The number of bytes of an image of a record of `layout`.
int ImageSize(const FileLayout& layout);

// The image of `record`, a buffer of `layout`.
std::string RecordImage(const FileLayout& layout, const void* record);
// The same into `out`, whose room is kept from one image to the next (the
// journal writes one per record changed).
void RecordImageInto(const FileLayout& layout, const void* record, std::string* out);

// Fills the buffer `record` from `image`; false (the buffer cleared) when
// the image is not one of `layout`'s size.
bool RecordFromImage(const FileLayout& layout, std::string_view image, void* record);

// The bytes of field `field` inside an image (empty for an image of
// another size).
std::string_view FieldOfImage(const FileLayout& layout, std::string_view image, int field);

}  // namespace tolva
