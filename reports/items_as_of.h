// The open items as they stood at the end of a past day, for the printouts
// that can be made as of a date (the summary and the aging).
//
// RECVABLE.DAT holds today's items. The posting history tells what each run
// did to them; rewinding, newest step first, every run dated after the day
// (runs taken back are left out: they are already undone) gives the items
// as they were: an item a run deleted is there again as it was, one it
// reduced has its earlier amount, a credit it added is gone. Payments a run
// posted after the day were not applied then, so they leave nothing here.
// A charge deleted by hand through the form is in no history and stays
// missing.
//
// The rewound items live only inside a unit that is always rolled back: the
// printout reads them through the same files and the same report as ever,
// and the files are exactly as before when it returns, however it returns.
#pragma once

#include <cstdint>
#include <functional>

namespace tolva {

struct Context;

enum class LaterItems {
  kKeep,  // items dated after the day stay (the aging counts them itself)
  kDrop,  // items dated after the day are left out
};

// Runs `print` with RECVABLE.DAT reading as it stood at the end of day
// `as_of` (a day number), then puts the file back as it is.
void WithItemsAsOf(Context& ctx, int32_t as_of, LaterItems later,
                   const std::function<void()>& print);

}  // namespace tolva
