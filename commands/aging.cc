// tolva aging: the receivables by age at a date, as a printout (PrintAging,
// through the report service) or as CSV with the same figures.
#include "reports/aging.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/money.h"
#include "commands/command.h"
#include "commands/dates.h"
#include "commands/field_text.h"
#include "commands/output.h"
#include "commands/print_run.h"
#include "commands/progress.h"
#include "commands/folder_snapshot.h"
#include "context/context.h"
#include "reports/items_as_of.h"

namespace tolva {
namespace {

struct AgingOptions {
  int32_t as_of = 0;  // 0: today
  std::vector<int> buckets;
  bool csv = false;
  std::string output;
};

void CheckBuckets(const std::vector<int>& buckets) {
  if (buckets.empty()) return;
  bool ascending = buckets.size() == kAgingLimits && buckets[0] >= 0;
  for (size_t i = 1; ascending && i < buckets.size(); ++i) ascending = buckets[i] > buckets[i - 1];
  if (!ascending || buckets.back() > 99999)
    throw CLI::ValidationError("--buckets", "three ascending day counts, as 30,60,90");
}

AgingRequest RequestOf(const AgingOptions& o, Context& ctx) {
  AgingRequest request;
  request.as_of = o.as_of != 0 ? o.as_of : ctx.platform.clock->Today();
  for (size_t i = 0; i < o.buckets.size(); ++i) request.limits[i] = o.buckets[i];
  return request;
}

// Runs `age` on the items as they stood at the end of the as-of date, when
// one was given; today's items otherwise.
void AsOf(Context& ctx, const AgingOptions& o, const std::function<void()>& age) {
  if (o.as_of != 0)
    WithItemsAsOf(ctx, o.as_of, LaterItems::kKeep, age);
  else
    age();
}

int WriteCsv(const AgingOptions& o, const std::string& dir) {
  return WriteFromFolder(o.output, [&o](Context& ctx, TextOutput& out) {
    const AgingRequest request = RequestOf(o, ctx);
    std::vector<std::string> row = {"CUSNO", "NAME"};
    for (const std::string& heading : AgingHeadings(request)) row.push_back(heading);
    out.Write(CsvRecord(row));
    Progress progress("aging", "items");
    AsOf(ctx, o, [&] {
      AgeReceivables(
          ctx, request,
          [&](const AgingLine& line) {
            row = {PlainText(line.cusno.view()), PlainText(line.name.view())};
            for (int64_t cents : line.cents) row.push_back(Cents(cents).text());
            out.Write(CsvRecord(row));
          },
          [&](int64_t read, int64_t total) { progress.Update(read, total); });
    });
  }, dir);
}

int PrintAging(const AgingOptions& o, const std::string& dir) {
  return RunPrintout(o.output, "aging", [&o](Context& ctx) {
    AsOf(ctx, o, [&] { PrintAging(ctx, RequestOf(o, ctx)); });
    return true;
  }, dir);
}

}  // namespace

CommandRun DeclareAging(CLI::App& command) {
  auto o = std::make_shared<AgingOptions>();
  AddDateOption(command, "--as-of", &o->as_of, "count ages up to DATE (default today)");
  command.add_option("--buckets", o->buckets, "the age limits in days (default 30,60,90)")
      ->delimiter(',')
      ->type_name("D1,D2,D3")
      ->expected(1, 3);
  command.add_flag("--csv", o->csv, "write the figures as CSV with a header row");
  AddPrintoutOptions(command, &o->output,
                     "write to FILE (- for standard output); without it the printout goes to "
                     "the printer and the CSV to standard output",
                     "print the printout as pages of paper in the PDF file FILE");
  command.parse_complete_callback([&command, o] {
    CheckBuckets(o->buckets);
    if (o->csv && command.count("--pdf") > 0)
      throw CLI::ValidationError("--pdf", "a PDF is made of the printout, not of --csv");
  });
  return [o] {
    // A date of its own takes the runs since back in the files for a
    // while: in a copy of them, so that it is a read like any other.
    std::unique_ptr<FolderSnapshot> copy;
    if (o->as_of != 0 && !(copy = FolderSnapshot::Take())) return kExitFailed;
    const std::string dir = copy ? copy->dir() : ".";
    return o->csv ? WriteCsv(*o, dir) : PrintAging(*o, dir);
  };
}

}  // namespace tolva
