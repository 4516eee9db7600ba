// A table used as a pick list: the caller has put the key value to look
// for into the table's record buffer; the table opens on the nearest
// record in selection mode and the operator chooses one with Enter.
#pragma once

#include <cstdint>

namespace tolva {

struct Context;

// Calls `table` with REQUEST_MODE 4 and puts the caller's REQUEST_MODE
// back afterwards (kept in `*saved_request`, the caller's local, while the
// table runs). True when a record was chosen: it is in the buffer. Without
// a choice the buffer holds what the table left there.
bool PickFromTable(Context& ctx, void (*table)(Context&), int32_t* saved_request);

}  // namespace tolva
