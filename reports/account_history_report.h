// PrintAccountHistory, the account history printout (80 columns, 66-line pages),
// through the report service.
#pragma once

#include <string>
#include <vector>

#include "reports/account_history.h"

namespace tolva {

struct Context;

// Prints `story`; with `from_given` a balance brought forward first.
void PrintAccountHistory(Context& ctx, const AccountStory& story, bool from_given);

// What the story cannot vouch for, a line each (no journal, changes that
// could not be read, a file that differs from the journal); none when it is
// whole.
std::vector<std::string> AccountStoryNotes(const AccountStory& story);

}  // namespace tolva
