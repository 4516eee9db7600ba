/*
 * Fills records field by field and passes them through the single buffer that the Context holds
 * for each file. Adding copies a record into that buffer before calling the file's Add; reading
 * lets Next refill the buffer and copies it out. Both therefore overwrite the context's current
 * record, and reading also changes the file's key order.
 */
#include "testing/records.h"

namespace tolva::testing {

RecRecord Item(std::string_view cusno, int32_t date, double amount, std::string_view ref,
               std::string_view desc, std::string_view acct) {
  RecRecord r;
  r.DATE = date;
  r.ACCT = acct;
  r.CUSNO = cusno;
  r.REF = ref;
  r.DESC = desc;
  r.AMOUNT = amount;
  return r;
}

PayRecord Payment(std::string_view cusno, int32_t date, double amount, std::string_view desc,
                  std::string_view acct) {
  PayRecord p;
  p.DATE = date;
  p.PMTACCT = acct;
  p.CUSNO = cusno;
  p.DESC = desc;
  p.PMTAMT = amount;
  return p;
}

RecRecord CreditFrom(const PayRecord& p, double rest) {
  // The sign turns, so a rest of 25.00 becomes an AMOUNT of -25.00. REF is passed as empty because
  // leaving it out would store the default "INV".
  return Item(p.CUSNO.view(), p.DATE, -rest, "", p.DESC.view(), p.PMTACCT.view());
}

CusRecord Customer::record() const {
  CusRecord c;
  c.CUSNO = cusno;
  c.NAME = name;
  c.ADDR1 = addr1;
  c.ADDR2 = addr2;
  c.PHONE = phone;
  c.CONTACTS = contacts;
  c.LABELS = labels;
  c.INTEREST = interest;
  return c;
}

DesRecord Description(std::string_view text) {
  DesRecord d;
  d.DSCRPT = text;
  return d;
}

ConRecord SampleFormat(std::string_view cono, std::string_view title) {
  ConRecord c;
  c.CONO = cono;
  c.FORMDSC = title;
  c.NAME = "ACME SUPPLY COMPANY";
  c.ADDR1 = "100 INDUSTRIAL PARKWAY";
  c.ADDR2 = "SPRINGFIELD IL 62701";
  c.PHON = "(217) 555-0199";
  c.TOPCOMNT = "THANK YOU FOR YOUR BUSINESS";
  c.BOTCOMNT = "PAYMENT DUE WITHIN 30 DAYS";
  return c;
}

namespace {

// Puts `r` in the file's buffer and adds it.
template <class Record>
int32_t AddThrough(Context& ctx, Record& buffer, RecordFile& file, const Record& r) {
  // Add takes no record, so the buffer must be filled first, and it must be the one belonging to
  // `file`; the overloads below pair them.
  buffer = r;
  file.Add();
  return ctx.files.ErrorCode() == 0 ? file.Pointer() : 0;
}

}  // namespace

int32_t Add(Context& ctx, const RecRecord& r) { return AddThrough(ctx, ctx.REC, ctx.files.REC(), r); }
int32_t Add(Context& ctx, const PayRecord& p) { return AddThrough(ctx, ctx.PAY, ctx.files.PAY(), p); }
int32_t Add(Context& ctx, const CusRecord& c) { return AddThrough(ctx, ctx.CUS, ctx.files.CUS(), c); }
int32_t Add(Context& ctx, const DesRecord& d) { return AddThrough(ctx, ctx.DES, ctx.files.DES(), d); }
int32_t Add(Context& ctx, const ConRecord& c) { return AddThrough(ctx, ctx.CON, ctx.files.CON(), c); }

std::vector<int32_t> AddItems(Context& ctx, const std::vector<RecRecord>& items) {
  std::vector<int32_t> numbers;
  for (const RecRecord& r : items) {
    ctx.REC = r;
    ctx.files.REC().Add();
    // One number is pushed per item, so numbers[i] belongs to items[i].
    numbers.push_back(ctx.files.REC().Pointer());
  }
  return numbers;
}

void AddPayments(Context& ctx, const std::vector<PayRecord>& pays) {
  for (const PayRecord& p : pays) Add(ctx, p);
}

std::vector<RecRecord> ReadItems(Context& ctx) {
  std::vector<RecRecord> out;
  RecordFile& f = ctx.files.REC();
  f.SetOrder(KeyId::REC_TRANACTNDX);
  // The first record also comes from Next, so the order must be set before the loop. Any nonzero
  // error code ends it.
  for (f.Next(); ctx.files.ErrorCode() == 0; f.Next()) out.push_back(ctx.REC);
  return out;
}

std::vector<PayRecord> ReadPayments(Context& ctx) {
  std::vector<PayRecord> out;
  RecordFile& f = ctx.files.PAY();
  f.SetOrder(KeyId::PAY_PYACCTNDX);
  // The next call reuses ctx.PAY, so each payment is copied out before moving on.
  for (f.Next(); ctx.files.ErrorCode() == 0; f.Next()) out.push_back(ctx.PAY);
  return out;
}

}  // namespace tolva::testing
