/*
 * Joins the range check on a record's amounts to a command's exit status: the first function
 * throws a refusal naming file and record, the second catches it around the whole run.
 */
#include "commands/amount_refusal.h"

#include <string>

#include "commands/command.h"
#include "commands/failure.h"
#include "data/amount_range.h"

namespace tolva {

void RefuseAmountsBeyondRange(const FileLayout& layout, const void* record, int32_t recno) {
  const std::string wrong = AmountBeyondRange(layout, record);
  if (!wrong.empty())
    throw RecordRefused(std::string(layout.file_name) + " record " + std::to_string(recno) +
                        ": " + wrong);
}

int RefusingRecords(const char* command, const std::function<int()>& run) {
  try {
    // Other exceptions pass through to the caller.
    return run();
  } catch (const RecordRefused& refused) {
    Complain() << command << ": " << refused.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace tolva
