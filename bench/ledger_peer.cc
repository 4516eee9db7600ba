#include "bench/ledger_peer.h"

#include <algorithm>

namespace tolva::bench {

bool LedgerAvailable() { return Spawn({"ledger", "--version"}, false).ok; }

ChildRun LedgerBalance(const std::string& journal) {
  ChildRun run = Spawn({"ledger", "-f", journal, "bal", "^Assets:Receivable"});
  run.values["lines"] =
      static_cast<double>(std::count(run.output.begin(), run.output.end(), '\n'));
  run.output.clear();
  return run;
}

}  // namespace tolva::bench
