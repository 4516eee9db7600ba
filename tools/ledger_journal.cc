// The generated files as a ledger journal, for the peer comparison of the
// benchmark. Open items go in record order (the order they were entered),
// then the payment entries.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "base/day_number.h"
#include "tools/datagen.h"
#include "tools/datagen_files.h"

namespace tolva::datagen {
namespace {

// Lets unique_ptr close the file on every return path; it does not call the deleter for a null
// pointer, so a failed open needs no special case.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string Date(int32_t day) {
  const CivilDate d = CivilFromDay(day);
  char b[16];
  std::snprintf(b, sizeof b, "%04d/%02d/%02d", d.year, d.month, d.day);
  return b;
}

// "$1234.50" or "$-12.00": whole cents, as the amounts were entered.
std::string Dollars(double amount) {
  // Rounding matters because 19.99 * 100 comes out just under 1999 in a double, and truncation
  // would lose a cent.
  const long long cents = std::llround(amount * 100);
  // The sign is printed separately, since -5 / 100 is 0 and would drop it: -0.05 becomes "$-0.05".
  const long long a = cents < 0 ? -cents : cents;
  char b[32];
  std::snprintf(b, sizeof b, "$%s%lld.%02lld", cents < 0 ? "-" : "", a / 100, a % 100);
  return b;
}

}  // namespace

// Returns the number of entries written, items and payments together, or -1 with the error set.
int64_t WriteLedgerJournal(const std::string& dir, const std::string& path, std::string* error) {
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "w"));
  if (!out) {
    *error = "cannot write " + path;
    return -1;
  }
  static char buffer[1 << 20];
  // Must come before any output to the stream. The buffer is static, so it outlives the stream and
  // stays off the stack.
  std::setvbuf(out.get(), buffer, _IOFBF, sizeof buffer);
  Files f(dir);
  int64_t written = 0;
  RecordFile& rec = f.store.REC();
  rec.SetRecordOrder();
  for (rec.Next(); f.store.ErrorCode() == 0; rec.Next()) {
    const RecRecord& r = f.REC;
    // The precision limits each field to its trimmed length, leaving out the padding. Income:Sales
    // carries no amount, so the ledger program balances it against the receivable.
    std::fprintf(out.get(), "%s (%.*s) %.*s\n    ; %.*s\n    Assets:Receivable:%.*s    %s\n"
                 "    Income:Sales\n\n",
                 Date(r.DATE).c_str(), static_cast<int>(r.REF.trimmed().size()),
                 r.REF.data(), static_cast<int>(r.ACCT.trimmed().size()), r.ACCT.data(),
                 static_cast<int>(r.DESC.trimmed().size()), r.DESC.data(),
                 static_cast<int>(r.CUSNO.trimmed().size()), r.CUSNO.data(),
                 Dollars(r.AMOUNT).c_str());
    ++written;
  }
  RecordFile& pay = f.store.PAY();
  pay.SetRecordOrder();
  for (pay.Next(); f.store.ErrorCode() == 0; pay.Next()) {
    const PayRecord& p = f.PAY;
    // Here the receivable is the posting without an amount, so the payment reduces it.
    std::fprintf(out.get(), "%s %.*s\n    ; %.*s\n    Assets:Bank    %s\n"
                 "    Assets:Receivable:%.*s\n\n",
                 Date(p.DATE).c_str(), static_cast<int>(p.PMTACCT.trimmed().size()),
                 p.PMTACCT.data(), static_cast<int>(p.DESC.trimmed().size()), p.DESC.data(),
                 Dollars(p.PMTAMT).c_str(), static_cast<int>(p.CUSNO.trimmed().size()),
                 p.CUSNO.data());
    ++written;
  }
  // Flushing here brings out a late write error, such as a full disk, while it can still be
  // reported; the closer ignores the result of fclose.
  if (std::fflush(out.get()) != 0 || std::ferror(out.get())) {
    *error = "cannot write " + path;
    return -1;
  }
  return written;
}

}  // namespace tolva::datagen
