// Random adds, rewrites, deletes, reads, skips and positionings, checked
// step by step against a plain model: the records in a map, each order a
// sorted list of (key value, record number), the position a point in it.
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <utility>

#include "data/record_test_support.h"

namespace tolva {
namespace {

using testing_records::Engine;
using testing_records::RecordEngineTest;
using testing_records::RecordFileTest;

// Field-by-field order as one byte string: numbers as fixed-width digits
// (offset so that negatives sort first), texts as their blank-padded bytes.
std::string Enc(int64_t v) {
  char b[24];
  // Flipping the top bit maps the signed range onto the unsigned one in order: -1 becomes 2^63 - 1
  // and 0 becomes 2^63, so -1 sorts first. An unsigned 64-bit number has at most 20 digits, so the
  // width is the same for each value and comparing text compares numbers.
  std::snprintf(b, sizeof b, "%020llu",
                static_cast<unsigned long long>(v) ^ (1ULL << 63));
  return b;
}

// Describes one file to the model. The three vectors run in parallel: entry k of each belongs to
// the same key.
template <class R>
struct Spec {
  std::vector<KeyId> keys;
  std::vector<std::function<std::string(const R&)>> key_of;  // per key
  std::vector<bool> unique;
  std::function<void(R&, std::mt19937&)> randomize;
};

// The expected behaviour in its simplest form. Entries are sorted afresh from the map whenever
// they are needed, so a write has no list to keep up to date.
template <class R>
class Model {
 public:
  explicit Model(const Spec<R>& spec) : spec_(spec) {}

  // kUnpositioned and kBeforeFirst both read the first record next, but backwards they part:
  // unpositioned reads the last record, before-first fails.
  enum class Pos { kUnpositioned, kBeforeFirst, kAfterLast, kAt };
  using Entry = std::pair<std::string, int64_t>;

  std::map<int32_t, R> records;
  int order = 0;  // 0 record order, 1 + key index
  Pos pos = Pos::kUnpositioned;
  // Counts only while pos is kAt. It need not belong to a record: after a delete, or after
  // positioning by key, it marks a place between entries while current is 0.
  Entry point;
  int32_t current = 0;
  bool eof = false, bof = false;

  // Record order gives each record the same empty key, so the number alone sorts the entries.
  std::string KeyOf(int o, const R& r) const { return o == 0 ? "" : spec_.key_of[o - 1](r); }
  std::vector<Entry> Sorted() const {
    std::vector<Entry> v;
    for (const auto& [n, r] : records) v.push_back({KeyOf(order, r), n});
    std::sort(v.begin(), v.end());
    return v;
  }
  // n must be in records. The key is taken under the selected order and from the stored record, so
  // after a rewrite the map has to be updated before this is called.
  void SetAt(int32_t n) {
    pos = Pos::kAt;
    point = {KeyOf(order, records.at(n)), n};
    current = n;
  }
  // An add passes 0, which no record has as its number; a rewrite passes its own number so that
  // its old values do not count against it.
  bool Taken(const R& r, int32_t except) const {
    for (size_t k = 0; k < spec_.keys.size(); ++k) {
      if (!spec_.unique[k]) continue;
      for (const auto& [n, other] : records)
        if (n != except && spec_.key_of[k](other) == spec_.key_of[k](r)) return true;
    }
    return false;
  }
  // Index of the first entry after the point, and of the first not before it.
  size_t Ahead(const std::vector<Entry>& v) const {
    switch (pos) {
      case Pos::kUnpositioned:
      case Pos::kBeforeFirst: return 0;
      case Pos::kAfterLast: return v.size();
      // Works for a deleted point as well: with entries 1 and 3 left and the point at 2, this
      // gives index 1, the entry 3. Behind() also gives 1 there, and the entry before that index
      // is 1.
      case Pos::kAt: return std::upper_bound(v.begin(), v.end(), point) - v.begin();
    }
    return 0;
  }
  size_t Behind(const std::vector<Entry>& v) const {
    switch (pos) {
      case Pos::kUnpositioned:
      case Pos::kAfterLast: return v.size();
      case Pos::kBeforeFirst: return 0;
      case Pos::kAt: return std::lower_bound(v.begin(), v.end(), point) - v.begin();
    }
    return 0;
  }

  // Each returns the error code the operation must give.
  int Read(int dir, R& buffer) {
    eof = bof = false;
    auto v = Sorted();
    size_t i = dir > 0 ? Ahead(v) : Behind(v);
    if (dir > 0 ? i >= v.size() : i == 0) {
      (dir > 0 ? eof : bof) = true;
      pos = dir > 0 ? Pos::kAfterLast : Pos::kBeforeFirst;
      current = 0;
      return kErrNotAvailable;
    }
    // Behind() counts the entries before the point, so the one to read backwards is at that count
    // minus one.
    size_t at = dir > 0 ? i : i - 1;
    buffer = records.at(static_cast<int32_t>(v[at].second));
    SetAt(static_cast<int32_t>(v[at].second));
    (dir > 0 ? eof : bof) = dir > 0 ? at + 1 == v.size() : at == 0;
    return 0;
  }
  void Skip(int n) {
    if (n == 0) return;
    eof = bof = false;
    auto v = Sorted();
    if (v.empty()) return;
    if (n > 0) {
      // With nothing ahead a current record stays current; without one, as after a read past the
      // end, the last record becomes current.
      size_t ahead = Ahead(v);
      if (ahead >= v.size()) {
        eof = true;
        if (!(pos == Pos::kAt && current != 0)) SetAt(static_cast<int32_t>(v.back().second));
        return;
      }
      // Stops at the last entry. With five entries and no position, 3 gives index 0 + 3 - 1 = 2,
      // and 9 gives 8, cut to 4.
      size_t t = std::min(ahead + n - 1, v.size() - 1);
      SetAt(static_cast<int32_t>(v[t].second));
      eof = t + 1 == v.size();
      return;
    }
    // Unpositioned counts as standing on the last entry: of five, -1 gives index 3. After the end
    // Behind() is 5, so -1 gives index 4, the last entry itself. The sum is signed because it may
    // fall below 0.
    long long t = pos == Pos::kUnpositioned ? static_cast<long long>(v.size()) - 1 + n
                                            : static_cast<long long>(Behind(v)) + n;
    if (t < 0) {
      // Past the start the position is given up: a read forwards then gives the first record, but
      // a read backwards gives the last.
      pos = Pos::kUnpositioned;
      current = 0;
      bof = true;
      return;
    }
    SetAt(static_cast<int32_t>(v[t].second));
    bof = t == 0;
  }
  void SetOrderPosition(int o, const R& buffer) {
    order = o;
    pos = Pos::kAt;
    // INT64_MIN is below each record number, so the point lies before all entries with an equal
    // key and the first of them is read next.
    point = {KeyOf(o, buffer), INT64_MIN};
    current = 0;
    bof = false;
    auto v = Sorted();
    eof = Ahead(v) >= v.size();
  }

 private:
  // Held by reference, so the spec must outlive the model.
  const Spec<R>& spec_;
};

// How the steps are drawn. The default mixes writes in everywhere; a
// browsing mix adds records first, then mostly reads and skips far, so that
// long runs of moves go over records already passed.
struct Mix {
  int adds_first = 0;
  int writes_per_10 = 10;  // of the write steps drawn, how many are kept
  int skip_span = 20;
};

template <class R>
void RunModel(RecordFile& file, DataStore& store, R& buffer, const Spec<R>& spec, int steps,
              unsigned seed, Mix mix = {}) {
  // The seed fixes the whole run of steps, so a failing step number can be reached again.
  std::mt19937 rng(seed);
  Model<R> m(spec);
  std::map<int32_t, R> saved;
  bool in_unit = false;
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  for (int step = 0; step < steps; ++step) {
    int op = step < mix.adds_first ? 0 : pick(100);
    // Operations below 34 are the writes. One that is not kept is drawn again from 34 to 99, among
    // the reads, moves and unit steps.
    if (step >= mix.adds_first && op < 34 && pick(10) >= mix.writes_per_10) op = 34 + pick(66);
    int want = 0;
    std::string what;
    if (op < 18) {
      what = "add";
      spec.randomize(buffer, rng);
      if (m.Taken(buffer, 0)) want = kErrDuplicateKey;
      R before = buffer;
      file.Add();
      if (want == 0) {
        // The file chooses the number, so the model takes it over, after checking that no record
        // it knows has it.
        ASSERT_GT(file.Pointer(), 0);
        ASSERT_EQ(m.records.count(file.Pointer()), 0u);
        m.records[file.Pointer()] = buffer;
        m.SetAt(file.Pointer());
      }
      ASSERT_TRUE(buffer == before);
    } else if (op < 26) {
      what = "put";
      spec.randomize(buffer, rng);
      // The second test matters after a rollback: the current number may belong to a record that
      // went back with the unit.
      if (m.current == 0 || !m.records.count(m.current)) {
        want = kErrNotAvailable;
      } else if (m.Taken(buffer, m.current)) {
        want = kErrDuplicateKey;
      } else {
        m.records[m.current] = buffer;
        m.SetAt(m.current);
      }
      file.Put();
    } else if (op < 34) {
      what = "delete";
      if (m.current == 0 || !m.records.count(m.current)) {
        want = kErrNotAvailable;
      } else {
        m.records.erase(m.current);
        // Only current is cleared. pos and point stay, so the next read goes on from the deleted
        // record's place.
        m.current = 0;
      }
      file.Delete();
    } else if (op < 52) {
      what = "next";
      want = m.Read(+1, buffer);
      R got = buffer;
      file.Next();
      ASSERT_TRUE(got == buffer) << "record read";
    } else if (op < 64) {
      what = "previous";
      want = m.Read(-1, buffer);
      R got = buffer;
      file.Previous();
      ASSERT_TRUE(got == buffer) << "record read";
    } else if (op < 78) {
      int n = pick(2 * mix.skip_span + 1) - mix.skip_span;
      what = "skip " + std::to_string(n);
      m.Skip(n);
      file.Skip(n);
    } else if (op < 84) {
      int o = pick(static_cast<int>(spec.keys.size()) + 1);
      what = "set order " + std::to_string(o);
      m.order = o;
      m.pos = Model<R>::Pos::kUnpositioned;
      m.current = 0;
      m.eof = m.bof = false;
      if (o == 0) file.SetRecordOrder(); else file.SetOrder(spec.keys[o - 1]);
    } else if (op < 91) {
      int o = 1 + pick(static_cast<int>(spec.keys.size()));
      what = "set order and position " + std::to_string(o);
      spec.randomize(buffer, rng);
      m.SetOrderPosition(o, buffer);
      file.SetOrderPosition(spec.keys[o - 1]);
    } else if (op < 96) {
      // Reaches from 0 to two past the record count, so some gets miss; about half the time an
      // existing number is drawn instead.
      int32_t n = pick(static_cast<int>(m.records.size()) + 3);
      if (!m.records.empty() && pick(2)) n = std::next(m.records.begin(), pick(static_cast<int>(m.records.size())))->first;
      what = "get " + std::to_string(n);
      if (m.records.count(n)) {
        buffer = m.records[n];
        m.SetAt(n);
      } else {
        want = kErrNotFound;
      }
      R got = buffer;
      file.Get(n);
      ASSERT_TRUE(got == buffer);
    } else if (!in_unit) {
      what = "begin unit";
      store.BeginUnit();
      saved = m.records;
      in_unit = true;
    } else {
      in_unit = false;
      if (pick(2)) {
        what = "commit";
        store.CommitUnit();
      } else {
        what = "rollback";
        store.RollbackUnit();
        // Only the records go back. Order, point and current number stay as they are, and the file
        // is held to the same below.
        m.records = saved;
      }
    }
    SCOPED_TRACE(::testing::Message() << "step " << step << ": " << what);
    ASSERT_EQ(store.ErrorCode(), want);
    ASSERT_EQ(file.Pointer(), m.current);
    ASSERT_EQ(file.Records(), static_cast<int32_t>(m.records.size()));
    // An empty file has both flags set whatever the last move was, so the model's own flags count
    // only when there are records.
    ASSERT_EQ(file.Eof(), m.records.empty() || m.eof);
    ASSERT_EQ(file.Bof(), m.records.empty() || m.bof);
  }
  // The steps may stop in the middle of a unit; this ends it.
  if (in_unit) store.CommitUnit();
}

// The open items by date and by account: keys with duplicates.
Spec<RecRecord> OpenItems(std::function<void(RecRecord&, std::mt19937&)> randomize) {
  // The encoded number and the blank-padded customer each have a fixed width, so comparing the
  // joined strings compares field by field.
  return {{KeyId::REC_TRANDATNDX, KeyId::REC_TRANACTNDX},
          {[](const RecRecord& r) { return Enc(r.DATE) + r.CUSNO.str(); },
           [](const RecRecord& r) { return r.CUSNO.str() + Enc(r.DATE); }},
          {false, false},
          std::move(randomize)};
}

TEST_P(RecordEngineTest, ModelOfDuplicateKeys) {
  Spec<RecRecord> spec = OpenItems([](RecRecord& r, std::mt19937& rng) {
    r = RecRecord{};
    // Dates from -1 to 4 and five customers make only 30 different keys, so duplicates are common.
    // The customers include a blank, a lower-case letter and a byte above 127 to try the sort
    // order.
    r.DATE = static_cast<int32_t>(rng() % 6) - 1;
    r.CUSNO = std::string(1, static_cast<char>("AB a\x90"[rng() % 5]));
    r.ACCT = std::to_string(rng() % 1000);
    r.AMOUNT = static_cast<double>(rng() % 10000) / 100;
  });
  for (unsigned seed : {1u, 2u, 3u}) {
    // The model starts without records, so each seed needs an empty store.
    TearDown();
    SetUp();
    RunModel(files().REC(), files(), s().REC, spec, 1500, seed);
  }
}

// Hundreds of records, long skips back and forth: more records passed than
// the file layer keeps at hand, in both directions and across the ends.
TEST_P(RecordEngineTest, ModelOfBrowsingFarAndWide) {
  Spec<RecRecord> spec = OpenItems([](RecRecord& r, std::mt19937& rng) {
    r = RecRecord{};
    r.DATE = static_cast<int32_t>(rng() % 400);
    r.CUSNO = std::string(1, static_cast<char>('A' + rng() % 20));
    r.AMOUNT = static_cast<double>(rng() % 10000) / 100;
  });
  for (unsigned seed : {4u, 5u}) {
    TearDown();
    SetUp();
    RunModel(files().REC(), files(), s().REC, spec, 4000, seed,
             {.adds_first = 300, .writes_per_10 = 1, .skip_span = 90});
  }
}

TEST_P(RecordEngineTest, ModelOfUniqueKeys) {
  Spec<CusRecord> spec{
      {KeyId::CUS_CUSNAMNDX, KeyId::CUS_NAMNDX},
      {[](const CusRecord& r) { return r.CUSNO.str(); },
       [](const CusRecord& r) { return r.NAME.str(); }},
      {true, true},
      [](CusRecord& r, std::mt19937& rng) {
        r = CusRecord{};
        // Twelve numbers and twelve names, one to three repeats of K, L, M or N, so at most twelve
        // records fit and many adds and rewrites are refused.
        r.CUSNO = "C" + std::to_string(rng() % 12);
        r.NAME = std::string(1 + rng() % 3, static_cast<char>('K' + rng() % 4));
        r.PHONE = rng() % 100;
      }};
  for (unsigned seed : {7u, 8u}) {
    TearDown();
    SetUp();
    RunModel(files().CUS(), files(), s().CUS, spec, 1500, seed);
  }
}

}  // namespace
}  // namespace tolva
