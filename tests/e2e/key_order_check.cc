/*
 * Compares each index listed in kKeys with a plain walk of its file in record order. KeysAgree
 * opens one Store and hands it to CheckKey for each entry; CheckKey counts the records first,
 * because that count bounds the two WalkKey passes. The walks share the Store's current record, so
 * they run one after another and each sets its own order before moving. Differences are gathered
 * as text, so one run can report several keys.
 */
#include "tests/e2e/key_order_check.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/data_check.h"

namespace tolva::e2e {
namespace {

// Key values as strings that sort as the key does: numbers as 16 hex digits
// with the sign bit flipped, text as its bytes.
std::string Num(int64_t v) {
  char buf[20];
  // Unsigned hex alone would put negatives last. With the sign bit flipped, -1 starts with 7 and 0
  // with 8, and the fixed width makes string order equal number order.
  std::snprintf(buf, sizeof buf, "%016llx",
                static_cast<unsigned long long>(v) ^ (1ULL << 63));
  return buf;
}

struct KeySpec {
  KeyId key;
  FileId file;
  bool unique;
  const char* name;
  // Reads the fields of the current record, so it is called right after a move.
  std::string (*value)(const Store&);
};

const KeySpec kKeys[] = {
    {KeyId::REC_TRANDATNDX, FileId::REC, false, "REC:TRANDATNDX",
     [](const Store& s) { return Num(s.REC.DATE) + s.REC.CUSNO.str(); }},
    {KeyId::REC_TRANACTNDX, FileId::REC, false, "REC:TRANACTNDX",
     [](const Store& s) { return s.REC.CUSNO.str() + Num(s.REC.DATE); }},
    {KeyId::DES_DESCNDX, FileId::DES, true, "DES:DESCNDX",
     [](const Store& s) { return s.DES.DSCRPT.str(); }},
    {KeyId::CUS_CUSNAMNDX, FileId::CUS, true, "CUS:CUSNAMNDX",
     [](const Store& s) { return s.CUS.CUSNO.str(); }},
    {KeyId::CUS_NAMNDX, FileId::CUS, true, "CUS:NAMNDX",
     [](const Store& s) { return s.CUS.NAME.str(); }},
    {KeyId::PAY_PYACCTNDX, FileId::PAY, false, "PAY:PYACCTNDX",
     [](const Store& s) { return s.PAY.CUSNO.str() + Num(s.PAY.DATE); }},
    {KeyId::CON_CONAM, FileId::CON, true, "CON:CONAM",
     [](const Store& s) { return s.CON.CONO.str(); }},
};

using Walk = std::vector<std::pair<int32_t, std::string>>;

Walk WalkKey(Store& s, const KeySpec& k, bool forward, size_t limit) {
  Walk out;
  RecordFile& f = s.files.file(k.file);
  f.SetOrder(k.key);
  for (;;) {
    forward ? f.Next() : f.Previous();
    // The limit ends a walk over a key that loops. With 3 records the limit is 4 and the walk
    // stops at 5 entries, still too many to match.
    if (s.files.ErrorCode() != 0 || out.size() > limit) break;
    out.emplace_back(f.Pointer(), k.value(s));
  }
  return out;
}

std::string CheckKey(Store& s, const KeySpec& k) {
  RecordFile& f = s.files.file(k.file);
  // A multiset, so that a record met twice in a key does not pass as met once.
  std::multiset<int32_t> in_record_order;
  f.SetRecordOrder();
  for (f.Next(); s.files.ErrorCode() == 0; f.Next()) in_record_order.insert(f.Pointer());
  const size_t n = in_record_order.size();
  std::ostringstream err;
  Walk fwd = WalkKey(s, k, true, n + 1);
  Walk back = WalkKey(s, k, false, n + 1);
  int32_t count = f.Records();
  if (count < 0 || static_cast<size_t>(count) != n) {
    err << k.name << ": Records gives " << count << ", record order has " << n << "\n";
  }
  std::multiset<int32_t> in_key_order;
  for (const auto& e : fwd) in_key_order.insert(e.first);
  if (in_key_order != in_record_order) {
    err << k.name << ": " << fwd.size() << " records in key order, " << n
        << " in record order, or not the same ones\n";
  }
  for (size_t i = 1; i < fwd.size(); ++i) {
    // Equal neighbours fail a unique key but pass the others; a smaller value after a larger one
    // fails both.
    bool bad = k.unique ? !(fwd[i - 1].second < fwd[i].second) : fwd[i].second < fwd[i - 1].second;
    if (bad) {
      err << k.name << ": record " << fwd[i].first << " follows record " << fwd[i - 1].first
          << " out of order\n";
      // One misplaced record can upset many pairs after it, so only the first is reported.
      break;
    }
  }
  // Record numbers are compared as well as values, so records with equal keys must also come back
  // in mirrored order.
  std::reverse(back.begin(), back.end());
  if (back != fwd) err << k.name << ": the backward walk is not the reverse of the forward walk\n";
  return err.str();
}

}  // namespace

::testing::AssertionResult KeysAgree(const std::string& dir) {
  std::string errors;
  try {
    Store s(dir);
    if (!OpenExisting(s)) return ::testing::AssertionFailure() << "the files do not open";
    for (const KeySpec& k : kKeys) errors += CheckKey(s, k);
  } catch (const testing_records::Fatal& f) {
    FailFatal(f);
    return ::testing::AssertionFailure() << "the record layer stopped";
  }
  if (errors.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << errors;
}

}  // namespace tolva::e2e
