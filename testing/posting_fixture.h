// Test and benchmark helpers for the accounts procedures: a scratch
// directory with the five files, a context on it, and short ways to store
// and read back open items and payments.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "context/context.h"
#include "testing/fake_platform.h"

namespace tolva::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tolva-accounts-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The platform doubles and a context over `dir`, with the five files open
// (created when missing), as start-up leaves them.
struct FilesContext {
  explicit FilesContext(const std::string& dir, int32_t today = 82000)
      : fake(today), ctx(fake.platform, dir) {
    for (FileId id : {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY, FileId::CON}) {
      RecordFile& file = ctx.files.file(id);
      file.Open();
      if (ctx.files.ErrorCode() == kErrFileNotFound) file.Create();
    }
  }
  FakePlatform fake;
  Context ctx;
};

inline RecRecord Item(std::string_view cusno, int32_t date, double amount,
                      std::string_view ref = "INV", std::string_view desc = "SALE",
                      std::string_view acct = "ACCOUNT") {
  RecRecord r;
  r.DATE = date;
  r.ACCT = acct;
  r.CUSNO = cusno;
  r.REF = ref;
  r.DESC = desc;
  r.AMOUNT = amount;
  return r;
}

inline PayRecord Payment(std::string_view cusno, int32_t date, double amount,
                         std::string_view desc = "CHECK", std::string_view acct = "PAYER") {
  PayRecord p;
  p.DATE = date;
  p.PMTACCT = acct;
  p.CUSNO = cusno;
  p.DESC = desc;
  p.PMTAMT = amount;
  return p;
}

// The credit record that posting builds from `p` for an unapplied rest.
inline RecRecord CreditFrom(const PayRecord& p, double rest) {
  return Item(p.CUSNO.view(), p.DATE, -rest, "", p.DESC.view(), p.PMTACCT.view());
}

// Adds each record; returns the record numbers given.
inline std::vector<int32_t> AddItems(Context& ctx, const std::vector<RecRecord>& items) {
  std::vector<int32_t> numbers;
  for (const RecRecord& r : items) {
    ctx.REC = r;
    ctx.files.REC().Add();
    numbers.push_back(ctx.files.REC().Pointer());
  }
  return numbers;
}

inline void AddPayments(Context& ctx, const std::vector<PayRecord>& pays) {
  for (const PayRecord& p : pays) {
    ctx.PAY = p;
    ctx.files.PAY().Add();
  }
}

// Every open item in REC:TRANACTNDX order, every payment in PAY:PYACCTNDX order.
inline std::vector<RecRecord> ReadItems(Context& ctx) {
  std::vector<RecRecord> out;
  RecordFile& f = ctx.files.REC();
  f.SetOrder(KeyId::REC_TRANACTNDX);
  for (f.Next(); ctx.files.ErrorCode() == 0; f.Next()) out.push_back(ctx.REC);
  return out;
}

inline std::vector<PayRecord> ReadPayments(Context& ctx) {
  std::vector<PayRecord> out;
  RecordFile& f = ctx.files.PAY();
  f.SetOrder(KeyId::PAY_PYACCTNDX);
  for (f.Next(); ctx.files.ErrorCode() == 0; f.Next()) out.push_back(ctx.PAY);
  return out;
}

}  // namespace tolva::testing
