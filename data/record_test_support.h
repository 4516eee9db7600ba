// Test support for the record files: a fresh directory per test and a store
// over it whose fatal hook throws (so a test can watch a fatal failure).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/record_file.h"
#include "data/posting_history.h"
#include "data/records.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva::testing_records {

// What the fatal hook throws in tests.
struct Fatal {
  FatalInfo info;
};

// The five buffers and a store over `dir`.
struct Store {
  explicit Store(const std::string& dir)
      : files(dir, &REC, &DES, &CUS, &PAY, &CON,
              [](const FatalInfo& info) { throw Fatal{info}; }) {}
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
    Reopen();
  }
  void TearDown() override {
    store_.reset();
    scratch_.reset();
  }
  // A new store over the same directory, as at the next start.
  void Reopen() {
    store_.reset();
    store_ = std::make_unique<Store>(dir_);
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
  std::unique_ptr<Store> store_;
};

}  // namespace tolva::testing_records
