// Per-operation times of the record files at 10 thousand and 1 million open
// items in RECVABLE.DAT: the operations a table runs for every keystroke
// (records count, set order and position, read next and previous, skip by a
// page, the last page from the end) and a durable add and a get.
//
//   tolva_record_bench                  both sizes
//   tolva_record_bench --smoke          10 thousand only, briefly
//   (any Google Benchmark flag, e.g. --benchmark_filter=Skip)
//
// The files are generated in a fresh directory under $TMPDIR through the
// record layer, in one unit, and removed at the end (kept, and named, when
// TOLVA_BENCH_KEEP is set).
//
// With TOLVA_BENCH_DATABASE (a libpq connection string of an empty
// database) the records are the tables of that PostgreSQL database
// instead; one size per database (--benchmark_filter=/10000$).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/record_file.h"
#include "data/records.h"
#include "testing/files_context.h"
#include "testing/scratch_dir.h"

namespace tolva {
namespace {

struct Data {
  testing::ScratchDir scratch;
  std::string dir = scratch.path();
  RecRecord REC;
  DesRecord DES;
  CusRecord CUS;
  PayRecord PAY;
  ConRecord CON;
  std::unique_ptr<DataStore> store;
  int customers = 0;
  int32_t last_date = 0;

  explicit Data(int items) {
    Open();
    customers = std::max(1, items / 50);
    // Several years of charges, several per customer and day, some credits.
    std::mt19937 rng(42);
    const int32_t first_date = 69767;  // 1 January 1992
    store->BeginUnit();
    for (int i = 0; i < items; ++i) {
      REC = RecRecord{};
      int c = static_cast<int>(rng() % customers);
      REC.DATE = first_date + static_cast<int32_t>(static_cast<int64_t>(i) * 1500 / items);
      REC.CUSNO = CustomerNumber(c);
      REC.ACCT = "CUSTOMER NUMBER " + std::to_string(c);
      REC.REF = std::to_string(100000 + i);
      REC.DESC = (rng() % 10 == 0) ? "PAYMENT" : "MERCHANDISE";
      REC.AMOUNT = (rng() % 10 == 0 ? -1 : 1) * static_cast<double>(rng() % 100000) / 100;
      store->REC().Add();
      last_date = REC.DATE;
    }
    store->CommitUnit();
  }
  ~Data() {
    store.reset();
    if (std::getenv("TOLVA_BENCH_KEEP")) {
      scratch.Keep();
      std::fprintf(stderr, "files kept in %s\n", dir.c_str());
    }
  }
  void Open() {
    store = std::make_unique<DataStore>(dir, &REC, &DES, &CUS, &PAY, &CON,
                                        [](const FatalInfo& f) {
                                          std::fprintf(stderr, "%s: %s %s\n", f.message.c_str(),
                                                       f.text.c_str(), f.os_text.c_str());
                                          std::_Exit(255);
                                        });
    if (const char* db = std::getenv("TOLVA_BENCH_DATABASE")) store->UseDatabase(db);
    testing::OpenOrCreateFiles(*store);
  }
  static std::string CustomerNumber(int c) {
    char b[16];
    std::snprintf(b, sizeof b, "%05d", c);
    return b;
  }
  RecordFile& rec() { return store->REC(); }
};

Data& DataOf(int items) {
  static std::map<int, std::unique_ptr<Data>> all;
  auto& d = all[items];
  if (!d) d = std::make_unique<Data>(items);
  return *d;
}

void RecordsCount(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(d.rec().Records());
}

// A locator search: a random customer number, positioned in account order.
void SetOrderPosition(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  std::mt19937 rng(1);
  for (auto _ : state) {
    d.REC = RecRecord{};
    d.REC.CUSNO = Data::CustomerNumber(static_cast<int>(rng() % d.customers));
    d.rec().SetOrderPosition(KeyId::REC_TRANACTNDX);
  }
}

// A pass in key order, started again at the end.
template <bool kForward>
void Read(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  KeyId key = kForward ? KeyId::REC_TRANDATNDX : KeyId::REC_TRANACTNDX;
  d.rec().SetOrder(key);
  for (auto _ : state) {
    if (kForward) d.rec().Next(); else d.rec().Previous();
    if (kForward ? d.rec().Eof() : d.rec().Bof()) d.rec().SetOrder(key);
  }
}

// Skip by a page, in both directions alternately, from a random place, as
// a page fill does (each skip turns the direction, so it seeks again).
void Skip18(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  std::mt19937 rng(2);
  d.REC = RecRecord{};
  d.REC.DATE = d.last_date / 2 + static_cast<int32_t>(rng() % 1000);
  d.rec().SetOrderPosition(KeyId::REC_TRANDATNDX);
  d.rec().Next();
  int dir = 1;
  for (auto _ : state) {
    d.rec().Skip(18 * dir);
    dir = -dir;
  }
}

// Ctrl-PgDn: the last page, counted back from the end.
void SetOrderSkipBack18(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    d.rec().SetOrder(KeyId::REC_TRANDATNDX);
    d.rec().Skip(-18);
  }
}

// What a table does to show a page around a located record: position, read
// it, step back one, test the page's end and fill 18 lines.
void LocateAndFillPage(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  std::mt19937 rng(3);
  for (auto _ : state) {
    d.REC = RecRecord{};
    d.REC.CUSNO = Data::CustomerNumber(static_cast<int>(rng() % d.customers));
    d.rec().SetOrderPosition(KeyId::REC_TRANACTNDX);
    d.rec().Next();
    d.rec().Skip(-1);
    d.rec().Skip(17);
    if (!d.rec().Eof()) d.rec().Skip(-17);
    for (int i = 0; i < 18 && !d.rec().Eof(); ++i) d.rec().Next();
  }
}

void GetByRecordNumber(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  std::mt19937 rng(4);
  int32_t n = d.rec().Records();
  for (auto _ : state) d.rec().Get(1 + static_cast<int32_t>(rng() % n));
}

// Start-up: open the seven files (the records count comes later, once).
void OpenFiles(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  for (auto _ : state) d.Open();
}

void FirstRecordsCount(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    d.Open();
    state.ResumeTiming();
    benchmark::DoNotOptimize(d.rec().Records());
  }
}

// A durable add: on disk when it returns.
void Add(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    d.REC = RecRecord{};
    d.REC.DATE = d.last_date;
    d.REC.CUSNO = Data::CustomerNumber(i++ % d.customers);
    d.REC.AMOUNT = 10;
    d.rec().Add();
  }
}

// Adds inside one unit, as posting and the generator make them.
void AddInUnit(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  int i = 0;
  d.store->BeginUnit();
  for (auto _ : state) {
    d.REC = RecRecord{};
    d.REC.DATE = d.last_date;
    d.REC.CUSNO = Data::CustomerNumber(i++ % d.customers);
    d.rec().Add();
  }
  d.store->RollbackUnit();
}

void Register(const std::vector<int>& sizes, bool smoke) {
  struct {
    const char* name;
    void (*fn)(benchmark::State&);
    benchmark::TimeUnit unit;
  } all[] = {
      {"RecordsCount", RecordsCount, benchmark::kNanosecond},
      {"SetOrderPosition", SetOrderPosition, benchmark::kMicrosecond},
      {"ReadNext", Read<true>, benchmark::kMicrosecond},
      {"ReadPrevious", Read<false>, benchmark::kMicrosecond},
      {"Skip18", Skip18, benchmark::kMicrosecond},
      {"SetOrderSkipBack18", SetOrderSkipBack18, benchmark::kMicrosecond},
      {"LocateAndFillPage", LocateAndFillPage, benchmark::kMicrosecond},
      {"GetByRecordNumber", GetByRecordNumber, benchmark::kMicrosecond},
      {"OpenFiles", OpenFiles, benchmark::kMicrosecond},
      {"FirstRecordsCount", FirstRecordsCount, benchmark::kMillisecond},
      {"AddInUnit", AddInUnit, benchmark::kMicrosecond},
      {"Add", Add, benchmark::kMicrosecond},
  };
  for (int size : sizes)
    for (const auto& b : all) {
      auto* r = benchmark::RegisterBenchmark(b.name, b.fn)->Arg(size)->Unit(b.unit);
      if (smoke) r->Iterations(20);
    }
}

}  // namespace
}  // namespace tolva

int main(int argc, char** argv) {
  bool smoke = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--smoke") smoke = true;
    else args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  tolva::Register(smoke ? std::vector<int>{10000} : std::vector<int>{10000, 1000000}, smoke);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
