/*
 * Runs the ledger command on a journal and keeps the line count of its output.
 */
#include "bench/ledger_peer.h"

#include <algorithm>

namespace tolva::bench {

bool LedgerAvailable() { return Spawn({"ledger", "--version"}, false).ok; }

namespace {

// Counts newlines, so a last line without one is left out; the text is dropped after the count.
ChildRun Counted(ChildRun run) {
  run.values["lines"] =
      static_cast<double>(std::count(run.output.begin(), run.output.end(), '\n'));
  run.output.clear();
  return run;
}

}  // namespace

ChildRun LedgerBalance(const std::string& journal) {
  return Counted(Spawn({"ledger", "-f", journal, "bal", "^Assets:Receivable"}));
}

ChildRun LedgerFlatBalance(const std::string& journal) {
  return Counted(Spawn({"ledger", "-f", journal, "--flat", "bal", "^Assets:Receivable"}));
}

}  // namespace tolva::bench
