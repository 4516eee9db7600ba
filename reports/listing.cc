/*
 * Prints a listing by keeping one record read ahead in the context's buffer. RunListing positions
 * the file, then alternates between printing that record and calling ReadStep for the next. The
 * shared `end` flag tells both the detail and group loops when to stop.
 */
#include "reports/listing.h"

#include <string>

#include "context/context.h"
#include "reports/report.h"

namespace tolva {

bool ReadStep(Context& ctx, RecordFile& file, RecordFilter filter, RecordFilter past_end) {
  for (;;) {
    if (file.Eof()) return true;
    file.Next();
    if (ctx.files.ErrorCode() != 0) return true;
    // Tested before the filter, which may refuse the same record: otherwise the daily report would
    // read on through every later date.
    if (past_end != nullptr && past_end(ctx)) return true;
    if (filter == nullptr || filter(ctx)) return false;
  }
}

void RunListing(Context& ctx, const Listing& l) {
  Report report(ctx, *l.report);
  RecordFile& file = ctx.files.file(l.file);
  if (l.run_total) report.Set(*l.run_total, 0);
  if (l.counter) report.Set(*l.counter, 0);
  report.SendInitialReturn();
  if (!l.reads.empty()) file.ReadOnlyFields(l.reads);
  if (l.start != nullptr) {
    file.Clear();
    l.start(ctx);
    // Must follow `start`, whose key fields in the buffer give the position.
    file.SetOrderPosition(l.key);
  } else {
    file.SetOrder(l.key);
  }
  if (l.header_date) report.StoreToday(*l.header_date);
  bool end = ReadStep(ctx, file, l.filter, l.past_end);
  if (l.header_date) report.StoreToday(*l.header_date);
  report.Open();

  auto details = [&](const std::string* group) {
    while (!end && (group == nullptr || l.group_key(ctx).text() == *group)) {
      report.Print(*l.detail);
      if (l.amount) {
        const double amount = l.amount(ctx).number();
        if (l.group_total) report.Add(*l.group_total, amount);
        if (l.run_total) report.Add(*l.run_total, amount);
      }
      if (l.counter) report.AddOne(*l.counter);
      if (l.header_date) report.StoreToday(*l.header_date);
      // By the footing, the buffer already holds the next group's first record, if there is one.
      end = ReadStep(ctx, file, l.filter, l.past_end);
    }
  };
  if (l.group_key == nullptr) {
    report.Print(*l.group_heading);
    details(nullptr);
    report.Print(*l.group_footing);
  } else {
    while (!end) {
      // Copied, because the next read replaces the record the key comes from.
      const std::string group(l.group_key(ctx).text());
      if (l.group_total) report.Set(*l.group_total, 0);
      report.Print(*l.group_heading);
      details(&group);
      report.Print(*l.group_footing);
    }
  }
  report.Print(*l.grand_total);
  report.Close();
  if (!l.reads.empty()) file.ReadEveryField();
}

}  // namespace tolva
