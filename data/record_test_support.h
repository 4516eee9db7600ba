// Test support for the record files: a fresh directory (or, on the server,
// a fresh database) per test and a store over it whose fatal hook throws (so
// a test can watch a fatal failure).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/record_file.h"
#include "data/posting_history.h"
#include "data/records.h"
#include "testing/files_context.h"
#include "testing/pg_server.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva::testing_records {

// What the fatal hook throws in tests.
struct Fatal {
  FatalInfo info;
};

using testing::Engine;

// The five buffers and a store over `dir`, or over the database that
// `database` names when it is not empty.
struct Store {
  explicit Store(const std::string& dir, const std::string& database = "")
      : files(dir, &REC, &DES, &CUS, &PAY, &CON,
              [](const FatalInfo& info) { throw Fatal{info}; }) {
    if (!database.empty()) files.UseDatabase(database);
  }
  RecRecord REC;
  DesRecord DES;
  CusRecord CUS;
  PayRecord PAY;
  ConRecord CON;
  DataStore files;

  // Start-up: open each file, creating the missing ones.
  void OpenAll() { testing::OpenOrCreateFiles(files); }
};

class RecordFileTest : public ::testing::Test {
 protected:
  // A fresh folder each time: a test may tear down and set up again for
  // each of its cases.
  void SetUp() override {
    scratch_ = std::make_unique<testing::ScratchDir>();
    dir_ = scratch_->path();
    database_ = testing::DatabaseFor(engine());
    if (OnServer() && database_.empty()) GTEST_FAIL();
    Reopen();
  }
  // The engine under the store: a folder here, either in RecordEngineTest.
  virtual Engine engine() const { return Engine::kFolder; }
  bool OnServer() const { return engine() == Engine::kServer; }
  void TearDown() override {
    store_.reset();
    scratch_.reset();
  }
  // A new store over the same directory, as at the next start.
  void Reopen() {
    store_.reset();
    store_ = std::make_unique<Store>(dir_, database_);
    store_->OpenAll();
  }
  Store& s() { return *store_; }
  DataStore& files() { return store_->files; }
  int code() { return store_->files.ErrorCode(); }

  // Adds a charge; returns its record number.
  int32_t AddRec(int32_t date, std::string_view cusno, double amount = 1,
                 std::string_view ref = "") {
    s().REC = testing::Item(cusno, date, amount, ref, "", "");
    files().REC().Add();
    EXPECT_EQ(code(), 0);
    return files().REC().Pointer();
  }
  int32_t AddCus(std::string_view cusno, std::string_view name) {
    s().CUS = testing::Customer{.cusno = cusno, .name = name}.record();
    files().CUS().Add();
    return code() == 0 ? files().CUS().Pointer() : 0;
  }

  std::unique_ptr<testing::ScratchDir> scratch_;
  std::string dir_;
  std::string database_;  // the server's database, on the server
  std::unique_ptr<Store> store_;
};

// The same tests on each engine.
class RecordEngineTest : public RecordFileTest, public ::testing::WithParamInterface<Engine> {
 protected:
  Engine engine() const override { return GetParam(); }
};

}  // namespace tolva::testing_records
