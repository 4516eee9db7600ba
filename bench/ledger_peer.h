// The peer tool of the comparison: a command-line ledger program (Debian's
// "ledger" package), given the generated data as a journal, asked for the
// balances of the customers' receivable accounts.
#pragma once

#include <string>

#include "bench/tolva_bench_spawn.h"

namespace tolva::bench {

// Whether `ledger` can be run here.
bool LedgerAvailable();

// `ledger -f JOURNAL bal ^Assets:Receivable`, its output counted in lines.
ChildRun LedgerBalance(const std::string& journal);

// `ledger -f JOURNAL --flat bal ^Assets:Receivable`: the same balances as a
// flat list, without drawing the tree of accounts.
ChildRun LedgerFlatBalance(const std::string& journal);

}  // namespace tolva::bench
