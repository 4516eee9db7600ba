/*
 * Fills a directory with customers, open items and payments drawn from one seeded random stream,
 * plus fixed descriptions and letterheads. Generate checks the directory, then runs the writers
 * one after another inside a single unit; each sets a buffer in Files and adds it to the store.
 * Customers come first, because the returned list supplies the names and numbers that items and
 * payments carry. Those three writers share the generator, so adding, dropping or reordering a
 * draw changes what is drawn after it.
 */
#include "tools/datagen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/day_number.h"
#include "tools/datagen_files.h"
#include "tools/datagen_words.h"

namespace tolva::datagen {
namespace {

// splitmix64: small, fast and the same everywhere (the standard
// distributions are not).
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  int64_t Below(int64_t n) { return static_cast<int64_t>(Next() % static_cast<uint64_t>(n)); }
  template <size_t N>
  const char* Pick(const char* const (&words)[N]) {
    return words[Below(N)];
  }

 private:
  uint64_t s_;
};

// Expects day numbers from 4 up; below that the remainder can turn negative and a weekend slip
// through. Day 6 gives k = 2 and day 7 gives 3, both rejected, while day 8 gives 4, a Monday.
bool IsWorkingDay(int32_t day) {
  const int k = (day - 4) % 7;  // 0: a Thursday, like 1 January 1801
  return k != 2 && k != 3;      // not Saturday or Sunday
}

std::vector<int32_t> WorkingDays(int32_t first, int32_t last) {
  std::vector<int32_t> days;
  for (int32_t d = first; d <= last; ++d)
    if (IsWorkingDay(d)) days.push_back(d);
  return days;
}

std::string Format(const char* fmt, long long a) {
  char b[32];
  std::snprintf(b, sizeof b, fmt, a);
  return b;
}

struct Customer {
  std::string number;
  std::string name;
};

// Unique names: a surname and a trade, and where that is taken, the
// customer's index after it.
std::vector<Customer> WriteCustomers(Files& f, Rng& rng, int64_t count) {
  std::vector<Customer> all;
  all.reserve(count);
  std::unordered_set<std::string> taken;
  for (int64_t i = 0; i < count; ++i) {
    std::string name = std::string(rng.Pick(kSurnames)) + " " + rng.Pick(kTrades);
    if (!taken.insert(name).second) {
      const std::string suffix = " " + std::to_string(i);
      // The cut makes room for the whole index within 25 characters: index 1234 leaves 20 for the
      // words. The words hold no digits and each index occurs once, so the new name cannot clash
      // with another.
      name = name.substr(0, 25 - suffix.size()) + suffix;
      taken.insert(name);
    }
    CusRecord& c = f.CUS;
    // Clears what the previous customer left in the shared buffer, so a field not set below starts
    // from its default.
    c = CusRecord{};
    c.NAME = name;
    c.CUSNO = CustomerNumber(i, count);
    c.ADDR1 = std::to_string(100 + rng.Below(9900)) + " " + rng.Pick(kStreets);
    const City& city = kCities[rng.Below(std::size(kCities))];
    c.ADDR2 = std::string(city.name) + ", " + city.state + " " +
              Format("%05lld", city.zip + rng.Below(90));
    // Ten digits, the last seven from 2000000 to 9999999: area 217 gives 2172000000 to 2179999999.
    c.PHONE = static_cast<int64_t>(city.area) * 10000000 + 2000000 + rng.Below(8000000);
    c.CONTACTS = std::string(rng.Pick(kFirstNames)) + " " + rng.Pick(kSurnames);
    c.LABELS = rng.Below(10) == 0 ? "N" : "Y";
    c.INTEREST = "N";
    f.store.CUS().Add();
    all.push_back({c.CUSNO.str(), name});
  }
  return all;
}

void WriteDescriptions(Files& f, Counts* counts) {
  std::vector<std::string> all(std::begin(kChargeDescriptions), std::end(kChargeDescriptions));
  all.insert(all.end(), std::begin(kCreditDescriptions), std::end(kCreditDescriptions));
  all.insert(all.end(), std::begin(kPaymentDescriptions), std::end(kPaymentDescriptions));
  for (const std::string& d : all) {
    f.DES.DSCRPT = d;
    f.store.DES().Add();
    ++counts->descriptions;
  }
}

void WriteFormats(Files& f, Counts* counts) {
  int n = 0;
  for (const Letterhead& fm : kLetterheads) {
    ConRecord& c = f.CON;
    c = ConRecord{};
    c.CONO = Format("%02lld", ++n);
    c.FORMDSC = fm.title;
    c.NAME = fm.company;
    c.ADDR1 = fm.addr1;
    c.ADDR2 = fm.addr2;
    c.PHON = fm.phone;
    c.TOPCOMNT = fm.top;
    c.BOTCOMNT = fm.bottom;
    f.store.CON().Add();
    ++counts->formats;
  }
}

// Spreads `total` over the days as evenly as whole numbers allow.
int64_t ShareOfDay(int64_t total, size_t day, size_t days) {
  // Subtracting two rounded-down running totals makes the shares add up to exactly the total. Ten
  // over four days gives 2, 3, 2, 3; with fewer records than days, some days get 0.
  return total * static_cast<int64_t>(day + 1) / static_cast<int64_t>(days) -
         total * static_cast<int64_t>(day) / static_cast<int64_t>(days);
}

void WriteItems(Files& f, Rng& rng, const std::vector<Customer>& cus, int64_t total,
                Counts* counts) {
  const std::vector<int32_t> days = WorkingDays(FirstItemDay(), LastItemDay());
  int64_t invoice = 10000001, memo = 100001;
  for (size_t d = 0; d < days.size(); ++d) {
    for (int64_t left = ShareOfDay(total, d, days.size()); left > 0;) {
      const Customer& c = cus[rng.Below(static_cast<int64_t>(cus.size()))];
      // A run of one to five items for one customer, cut to what the day still needs: with 7 left,
      // draws of 5 and 4 give runs of 5 and 2.
      const int64_t n = std::min<int64_t>(left, 1 + rng.Below(5));
      for (int64_t k = 0; k < n; ++k) {
        RecRecord& r = f.REC;
        r.DATE = days[d];
        r.ACCT = c.name;
        r.CUSNO = c.number;
        if (rng.Below(30) == 0) {
          r.REF = Format("CM%06lld", memo++);
          r.DESC = rng.Pick(kCreditDescriptions);
          // Drawn in whole cents, then divided: credits run from -5.00 to -149.99, the charges
          // below from 10.00 to 499.99.
          r.AMOUNT = -static_cast<double>(500 + rng.Below(14500)) / 100;
          ++counts->credits;
        } else {
          r.REF = Format("%08lld", invoice++);
          r.DESC = rng.Pick(kChargeDescriptions);
          r.AMOUNT = static_cast<double>(1000 + rng.Below(49000)) / 100;
        }
        f.store.REC().Add();
        ++counts->items;
      }
      left -= n;
    }
  }
}

// Payments are not matched to items: the customer and the amount, 25.00 to 999.99, are drawn
// independently.
void WritePayments(Files& f, Rng& rng, const std::vector<Customer>& cus, int64_t total,
                   Counts* counts) {
  const std::vector<int32_t> days = WorkingDays(FirstPaymentDay(), LastItemDay());
  for (size_t d = 0; d < days.size(); ++d) {
    for (int64_t k = ShareOfDay(total, d, days.size()); k > 0; --k) {
      const Customer& c = cus[rng.Below(static_cast<int64_t>(cus.size()))];
      PayRecord& p = f.PAY;
      p.DATE = days[d];
      p.PMTACCT = c.name;
      p.CUSNO = c.number;
      p.DESC = rng.Pick(kPaymentDescriptions);
      p.PMTAMT = static_cast<double>(2500 + rng.Below(97500)) / 100;
      f.store.PAY().Add();
      ++counts->payments;
    }
  }
}

}  // namespace

int32_t FirstItemDay() { return DayNumber(2021, 1, 1); }
int32_t LastItemDay() { return DayNumber(2024, 12, 31); }
int32_t FirstPaymentDay() { return DayNumber(2024, 11, 20); }
int32_t Today() { return DayNumber(2025, 1, 6); }

// One customer per 50 items, rounded to the nearest: 74 items give 1, 75 give 2. The upper limit
// keeps CustomerNumber within five digits.
int64_t CustomerCount(int64_t items) {
  return std::clamp<int64_t>((items + 25) / 50, 1, 99899);
}

// The step shrinks from 4 to 1 as the count grows, so the last number still fits: 100 customers
// get 100, 104, 108 and so on, 99899 customers get 100 to 99998. Pass the same count for a whole
// set, since it decides the step.
std::string CustomerNumber(int64_t index, int64_t count) {
  const int64_t step = std::clamp<int64_t>(99899 / std::max<int64_t>(count, 1), 1, 4);
  return Format("%05lld", 100 + index * step);
}

bool Generate(const Options& o, Counts* counts, std::string* error) {
  *counts = Counts{};
  std::error_code ec;
  std::filesystem::create_directories(o.dir, ec);
  if (ec) {
    *error = "cannot make " + o.dir + ": " + ec.message();
    return false;
  }
  Files f(o.dir);
  for (FileId id : kFileIds) {
    if (f.store.file(id).Records() != 0) {
      *error = o.dir + " already holds records (" + f.store.file(id).name() + ")";
      return false;
    }
  }
  Rng rng(o.seed);
  const int64_t items = std::max<int64_t>(o.items, 1);
  f.store.BeginUnit();
  const std::vector<Customer> cus = WriteCustomers(f, rng, CustomerCount(items));
  counts->customers = static_cast<int64_t>(cus.size());
  WriteDescriptions(f, counts);
  WriteFormats(f, counts);
  WriteItems(f, rng, cus, items, counts);
  WritePayments(f, rng, cus, std::max<int64_t>(items / 10, 1), counts);
  f.store.CommitUnit();
  return true;
}

}  // namespace tolva::datagen
