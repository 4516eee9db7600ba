// One customer's whole story, from the activity journal: every charge and
// credit as it was entered (also those paid since), every payment with its
// full amount and the items it paid, credits made and used, edits and
// deletions marked as such, each with the balance after it. The balance is
// what the customer's open items add up to, as the summary report totals
// them; the closing balance is weighed against the file itself, so that a
// story the journal cannot tell whole is never shown as if it were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_string.h"

namespace tolva {

struct Context;

struct AccountLine {
  int64_t entry = 0;       // the journal's entry
  int32_t date = 0;        // when it happened (a day number) and at what time
  int32_t time = 0;
  std::string what;        // "CHARGE", "PAID OFF", "PMT POSTED", ... (at most 14 characters)
  std::string source;      // the form, APLYPMT, the import's file ...
  int32_t run = 0;         // the posting run, for a posting or an undo
  int32_t item_date = 0;   // the item's or payment's own date
  Str<8> ref;
  Str<14> desc;
  int64_t amount = 0;      // cents: the amount the line is about (a payment's whole amount)
  int64_t was = 0;         // cents the item or payment was before an edit or a reduction
  int64_t change = 0;      // cents the balance moved by
  int64_t balance = 0;     // cents owed after it
};

struct AccountStory {
  Str<5> cusno;
  Str<25> name;            // from CUSTMERS.DAT, or the journal's last record of it
  int64_t opening = 0;     // cents owed before the first line shown (at --from)
  std::vector<AccountLine> lines;
  int64_t closing = 0;     // cents owed after the last line
  int64_t on_file = 0;     // cents the customer's open items add up to now
  bool to_the_end = true;  // no --to: the closing balance is today's
  int64_t unreadable = 0;  // changes of the customer the journal could not give
  bool journal = true;     // false: the folder has no journal
  // Whether the story can be trusted: every change read and, to the end,
  // the journal's balance the file's.
  bool whole() const {
    return journal && unreadable == 0 && (!to_the_end || closing == on_file);
  }
};

// The story of customer `cusno` for the period `from` .. `to` (day numbers
// of when things happened; 0 for open ends).
AccountStory ReadAccountStory(Context& ctx, const Str<5>& cusno, int32_t from, int32_t to);

}  // namespace tolva
