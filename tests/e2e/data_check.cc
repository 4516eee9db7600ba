/*
 * Seeds the data files for an end-to-end test, reads them back and judges what a run left in them.
 * Each seeding or reading call builds its own Store from the directory and lets it go on return,
 * so nothing stays open between calls. Reading turns the files into plain Records values, and the
 * comparisons work on those alone. Differences come back as AssertionResult text, while trouble in
 * opening or adding is reported as a test failure on the spot.
 */
#include "tests/e2e/data_check.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "base/money.h"

namespace tolva::e2e {
namespace {

constexpr FileId kFiles[] = {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY, FileId::CON};

// `buffer` must be the store's own record for the file `id`: Next() refills it in place, and each
// pass copies it into `out` with the record number. The loop ends at the first nonzero error code.
template <typename R>
void ReadAll(Store& s, FileId id, const R& buffer, std::vector<std::pair<int32_t, R>>* out) {
  RecordFile& f = s.files.file(id);
  f.SetRecordOrder();
  for (f.Next(); s.files.ErrorCode() == 0; f.Next()) out->emplace_back(f.Pointer(), buffer);
}

// Pairs are compared by position, record number included, so equal contents under another number
// count as a difference. With three records wanted and only the first two found, it stops at #2
// and prints "found nothing".
template <typename R>
std::string FirstDifference(const char* name, const std::vector<std::pair<int32_t, R>>& want,
                            const std::vector<std::pair<int32_t, R>>& got,
                            std::string (*describe)(const R&)) {
  if (want == got) return "";
  std::ostringstream out;
  out << name << ": " << want.size() << " records expected, " << got.size() << " found";
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    if (i < want.size() && i < got.size() && want[i] == got[i]) continue;
    out << "; first difference at #" << i << ": expected ";
    if (i < want.size()) {
      out << want[i].first << " " << (describe ? describe(want[i].second) : "(record)");
    } else {
      out << "nothing";
    }
    out << ", found ";
    if (i < got.size()) {
      out << got[i].first << " " << (describe ? describe(got[i].second) : "(record)");
    } else {
      out << "nothing";
    }
    break;
  }
  return out.str() + "\n";
}

}  // namespace

bool OpenExisting(Store& s) {
  bool ok = true;
  // A failure does not end the loop, so one run names every file that does not open.
  for (FileId id : kFiles) {
    s.files.file(id).Open();
    if (s.files.ErrorCode() != 0) {
      ADD_FAILURE() << s.files.file(id).name() << " does not open: " << s.files.ErrorCode()
                    << " " << s.files.ErrorText();
      ok = false;
    }
  }
  return ok;
}

void FailFatal(const testing_records::Fatal& f) {
  ADD_FAILURE() << "the record layer stopped: " << f.info.message << ": " << f.info.code << " "
                << f.info.text << " (" << f.info.os_text << ") in " << f.info.file;
}

// The files are opened before the unit begins. If `fill` throws, CommitUnit() is not reached.
void Seed(const std::string& dir, const std::function<void(Store&)>& fill) {
  Store s(dir);
  s.OpenAll();
  s.files.BeginUnit();
  fill(s);
  s.files.CommitUnit();
}

void AddCustomer(Store& s, std::string_view cusno, std::string_view name) {
  // Starts from a fresh record, so that fields not set below cannot carry over from the customer
  // added before.
  s.CUS = CusRecord{};
  s.CUS.CUSNO = cusno;
  s.CUS.NAME = name;
  s.CUS.ADDR1 = "1 MAIN STREET";
  s.CUS.ADDR2 = "SPRINGFIELD";
  s.CUS.LABELS = "Y";
  s.CUS.INTEREST = "N";
  s.files.CUS().Add();
  EXPECT_EQ(s.files.ErrorCode(), 0) << "customer " << cusno;
}

void AddDescription(Store& s, std::string_view text) {
  s.DES.DSCRPT = text;
  s.files.DES().Add();
  EXPECT_EQ(s.files.ErrorCode(), 0) << "description " << text;
}

void AddCharge(Store& s, const RecRecord& r) {
  s.REC = r;
  s.files.REC().Add();
  EXPECT_EQ(s.files.ErrorCode(), 0) << Describe(r);
}

void AddPayment(Store& s, const PayRecord& p) {
  s.PAY = p;
  s.files.PAY().Add();
  EXPECT_EQ(s.files.ErrorCode(), 0) << Describe(p);
}

Records ReadRecords(const std::string& dir) {
  Records out;
  // A fatal stop leaves the block, which closes the store, and the lists filled up to then are
  // still returned.
  try {
    Store s(dir);
    if (!OpenExisting(s)) return out;
    ReadAll(s, FileId::REC, s.REC, &out.rec);
    ReadAll(s, FileId::DES, s.DES, &out.des);
    ReadAll(s, FileId::CUS, s.CUS, &out.cus);
    ReadAll(s, FileId::PAY, s.PAY, &out.pay);
    ReadAll(s, FileId::CON, s.CON, &out.con);
  } catch (const testing_records::Fatal& f) {
    FailFatal(f);
  }
  return out;
}

Records WithAddedCharges(const Records& before, const Records& got,
                         const std::vector<RecRecord>& added) {
  Records want = before;
  const size_t seeded = before.rec.size();
  for (size_t i = 0; i < added.size(); ++i) {
    // New charges are expected after the seeded ones. With 3 seeded, 2 added and 4 found, the
    // first takes the number at index 3 and the second gets 0; the lengths then differ, so
    // SameRecords still fails.
    const int32_t recno = seeded + i < got.rec.size() ? got.rec[seeded + i].first : 0;
    want.rec.emplace_back(recno, added[i]);
  }
  return want;
}

::testing::AssertionResult SameRecords(const Records& expected, const Records& actual) {
  std::string diff =
      FirstDifference<RecRecord>("RECVABLE.DAT", expected.rec, actual.rec, &Describe) +
      FirstDifference<DesRecord>("DESCRPTS.DAT", expected.des, actual.des, nullptr) +
      FirstDifference<CusRecord>("CUSTMERS.DAT", expected.cus, actual.cus, nullptr) +
      FirstDifference<PayRecord>("PAYMNTS.DAT", expected.pay, actual.pay, &Describe) +
      FirstDifference<ConRecord>("CONAME.DAT", expected.con, actual.con, nullptr);
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff;
}

std::string Describe(const RecRecord& r) {
  char amount[40];
  // Seventeen significant digits tell any two different doubles apart, so amounts that compare
  // unequal also print differently.
  std::snprintf(amount, sizeof amount, "%.17g", r.AMOUNT);
  return "REC{" + std::to_string(r.DATE) + " '" + r.ACCT.str() + "' '" + r.CUSNO.str() + "' '" +
         r.REF.str() + "' '" + r.DESC.str() + "' " + amount + "}";
}

std::string Describe(const PayRecord& p) {
  char amount[40];
  std::snprintf(amount, sizeof amount, "%.17g", p.PMTAMT);
  return "PAY{" + std::to_string(p.DATE) + " '" + p.PMTACCT.str() + "' '" + p.CUSNO.str() +
         "' '" + p.DESC.str() + "' " + amount + "}";
}

std::map<std::string, int64_t> Balances(const Records& records) {
  std::map<std::string, int64_t> out;
  // Each amount is rounded to cents before it is summed, so floating-point error does not build up
  // over many charges.
  for (const auto& [recno, r] : records.rec) out[r.CUSNO.str()] += Cents::Round(r.AMOUNT).count();
  return out;
}

::testing::AssertionResult PostingConserves(const Records& before, const Records& after) {
  std::ostringstream err;
  std::vector<std::pair<int32_t, PayRecord>> waiting;
  std::map<std::string, int64_t> posted;
  for (const auto& e : before.pay) {
    const int64_t cents = Cents::Round(e.second.PMTAMT).count();
    // The limit is tested on rounded cents: 0.99 gives 99 and waits, 1.00 gives 100 and is posted.
    // Negative payments wait too.
    if (cents < 100) {
      waiting.push_back(e);
    } else {
      posted[e.second.CUSNO.str()] += cents;
    }
  }
  // Order and record numbers count here, so a waiting payment must keep its number.
  if (after.pay != waiting) {
    err << "PAYMNTS.DAT holds " << after.pay.size() << " entries, " << waiting.size()
        << " of them below 1 were there before\n";
  }
  std::map<std::string, int64_t> was = Balances(before);
  std::map<std::string, int64_t> now = Balances(after);
  std::set<std::string> customers;
  // Takes customers from all three maps, so one found in a single map is checked too. A missing
  // entry reads as 0: a customer without charges who paid 2.00 must end at -200 cents.
  for (const auto& m : {was, now, posted}) {
    for (const auto& [cusno, sum] : m) customers.insert(cusno);
  }
  for (const std::string& c : customers) {
    const int64_t want = was[c] - posted[c];
    if (now[c] != want) {
      err << "customer '" << c << "': balance " << now[c] << " cents after posting, " << was[c]
          << " before minus " << posted[c] << " posted is " << want << "\n";
    }
  }
  if (after.des != before.des || after.cus != before.cus || after.con != before.con) {
    err << "posting changed DESCRPTS.DAT, CUSTMERS.DAT or CONAME.DAT\n";
  }
  if (err.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << err.str();
}

}  // namespace tolva::e2e
