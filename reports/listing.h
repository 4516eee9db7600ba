// The print procedure skeleton that the listings share, and its read step.
//
// A listing reads one file in the order of one key, from its start or from
// a point of that key (`start`), to its end or to the first record past
// the range it prints (`past_end`), and prints, in this order:
//
//   the initial carriage return; [today's date into the header date]; the
//   first record; [the date again]; the report's first page header; then
//   per group (once, for a listing without groups): the group heading, for
//   each record of the group the detail [with its amount added to the
//   totals, or 1 to the counter] [and the date refreshed], the group
//   footing; then the grand total; and it closes the report.
//
// A group is a run of consecutive records with the same value of
// `group_key`; a listing with groups prints nothing per group when the file
// holds nothing to print, one without groups prints its heading and footing
// all the same.
#pragma once

#include <span>

#include "data/record_file.h"
#include "reports/report_def.h"

namespace tolva {

struct Context;

using RecordFilter = bool (*)(Context&);

struct Listing {
  const ReportDef* report = nullptr;
  FileId file = FileId::REC;
  KeyId key = KeyId::REC_TRANACTNDX;
  RecordFilter filter = nullptr;             // records it refuses are skipped
  // The fields the listing prints or tests, when it needs only a few of the
  // file's (the rest read as blank); empty: every field.
  std::span<const char* const> reads = {};
  // A listing of one key range: `start` writes the key fields of the point
  // the read starts from into the cleared buffer (the first record read is
  // the first at or after it), and the first record `past_end` accepts
  // ends the read as the end of the file would. nullptr: the whole file.
  void (*start)(Context&) = nullptr;
  RecordFilter past_end = nullptr;
  const ReportField* header_date = nullptr;  // accumulator given today's date
  VarFn group_key = nullptr;                 // nullptr: no groups
  const Section* group_heading = &kCarriageReturn;
  const Section* detail = nullptr;
  const Section* group_footing = &kCarriageReturn;
  const Section* grand_total = &kCarriageReturn;
  VarFn amount = nullptr;                    // what the totals add up
  const ReportField* run_total = nullptr;    // 0 at the start of the run
  const ReportField* group_total = nullptr;  // 0 at the start of each group
  const ReportField* counter = nullptr;      // 1 added per detail
};

// Runs the listing to the end; the printer errors it meets are handled by
// the output (reports/printer_output.h), never by the listing.
void RunListing(Context& ctx, const Listing& listing);

// One read step: true when the read sequence is exhausted (its last record
// was read before, a read fails, or the record read is one `past_end`
// accepts), leaving the buffer with the last record read; false with the
// next record that passes `filter` (nullptr: every record) in the buffer.
bool ReadStep(Context& ctx, RecordFile& file, RecordFilter filter,
              RecordFilter past_end = nullptr);

}  // namespace tolva
