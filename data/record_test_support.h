// Test support for the record files: a fresh directory per test, a store
// over it whose fatal hook throws (so a test can watch a fatal failure), and
// small record builders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/record_file.h"
#include "data/records.h"

namespace tolva::testing_records {

// What the fatal hook throws in tests.
struct Fatal {
  FatalInfo info;
};

inline std::string MakeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tolva-data-XXXXXX").string();
  char* dir = ::mkdtemp(tmpl.data());
  EXPECT_NE(dir, nullptr);
  return tmpl;
}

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
  void OpenAll() {
    for (FileId id : {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY, FileId::CON}) {
      files.file(id).Open();
      if (files.ErrorCode() == kErrFileNotFound) files.file(id).Create();
    }
  }
};

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    Reopen();
  }
  void TearDown() override {
    store_.reset();
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(dir_);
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
    s().REC = RecRecord{};
    s().REC.DATE = date;
    s().REC.CUSNO = cusno;
    s().REC.REF = ref;
    s().REC.AMOUNT = amount;
    files().REC().Add();
    EXPECT_EQ(code(), 0);
    return files().REC().Pointer();
  }
  int32_t AddCus(std::string_view cusno, std::string_view name) {
    s().CUS = CusRecord{};
    s().CUS.CUSNO = cusno;
    s().CUS.NAME = name;
    files().CUS().Add();
    return code() == 0 ? files().CUS().Pointer() : 0;
  }

  std::string dir_;
  std::unique_ptr<Store> store_;
};

}  // namespace tolva::testing_records
