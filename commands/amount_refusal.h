// Export writes a record as what it holds or not at all: an amount beyond
// its field's range (data/amount_range.h) has no text that imports back to
// it, so the record is refused by name and the command fails, the output
// file left as it was (standard output has what came before the record).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "data/file_layout.h"

namespace tolva {

class RecordRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws RecordRefused, "RECVABLE.DAT record 7: AMOUNT 1e+308 is beyond what
// the field holds (...)", when an amount of `record` (a buffer laid out as
// `layout`'s struct, record number `recno`) is beyond its field's range.
void RefuseAmountsBeyondRange(const FileLayout& layout, const void* record, int32_t recno);

// Runs `run`; a RecordRefused from it is said on stderr as
// "tolva: COMMAND: ..." and gives exit status 1.
int RefusingRecords(const char* command, const std::function<int()>& run);

}  // namespace tolva
