/*
 * Puts a handful of records into a store, picks a key order and checks the calls that follow by
 * record number, end flags, error code and buffer contents. Record data passes through buffers
 * that belong to the store, so a test fills s().REC or s().CUS before an add, a rewrite or a key
 * lookup, and finds what was read in the same place. The error code is shared by the whole store
 * and tells of the latest call, so it is checked right after the call it belongs to. Closing the
 * store and opening the same data again shows what was really stored.
 */
#include "data/record_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/record_test_support.h"

namespace tolva {
namespace {

using testing_records::Fatal;
using testing_records::Engine;
using testing_records::RecordEngineTest;
using testing_records::RecordFileTest;
using testing_records::Store;

constexpr FileId kFiles[] = {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY, FileId::CON};

// The record numbers read by read next (previous) until it fails.
std::vector<int32_t> ReadAll(RecordFile& f, bool forward = true) {
  // Works only because a failed read leaves no current record: Pointer() is then 0, which no
  // record has as its number. Reading starts from wherever the file stands, so callers select an
  // order first; after that a forward run begins at the first record and a backward run at the
  // last.
  std::vector<int32_t> out;
  for (;;) {
    if (forward) f.Next(); else f.Previous();
    if (f.Pointer() == 0) return out;
    out.push_back(f.Pointer());
  }
}

TEST_P(RecordEngineTest, FirstStartCreatesEveryFileEmptySecondOpensThem) {
  if (!OnServer()) {
    for (const char* name : {"RECVABLE.DAT", "DESCRPTS.DAT", "CUSTMERS.DAT", "PAYMNTS.DAT",
                             "CONAME.DAT", "POSTINGS.DAT", "JOURNAL.DAT"})
      EXPECT_TRUE(std::filesystem::exists(dir_ + "/" + name)) << name;
  }
  AddRec(100, "A0001");
  // The first store is closed before the second opens the same folder and database, so the single
  // record counted below comes from storage.
  store_.reset();
  Store again(dir_, database_);
  for (FileId id : kAllFiles) {
    again.files.file(id).Open();
    EXPECT_EQ(again.files.ErrorCode(), 0) << again.files.file(id).name();
  }
  EXPECT_EQ(again.files.REC().Records(), 1);
  EXPECT_EQ(again.files.CUS().Records(), 0);
  EXPECT_EQ(again.files.History().LastRun(), 0);
  // Nothing else was left beside the seven files (on the server, nothing
  // in the folder at all).
  auto entries = std::distance(std::filesystem::directory_iterator(dir_),
                               std::filesystem::directory_iterator());
  EXPECT_EQ(entries, OnServer() ? 0 : 7);
}

TEST_P(RecordEngineTest, OpenOfMissingFileGivesTwoAndErrorTexts) {
  // An empty folder in which nothing has been set up. Neither making the store nor Open() creates
  // the file, so Open() reports it missing.
  testing::ScratchDir elsewhere;
  Store fresh(elsewhere.path());
  fresh.files.REC().Open();
  EXPECT_EQ(fresh.files.ErrorCode(), kErrFileNotFound);
  EXPECT_EQ(fresh.files.ErrorText(), "FILE NOT FOUND");
  // Here the folder itself is missing, which gives a code and a text of its own, apart from those
  // of a missing file.
  Store nowhere("/nonexistent-directory-for-tolva");
  nowhere.files.CUS().Open();
  EXPECT_EQ(nowhere.files.ErrorCode(), 3);
  EXPECT_EQ(nowhere.files.ErrorText(), "PATH NOT FOUND");
  // Code 0 has an empty text, and codes without an entry of their own, here 65 and 1000, share one
  // fallback text.
  struct Case {
    int code;
    const char* text;
  } cases[] = {{0, ""},
               {5, "ACCESS DENIED"},
               {4, "TOO MANY OPEN FILES"},
               {33, "RECORD NOT AVAILABLE"},
               {35, "RECORD NOT FOUND"},
               {40, "CREATES DUPLICATE KEY"},
               {65, "UNKNOWN ERROR"},
               {1000, "UNKNOWN ERROR"}};
  for (const auto& c : cases) EXPECT_EQ(DataStore::TextOfCode(c.code), c.text) << c.code;
}

TEST_P(RecordEngineTest, EmptyFileFlagsAndReads) {
  RecordFile& rec = files().REC();
  // With no records both flags hold at once, and they go on holding whatever order is selected and
  // whichever way was read or skipped last.
  EXPECT_TRUE(rec.Eof());
  EXPECT_TRUE(rec.Bof());
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  EXPECT_TRUE(rec.Eof() && rec.Bof());
  rec.Next();
  EXPECT_EQ(code(), kErrNotAvailable);
  EXPECT_TRUE(rec.Eof());
  rec.Previous();
  EXPECT_EQ(code(), kErrNotAvailable);
  rec.Skip(5);
  rec.Skip(-5);
  EXPECT_TRUE(rec.Eof() && rec.Bof());
  rec.Get(1);
  EXPECT_EQ(code(), kErrNotFound);
  EXPECT_EQ(rec.Records(), 0);
}

TEST_P(RecordEngineTest, KeyOrdersFollowFieldsThenRecordNumber) {
  // date, customer
  int32_t a = AddRec(300, "B");
  int32_t b = AddRec(100, "C");
  int32_t c = AddRec(100, "A");
  int32_t d = AddRec(200, "A");
  int32_t e = AddRec(100, "A");  // duplicate of c: after it
  RecordFile& rec = files().REC();
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  // Date first: the three records of 100 lead, customer A before C, then 200 and 300. c and e have
  // equal keys, so the lower record number comes first.
  EXPECT_EQ(ReadAll(rec), (std::vector<int32_t>{c, e, b, d, a}));
  rec.SetOrder(KeyId::REC_TRANACTNDX);
  // Customer first: A has 100, 100 and 200 (c, e, d), then B and C follow although B has the
  // latest date.
  EXPECT_EQ(ReadAll(rec), (std::vector<int32_t>{c, e, d, a, b}));
  rec.SetOrder(KeyId::REC_TRANACTNDX);
  // Going backwards turns the ties round as well: e is read before c, the exact reverse of the
  // forward run.
  EXPECT_EQ(ReadAll(rec, false), (std::vector<int32_t>{b, a, d, e, c}));
  // Without a key the record numbers alone decide, which here is the order of adding, as nothing
  // was deleted.
  rec.SetRecordOrder();
  EXPECT_EQ(ReadAll(rec), (std::vector<int32_t>{a, b, c, d, e}));
}

TEST_P(RecordEngineTest, TextComparesAsBlankPaddedCodeOrderCaseSensitive) {
  // Blank below digits below upper case below lower case; bytes above 127
  // last.
  int32_t x12 = AddCus("12", "n1");
  // "12" is compared as if filled up with blanks, and a blank is below "0", so it comes before
  // "12000". Both come before "2" because the first characters decide, not the numeric value.
  int32_t x12000 = AddCus("12000", "n2");
  int32_t x2 = AddCus("2", "n3");
  int32_t upper = AddCus("AB", "n4");
  int32_t lower = AddCus("ab", "n5");
  // As a signed char this byte would be negative and would sort first; the expected list has it
  // last.
  int32_t high = AddCus("\x82", "n6");
  ASSERT_NE(lower, 0) << "ab and AB are different customers";
  RecordFile& cus = files().CUS();
  cus.SetOrder(KeyId::CUS_CUSNAMNDX);
  EXPECT_EQ(ReadAll(cus), (std::vector<int32_t>{x12, x12000, x2, upper, lower, high}));
}

TEST_P(RecordEngineTest, ReadNextAndPreviousFlagsAndEnds) {
  int32_t a = AddRec(1, "A"), b = AddRec(2, "A"), c = AddRec(3, "A");
  RecordFile& rec = files().REC();
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  // Selecting an order in a file with records sets neither flag, although no record is current
  // yet.
  EXPECT_FALSE(rec.Eof() || rec.Bof());
  rec.Next();
  EXPECT_EQ(rec.Pointer(), a);
  EXPECT_FALSE(rec.Bof()) << "only read-previous of the first sets it";
  rec.Next();
  rec.Next();
  EXPECT_EQ(rec.Pointer(), c);
  // Reading the last record forwards sets Eof at once; it does not wait for the failing read after
  // it.
  EXPECT_TRUE(rec.Eof());
  RecRecord before = s().REC;
  rec.Next();
  EXPECT_EQ(code(), kErrNotAvailable);
  EXPECT_TRUE(rec.Eof());
  EXPECT_EQ(s().REC, before) << "a failed read leaves the buffer";
  rec.Previous();  // from past the end: the last record
  EXPECT_EQ(rec.Pointer(), c);
  // The same last record, reached backwards, has Eof off: the flag depends on the direction of the
  // read, not just on the record.
  EXPECT_FALSE(rec.Eof());
  rec.Previous();
  rec.Previous();
  EXPECT_EQ(rec.Pointer(), a);
  EXPECT_TRUE(rec.Bof());
  // This read fails and leaves the place before the first record, which is why the next one
  // forwards gives a again.
  rec.Previous();
  EXPECT_EQ(code(), kErrNotAvailable);
  rec.Next();  // from before the start: the first record
  EXPECT_EQ(rec.Pointer(), a);
  EXPECT_EQ(code(), 0);
  (void)b;
}

// SetOrderPosition takes the key value from the buffer and puts the place just before the first
// record whose key is not lower, without reading it. Next() gives that record and Previous() the
// one before it. For 20/"B" both records of 20/A are lower, so next is c at 30/B and previous is
// b2, the later of the equal pair. For 20/"A" the equal records lie ahead, so next is b and
// previous is a.
TEST_P(RecordEngineTest, SetOrderPosition) {
  int32_t a = AddRec(10, "A"), b = AddRec(20, "A"), b2 = AddRec(20, "A"), c = AddRec(30, "B");
  RecordFile& rec = files().REC();
  struct Case {
    int32_t date;
    const char* cusno;
    int32_t next;      // 0: read next fails
    int32_t previous;  // 0: read previous fails
  } cases[] = {
      {0, "", a, 0},      {10, "A", a, 0},   {15, "", b, a},
      {20, "", b, a},     {20, "A", b, a},   {20, "B", c, b2},
      {30, "B", c, b2},   {30, "C", 0, c},   {99999, "", 0, c},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.date << "/" << k.cusno);
    // The position is set anew for each direction, since the first read would already have moved
    // it.
    for (bool forward : {true, false}) {
      // A successful read has overwritten the key fields, so the buffer is filled again from the
      // case.
      s().REC = RecRecord{};
      s().REC.DATE = k.date;
      s().REC.CUSNO = k.cusno;
      rec.SetOrderPosition(KeyId::REC_TRANDATNDX);
      EXPECT_EQ(rec.Pointer(), 0);
      // Eof is known from positioning alone: for 30/"C" nothing lies ahead, so it is set before
      // any read.
      EXPECT_EQ(rec.Eof(), k.next == 0);
      if (forward) rec.Next(); else rec.Previous();
      int32_t want = forward ? k.next : k.previous;
      EXPECT_EQ(code(), want ? 0 : kErrNotAvailable);
      EXPECT_EQ(rec.Pointer(), want);
    }
  }
}

TEST_P(RecordEngineTest, SkipFromUnpositionedAndFlags) {
  std::vector<int32_t> r;
  for (int i = 1; i <= 5; ++i) r.push_back(AddRec(i, "A"));
  RecordFile& rec = files().REC();
  // With no position a forward skip counts from before the first record: 3 lands on the third. A
  // backward skip counts from the last record: -1 lands on the fourth of five, -4 on the first,
  // and -5 falls off the start. Too far forward stops at the last record, so 5 and 9 end alike,
  // whereas too far backward leaves no current record.
  struct Case {
    int n;
    int32_t current;  // index into r + 1; 0 = unpositioned
    bool eof, bof;
    int32_t next;  // what read next then reads (index + 1)
  } cases[] = {
      {1, 1, false, false, 2},  {3, 3, false, false, 4}, {5, 5, true, false, 0},
      {9, 5, true, false, 0},   {-1, 4, false, false, 5}, {-3, 2, false, false, 3},
      {-4, 1, false, true, 2},  {-5, 0, false, true, 1},  {-9, 0, false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    // Selecting the order again drops the position left by the case before, so each count starts
    // from the unpositioned state.
    rec.SetOrder(KeyId::REC_TRANDATNDX);
    rec.Skip(c.n);
    EXPECT_EQ(rec.Pointer(), c.current ? r[c.current - 1] : 0);
    EXPECT_EQ(rec.Eof(), c.eof);
    EXPECT_EQ(rec.Bof(), c.bof);
    rec.Next();
    EXPECT_EQ(rec.Pointer(), c.next ? r[c.next - 1] : 0);
  }
}

TEST_P(RecordEngineTest, SkipFromARecord) {
  std::vector<int32_t> r;
  for (int i = 1; i <= 6; ++i) r.push_back(AddRec(i, "A"));
  RecordFile& rec = files().REC();
  // The two ends differ. From record 3, a skip of 10 stays on the last record, 6, with Eof set; a
  // skip of -3 passes the start and leaves no record current, with Bof set. Skipping 1 from the
  // last record keeps it current and only sets Eof.
  struct Case {
    int from;  // index + 1 of the record read first
    int n;
    int current;  // 0 = unpositioned
    bool eof, bof;
  } cases[] = {
      {3, 2, 5, false, false}, {3, 3, 6, true, false}, {3, 10, 6, true, false},
      {6, 1, 6, true, false},  {3, -1, 2, false, false}, {3, -2, 1, false, true},
      {3, -3, 0, false, true}, {1, -1, 0, false, true},  {4, 0, 4, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " skip " << c.n);
    rec.Get(r[c.from - 1]);
    // Selecting an order gives up the record that Get() made current, so the skip below counts
    // from the start. Dates rise with the record numbers and the customer is the same, so skipping
    // by from lands on that record.
    rec.SetOrder(KeyId::REC_TRANACTNDX);
    rec.Skip(c.from);  // the same record, reached by skipping
    ASSERT_EQ(rec.Pointer(), r[c.from - 1]);
    rec.Skip(c.n);
    EXPECT_EQ(rec.Pointer(), c.current ? r[c.current - 1] : 0);
    // A skip of 0 moves nothing, so the flags are left out of the check for it.
    if (c.n != 0) {
      EXPECT_EQ(rec.Eof(), c.eof);
      EXPECT_EQ(rec.Bof(), c.bof);
    }
  }
  // Backwards past the first, then read next: the first record.
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  rec.Next();
  rec.Next();
  rec.Skip(-5);
  EXPECT_TRUE(rec.Bof());
  rec.Next();
  EXPECT_EQ(rec.Pointer(), r[0]);
}

TEST_P(RecordEngineTest, LastPageFromTheEndAsCtrlPgDnDoes) {
  std::vector<int32_t> r;
  for (int i = 1; i <= 40; ++i) r.push_back(AddRec(i, "A"));
  RecordFile& rec = files().REC();
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  // Counts back from the last record: 40 - 18 = 22. The 18 reads that follow therefore give
  // records 23 to 40, and the last of them sets Eof.
  rec.Skip(-18);
  std::vector<int32_t> got;
  for (int i = 0; i < 18; ++i) {
    rec.Next();
    got.push_back(rec.Pointer());
  }
  EXPECT_EQ(got, std::vector<int32_t>(r.end() - 18, r.end()));
  EXPECT_TRUE(rec.Eof());
}

TEST_P(RecordEngineTest, DeleteKeepsThePlace) {
  std::vector<int32_t> r;
  for (int i = 1; i <= 5; ++i) r.push_back(AddRec(i, "A"));
  RecordFile& rec = files().REC();
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  // Stands on the third record, r[2], which is then deleted. Its place in the order stays as the
  // point from which the next move counts.
  rec.Skip(3);
  rec.Delete();
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(rec.Records(), 4);
  rec.Skip(-1);
  EXPECT_EQ(rec.Pointer(), r[1]) << "the record before the deleted one";

  // The same from the other side: with r[3] deleted, reading on must neither skip r[4] nor repeat
  // an earlier record.
  rec.Get(r[3]);
  rec.Delete();
  rec.Next();
  EXPECT_EQ(rec.Pointer(), r[4]) << "read next reads the one after";

  rec.Delete();  // the last record: the place is past the end
  rec.Next();
  EXPECT_EQ(code(), kErrNotAvailable);
  // r[2], r[3] and r[4] are gone by now, so the last record left is r[1].
  rec.Previous();
  EXPECT_EQ(rec.Pointer(), r[1]);
  rec.Delete();
  // The delete before this one succeeded and left no record current, so this one has nothing to
  // work on and leaves r[0] alone.
  rec.Delete();
  EXPECT_EQ(code(), kErrNotAvailable) << "no current record";
}

TEST_P(RecordEngineTest, GetByRecordNumber) {
  int32_t a = AddRec(5, "A", 12.5, "REF1");
  AddRec(6, "B");
  RecordFile& rec = files().REC();
  // Only numbers 1 and 2 exist: 0 and -1 are below the range, 3 is just past its end and 1000000
  // is far past it.
  for (int32_t bad : {0, -1, 3, 1000000}) {
    // A marker in the buffer: a failed get must leave it there.
    s().REC.REF = "KEEP";
    rec.Get(bad);
    EXPECT_EQ(code(), kErrNotFound) << bad;
    EXPECT_EQ(s().REC.REF, "KEEP");
  }
  rec.Get(a);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(rec.Pointer(), a);
  EXPECT_EQ(s().REC.REF, "REF1");
  EXPECT_EQ(s().REC.AMOUNT, 12.5);
  // The current record counts in the selected order.
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  rec.Get(a);
  rec.Next();
  EXPECT_EQ(s().REC.CUSNO, "B");
}

TEST_P(RecordEngineTest, GetByKeyOnEachUniqueKey) {
  AddCus("C0001", "JONES");
  int32_t smith = AddCus("C0002", "SMITH");
  s().DES.DSCRPT = "FREIGHT";
  files().DES().Add();
  s().CON = ConRecord{};
  s().CON.CONO = "01";
  s().CON.NAME = "HEAD OFFICE";
  files().CON().Add();

  // Only the key field is filled in. The lookup uses nothing else of the buffer, and the record
  // found then replaces all of it, so NAME comes back filled.
  s().CUS = CusRecord{};
  s().CUS.CUSNO = "C0002";
  files().CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(files().CUS().Pointer(), smith);
  EXPECT_EQ(s().CUS.NAME, "SMITH");

  s().CUS = CusRecord{};
  s().CUS.NAME = "JONES";
  files().CUS().GetByKey(KeyId::CUS_NAMNDX);
  EXPECT_EQ(s().CUS.CUSNO, "C0001");

  s().CUS = CusRecord{};
  s().CUS.NAME = "JONE";  // no partial matches
  files().CUS().GetByKey(KeyId::CUS_NAMNDX);
  EXPECT_EQ(code(), kErrNotFound);
  // A lookup that fails leaves the typed value in the buffer.
  EXPECT_EQ(s().CUS.NAME, "JONE");

  s().DES.DSCRPT = "FREIGHT";
  files().DES().GetByKey(KeyId::DES_DESCNDX);
  EXPECT_EQ(code(), 0);
  s().CON = ConRecord{};
  s().CON.CONO = "01";
  files().CON().GetByKey(KeyId::CON_CONAM);
  EXPECT_EQ(s().CON.NAME, "HEAD OFFICE");
  s().CON.CONO = "02";
  files().CON().GetByKey(KeyId::CON_CONAM);
  EXPECT_EQ(code(), kErrNotFound);
}

// KeyHeldByOther takes the key value from the buffer and tells whether some record other than the
// given one has it. It only asks, so the error code stays 0 even when the answer is yes, and
// buffer and current record stay as they were.
TEST_P(RecordEngineTest, KeyHeldByOtherAsksWithoutReading) {
  int32_t jones = AddCus("C0001", "JONES");
  int32_t smith = AddCus("C0002", "SMITH");
  RecordFile& cus = files().CUS();
  cus.Get(jones);
  // The buffer as a form holds it: another record's number, typed.
  s().CUS.CUSNO = "C0002";
  s().CUS.NAME = "JONES";
  const CusRecord typed = s().CUS;
  // The record number names the one holder that does not count. Record numbers start above 0, so 0
  // excludes nobody.
  const struct {
    KeyId key;
    int32_t recno;
    bool held;
  } cases[] = {
      {KeyId::CUS_CUSNAMNDX, 0, true},       // adding: any holder counts
      {KeyId::CUS_CUSNAMNDX, jones, true},   // changing JONES to SMITH's number
      {KeyId::CUS_CUSNAMNDX, smith, false},  // SMITH keeping its own
      {KeyId::CUS_NAMNDX, jones, false},
      {KeyId::CUS_NAMNDX, smith, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cus.KeyHeldByOther(c.key, c.recno), c.held)
        << static_cast<int>(c.key) << " other than " << c.recno;
    EXPECT_EQ(code(), 0);
    EXPECT_EQ(s().CUS, typed);
    EXPECT_EQ(cus.Pointer(), jones);
  }
  s().CUS.CUSNO = "C000";  // no partial matches
  EXPECT_FALSE(cus.KeyHeldByOther(KeyId::CUS_CUSNAMNDX, 0));
  // The position is where it was too: read next goes on after JONES.
  cus.SetOrder(KeyId::CUS_CUSNAMNDX);
  cus.Get(jones);
  s().CUS.CUSNO = "C0001";
  // JONES holds C0001 and only SMITH is excluded, so the answer is yes. The search goes through
  // the same key the reads follow, so a search that moved the place would show in the Next()
  // below.
  EXPECT_TRUE(cus.KeyHeldByOther(KeyId::CUS_CUSNAMNDX, smith));
  cus.Next();
  EXPECT_EQ(cus.Pointer(), smith);
}

TEST_P(RecordEngineTest, DuplicatesKeptOnDuplicateKeysRefusedOnUniqueOnes) {
  // Both key fields are equal, which the two orders of this file allow; the records differ only by
  // number.
  int32_t a = AddRec(7, "A"), b = AddRec(7, "A");
  EXPECT_NE(a, b);
  EXPECT_EQ(files().REC().Records(), 2);

  int32_t jones = AddCus("C0001", "JONES");
  int32_t smith = AddCus("C0002", "SMITH");
  RecordFile& cus = files().CUS();
  // Each row collides on one unique key only: the first on the customer number, the second on the
  // name. Either is enough for a refusal.
  struct Case {
    const char* cusno;
    const char* name;
  } taken[] = {{"C0001", "OTHER"}, {"C0003", "SMITH"}};
  for (const auto& t : taken) {
    // Add: refused, nothing written, buffer and position kept.
    cus.Get(jones);
    s().CUS = CusRecord{};
    s().CUS.CUSNO = t.cusno;
    s().CUS.NAME = t.name;
    CusRecord typed = s().CUS;
    cus.Add();
    EXPECT_EQ(code(), kErrDuplicateKey) << t.cusno << t.name;
    EXPECT_EQ(files().ErrorText(), "CREATES DUPLICATE KEY");
    EXPECT_EQ(s().CUS, typed);
    EXPECT_EQ(cus.Pointer(), jones);
    EXPECT_EQ(cus.Records(), 2);
  }
  // Rewrite into a taken value: refused, the stored record unchanged.
  cus.Get(smith);
  s().CUS.CUSNO = "C0001";
  cus.Put();
  EXPECT_EQ(code(), kErrDuplicateKey);
  // The buffer still holds the refused C0001, so the record is read again to see what is stored.
  cus.Get(smith);
  EXPECT_EQ(s().CUS.CUSNO, "C0002");
  // Rewriting a record with its own values is no duplicate.
  s().CUS.ADDR1 = "1 MAIN ST";
  cus.Put();
  EXPECT_EQ(code(), 0);
  // Inside a unit the refusal takes back only itself: the unit goes on and
  // what else it wrote stands.
  files().BeginUnit();
  cus.Get(smith);
  s().CUS.CUSNO = "C0001";
  cus.Put();
  EXPECT_EQ(code(), kErrDuplicateKey);
  cus.Get(jones);
  s().CUS.ADDR1 = "2 HIGH ST";
  cus.Put();
  EXPECT_EQ(code(), 0);
  files().CommitUnit();
  cus.Get(jones);
  EXPECT_EQ(s().CUS.ADDR1, "2 HIGH ST");
  cus.Get(smith);
  EXPECT_EQ(s().CUS.CUSNO, "C0002");

  s().DES.DSCRPT = "FREIGHT";
  files().DES().Add();
  // The buffer is unchanged since the add above, so this second add repeats the unique key.
  files().DES().Add();
  EXPECT_EQ(code(), kErrDuplicateKey);
  s().CON.CONO = "01";
  files().CON().Add();
  files().CON().Add();
  EXPECT_EQ(code(), kErrDuplicateKey);
  // The counts are taken from the reopened store, so a refused add that had left something behind
  // would show here.
  Reopen();
  EXPECT_EQ(files().DES().Records(), 1);
  EXPECT_EQ(files().CUS().Records(), 2);
}

// A whole unit (an import's): its adds stand together, and one that fails
// takes all of them back at once; the store goes on working after it.
TEST_P(RecordEngineTest, AWholeUnitFallsWithAFailedAdd) {
  // Added before the unit begins, so it outlives the rollback and also supplies the number that
  // the later add collides with.
  AddCus("C0001", "JONES");
  files().BeginWholeUnit();
  AddCus("C0002", "SMITH");
  s().CUS = CusRecord{};
  s().CUS.CUSNO = "C0001";
  s().CUS.NAME = "OTHER";
  files().CUS().Add();
  EXPECT_EQ(code(), kErrDuplicateKey);
  // The rollback is still called after the failed add; it ends the unit and brings the error code
  // back to 0.
  files().RollbackUnit();
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(files().CUS().Records(), 1) << "SMITH went back with the unit";
  // A whole unit that ends well keeps its adds; a plain unit after it is
  // plain again (a failed add there undoes only itself).
  files().BeginWholeUnit();
  AddCus("C0003", "BROWN");
  files().CommitUnit();
  files().BeginUnit();
  AddCus("C0004", "GREEN");
  s().CUS.CUSNO = "C0001";
  s().CUS.NAME = "OTHER";
  files().CUS().Add();
  EXPECT_EQ(code(), kErrDuplicateKey);
  files().CommitUnit();
  Reopen();
  // JONES, BROWN and GREEN. SMITH went with the first unit, and both adds of OTHER were refused.
  EXPECT_EQ(files().CUS().Records(), 3);
}

// What a folder's journal holds of its changes, row by row, and its
// receivables as stored, record by record.
std::vector<std::string> StoredRows(const std::string& dir) {
  std::vector<std::string> rows;
  // The data files are opened as SQLite databases, past the record layer, so what is compared is
  // what lies on disk. Text fields go through hex() so that blanks and unprintable bytes compare
  // exactly, and ORDER BY gives both folders the same row sequence.
  for (const auto& [file, sql] :
       {std::pair{"JOURNAL.DAT", "SELECT ENTRY, SEQ, FILE, RECORD, ACTION, CUSNO, hex(BEFORE), "
                                 "hex(AFTER) FROM CHANGES ORDER BY RECNO"},
        std::pair{"RECVABLE.DAT", "SELECT RECNO, DATE, hex(ACCT), hex(CUSNO), hex(REF), "
                                  "hex(DESC), AMOUNT FROM RECVABLE ORDER BY RECNO"}}) {
    sqlite3* db = nullptr;
    // Opened read-only, so looking at a file cannot change it.
    EXPECT_EQ(sqlite3_open_v2((dir + "/" + file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) {
      // The file name leads each row, so a journal row cannot pass for a receivable.
      std::string row = file;
      for (int c = 0; c < sqlite3_column_count(s); ++c)
        row += std::string("|") + reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      rows.push_back(row);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  return rows;
}

// Batched adds give every record the number, the place in the file and the
// journal rows that adds one by one give it, whatever comes between them: a
// read sees the adds asked for before it, a unit that falls takes the held
// ones with it, and a file with a unique key refuses a duplicate at once.
TEST_F(RecordFileTest, BatchedAddsAreAddsOneByOne) {
  testing::ScratchDir other_dir;
  Store one_by_one(other_dir.path());
  one_by_one.OpenAll();
  // Both stores go through the same steps; in the runs of adds only the call differs, Add() on one
  // side and AddBatched() on the other.
  struct Side {
    RecRecord* buffer;
    DataStore* files;
    bool batched;
  } sides[] = {{&one_by_one.REC, &one_by_one.files, false}, {&s().REC, &files(), true}};
  constexpr int kAdds = 150;  // two full batches and some
  for (Side& side : sides) {
    SCOPED_TRACE(side.batched ? "batched" : "one by one");
    RecordFile& rec = side.files->REC();
    // A last record deleted: the next add takes its number again.
    for (int i = 0; i < 3; ++i) {
      *side.buffer = testing::Item("A0001", 10 + i, 87.15);
      rec.Add();
    }
    // Record 3 is the last one, so its number is free again. The adds that stay therefore run from
    // 3 upwards, on both sides alike.
    rec.Get(3);
    rec.Delete();
    // A unit that falls: its held adds go with it.
    side.files->BeginWholeUnit();
    // Ten adds are fewer than one batch, so on the batched side the rollback meets adds that are
    // still held.
    for (int i = 0; i < 10; ++i) {
      *side.buffer = testing::Item("Z0009", 900, 0.07);
      side.batched ? rec.AddBatched() : rec.Add();
    }
    side.files->RollbackUnit();
    side.files->BeginWholeUnit();
    // Dates fall while record numbers rise, and the customers alternate, so the key orders differ
    // from the order of adding.
    for (int i = 0; i < kAdds; ++i) {
      *side.buffer = testing::Item(i % 2 ? "B0002" : "A0001", 500 - i, 65.44 + i,
                                   "R" + std::to_string(i));
      side.batched ? rec.AddBatched() : rec.Add();
      EXPECT_EQ(side.files->ErrorCode(), 0);
      if (i == 69) {
        // Add 0 got number 3, so add 69 has number 3 + 69 = 72. It must be found even if it is
        // still held, and the read may overwrite the buffer because the next round fills it
        // afresh.
        rec.Get(2 + 70);
        EXPECT_EQ(side.files->ErrorCode(), 0);
        EXPECT_EQ(side.buffer->REF, "R69");
      }
      if (i == 139) {
        // The count includes held adds: the two records left from the start and the 140 added so
        // far.
        EXPECT_EQ(rec.Records(), 2 + 140);
      }
    }
    side.files->CommitUnit();
    EXPECT_EQ(rec.Records(), 2 + kAdds);
    // A file with a unique key holds nothing back: the duplicate is told.
    side.files->BeginWholeUnit();
    // Both stores' buffers are filled in one go; each pass then uses only its own.
    s().CUS = one_by_one.CUS = testing::Customer{.cusno = "C0001", .name = "JONES"}.record();
    side.files->CUS().AddBatched();
    side.files->CUS().AddBatched();
    EXPECT_EQ(side.files->ErrorCode(), kErrDuplicateKey);
    // Takes the first customer back too, which is why the file counts no records at the end.
    side.files->RollbackUnit();
  }
  store_.reset();
  // The journals are compared along with the records, so the entries, their sequence and the
  // before and after images must agree as well.
  EXPECT_EQ(StoredRows(dir_), StoredRows(other_dir.path()));
  Reopen();
  EXPECT_EQ(files().REC().Records(), 2 + kAdds);
  EXPECT_EQ(files().CUS().Records(), 0);
}

// A fault met by a held add or by its batch's statement undoes the unit.
TEST_P(RecordEngineTest, AFaultAmongBatchedAddsUndoesTheUnit) {
  AddRec(1, "A0001");
  // Different countdowns make the fault strike at different points of the run, early on and around
  // the writing of a batch.
  for (int fail_at : {3, 64, 65, 70}) {
    SCOPED_TRACE(fail_at);
    files().SetFaultCountdown(fail_at);
    EXPECT_THROW(
        {
          files().BeginWholeUnit();
          for (int i = 0; i < 80; ++i) {
            s().REC = testing::Item("A0001", 100 + i, 1);
            files().REC().AddBatched();
          }
          files().CommitUnit();
        },
        Fatal);
    // Switches the countdown off, so the checks below and the reopening meet no fault.
    files().SetFaultCountdown(0);
    // Only the record added before the unit is left, seen first through the store that met the
    // fault and then through a reopened one.
    EXPECT_EQ(files().REC().Records(), 1);
    Reopen();
    EXPECT_EQ(files().REC().Records(), 1);
  }
}

TEST_P(RecordEngineTest, RewriteMovesTheRecordInItsOrder) {
  int32_t a = AddRec(1, "A"), b = AddRec(2, "A"), c = AddRec(3, "A");
  RecordFile& rec = files().REC();
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  rec.Next();  // a
  // Date 9 moves a from the front of the order to behind c, which has 3. The rewrite keeps a
  // current at its new place, so reading backwards gives c.
  s().REC.DATE = 9;
  rec.Put();
  EXPECT_EQ(rec.Pointer(), a);
  rec.Previous();
  EXPECT_EQ(rec.Pointer(), c) << "current sits at its new place";
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  EXPECT_EQ(ReadAll(rec), (std::vector<int32_t>{b, c, a}));
}

TEST_P(RecordEngineTest, AnyByteRoundTripsInStrings) {
  RecordFile& con = files().CON();
  std::vector<int32_t> recnos;
  // Four records share out the 256 byte values, 64 each: 0x00 to 0x3F in the first, 0xC0 to 0xFF
  // in the last.
  for (int start = 0; start < 256; start += 64) {
    s().CON = ConRecord{};
    std::string bytes;
    for (int i = 0; i < 64; ++i) bytes += static_cast<char>(start + i);
    // The key is the first two bytes of the range, which keeps the four records distinct under the
    // unique key.
    s().CON.CONO = std::string{static_cast<char>(start), static_cast<char>(start + 1)};
    s().CON.TOPCOMNT = bytes;
    s().CON.FUT = std::string(1, static_cast<char>(start + 63));
    con.Add();
    ASSERT_EQ(code(), 0);
    recnos.push_back(con.Pointer());
  }
  Reopen();
  for (size_t i = 0; i < recnos.size(); ++i) {
    int start = static_cast<int>(i) * 64;
    files().CON().Get(recnos[i]);
    for (int j = 0; j < 64; ++j)
      ASSERT_EQ(static_cast<unsigned char>(s().CON.TOPCOMNT.c[j]), start + j);
    // Only 64 bytes were assigned, so position 69 lies in the rest of the field, which is filled
    // with blanks.
    EXPECT_EQ(static_cast<unsigned char>(s().CON.TOPCOMNT.c[69]), ' ');
    EXPECT_EQ(static_cast<unsigned char>(s().CON.FUT.c[0]), start + 63);
  }
  // Keys order the bytes unsigned: 0x00 first, 0xC0 last.
  files().CON().SetOrder(KeyId::CON_CONAM);
  // Straight after selecting an order, a read backwards gives the last record. Compared as signed
  // bytes 0xC0 would come before 0x00, and another record would be read here.
  files().CON().Previous();
  EXPECT_EQ(files().CON().Pointer(), recnos.back());
}

TEST_P(RecordEngineTest, NumbersRoundTrip) {
  s().CUS = CusRecord{};
  s().CUS.CUSNO = "X";
  // Thirteen digits, more than a 32-bit integer can hold.
  s().CUS.PHONE = 9999999999999;
  files().CUS().Add();
  s().REC = RecRecord{};
  s().REC.DATE = 109211;
  s().REC.AMOUNT = -1234567.89;
  files().REC().Add();
  Reopen();
  // The first record added to an empty file has number 1, in each file separately.
  files().CUS().Get(1);
  EXPECT_EQ(s().CUS.PHONE, 9999999999999);
  files().REC().Get(1);
  EXPECT_EQ(s().REC.DATE, 109211);
  EXPECT_EQ(s().REC.AMOUNT, -1234567.89);
}

TEST_P(RecordEngineTest, ClearBlanksBufferKeepsPosition) {
  int32_t a = AddRec(1, "A", 5, "R");
  AddRec(2, "B");
  RecordFile& rec = files().REC();
  rec.Get(a);
  rec.Clear();
  EXPECT_EQ(s().REC, RecRecord{});
  EXPECT_EQ(rec.Pointer(), a);
}

TEST_F(RecordFileTest, AFileThatCannotBeOpenedReadsAsEmptyAndAddOpensIt) {
  AddRec(1, "A");
  store_.reset();
  std::string path = dir_ + "/RECVABLE.DAT";
  std::filesystem::rename(path, dir_ + "/saved");
  std::filesystem::create_directory(path);  // there, but no file to open
  Store st(dir_);
  st.files.REC().Open();
  EXPECT_EQ(st.files.ErrorCode(), 5);
  EXPECT_EQ(st.files.ErrorText(), "ACCESS DENIED");
  st.OpenAll();  // start-up leaves it closed
  RecordFile& rec = st.files.REC();
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  // Reads on the closed file give the ordinary end-of-file code and not the reason why it could
  // not be opened.
  rec.Next();
  EXPECT_EQ(st.files.ErrorCode(), kErrNotAvailable);
  EXPECT_TRUE(rec.Eof() && rec.Bof());
  EXPECT_EQ(rec.Records(), 0);
  rec.Get(1);
  EXPECT_EQ(st.files.ErrorCode(), kErrNotFound);
  // A read can treat the closed file as empty, but an add would lose the record, so it throws and
  // names the file and the cause.
  try {
    rec.Add();
    ADD_FAILURE() << "an add that cannot open the file is fatal";
  } catch (const Fatal& f) {
    EXPECT_EQ(f.info.message, "ERROR IN ADD");
    EXPECT_EQ(f.info.text, "ACCESS DENIED");
    EXPECT_EQ(f.info.file, "RECVABLE.DAT");
  }
  // Once the file can be opened, the add opens it and writes.
  std::filesystem::remove(path);
  // Brings back the file with the record added at the start. The same RecordFile then opens it
  // without a call to Open(), and the new record makes two.
  std::filesystem::rename(dir_ + "/saved", path);
  st.REC.DATE = 2;
  rec.Add();
  EXPECT_EQ(st.files.ErrorCode(), 0);
  EXPECT_EQ(rec.Records(), 2);
}

TEST_F(RecordFileTest, ADirectoryNameWithAnyCharacters) {
  // Characters such as ?, # and % have a meaning of their own in an SQLite URI; here they must
  // count as plain parts of the path.
  std::string odd = dir_ + "/a b?c#d%e&f=g";
  std::filesystem::create_directory(odd);
  {
    // The inner scope closes the first store, so the second one has to find the files again under
    // the same odd name.
    Store st(odd);
    st.OpenAll();
    st.REC.DATE = 5;
    st.files.REC().Add();
    EXPECT_EQ(st.files.ErrorCode(), 0);
  }
  Store st(odd);
  st.files.REC().Open();
  EXPECT_EQ(st.files.ErrorCode(), 0);
  EXPECT_EQ(st.files.REC().Records(), 1);
  // All seven files must lie in this very folder; a name cut short at one of the characters would
  // have put them elsewhere.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(odd),
                          std::filesystem::directory_iterator()), 7);
}

TEST_P(RecordEngineTest, AReadAfterAWriteSeesIt) {
  int32_t a = AddRec(10, "A"), c = AddRec(30, "A");
  RecordFile& rec = files().REC();
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  rec.Next();  // a; the next one (c) is already in hand
  ASSERT_EQ(rec.Pointer(), a);
  RecRecord keep = s().REC;
  // Date 20 falls between a and c, after c was already fetched ahead. The next read from a must
  // give b, so what was fetched before the write may no longer be used.
  int32_t b = AddRec(20, "A");  // current now
  s().REC = keep;
  rec.Get(a);
  rec.Next();
  EXPECT_EQ(rec.Pointer(), b);
  rec.Get(c);
  rec.Delete();
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  // c is gone, leaving a and b, so a skip of 2 lands on b, now the last record, and sets Eof.
  rec.Skip(2);
  EXPECT_EQ(rec.Pointer(), b);
  EXPECT_TRUE(rec.Eof());
}

// A listing that reads a few fields: the rest of the buffer reads blank,
// the key still positions, get reads everything, and nothing can be written
// from such a buffer.
TEST_P(RecordEngineTest, ReadsOfSomeFieldsOnly) {
  int32_t a = AddRec(10, "A", 1.5, "R1"), b = AddRec(20, "B", 2.5, "R2");
  RecordFile& rec = files().REC();
  static constexpr const char* kSome[] = {"AMOUNT"};
  rec.ReadOnlyFields(kSome);
  rec.SetOrder(KeyId::REC_TRANACTNDX);
  rec.Next();
  ASSERT_EQ(rec.Pointer(), a);
  EXPECT_EQ(s().REC.AMOUNT, 1.5);
  EXPECT_EQ(s().REC.CUSNO.str(), "A    ");  // the order's key comes along
  EXPECT_EQ(s().REC.DATE, 10);
  EXPECT_EQ(s().REC.REF.str(), "        ");
  rec.Next();
  EXPECT_EQ(rec.Pointer(), b);
  // Goes back over a record already passed and forward again: records read a second time must be
  // just as partial as the first time.
  rec.Skip(-1);
  rec.Next();
  EXPECT_EQ(rec.Pointer(), b);
  EXPECT_EQ(s().REC.REF.str(), "        ");
  rec.Get(a);
  EXPECT_EQ(s().REC.REF.str(), "R1      ");
  // REF is blank after a partial read, and a rewrite from such a buffer would store that blank
  // over "R1". The get just above filled the whole buffer, yet all three writes are still refused:
  // the limit on the fields counts, not the last read.
  for (auto write : {&RecordFile::Put, &RecordFile::Add, &RecordFile::Delete}) {
    try {
      (rec.*write)();
      ADD_FAILURE() << "a write from a buffer read in part is fatal";
    } catch (const Fatal&) {
    }
  }
  EXPECT_EQ(rec.Records(), 2);
  // Lifts the limit; the read below brings REF again.
  rec.ReadEveryField();
  rec.SetOrder(KeyId::REC_TRANDATNDX);
  rec.Previous();
  EXPECT_EQ(rec.Pointer(), b);
  EXPECT_EQ(s().REC.REF.str(), "R2      ");
  // A field name the file does not have is fatal as soon as it is asked for, before any read.
  static constexpr const char* kNoSuch[] = {"NOSUCH"};
  EXPECT_THROW(rec.ReadOnlyFields(kNoSuch), Fatal);
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordEngineTest,
                         ::testing::Values(Engine::kFolder, Engine::kServer),
                         testing::EngineName);

}  // namespace
}  // namespace tolva
