/*
 * Writes and reads the data files through SQLite alone, each call opening its own connection and
 * closing it before it returns, so no handle is carried from one call to the next. The insert
 * helpers build one statement as text, their strings as blank-padded hex blobs, and pass it to
 * SqlExec. Neither open mode creates files, so a path that does not exist is reported as a
 * failure.
 */
#include "tests/e2e/sql_files.h"

#include <sqlite3.h>

#include <string>

namespace tolva::e2e {

// Hex needs no escaping, so quotes, NULs and bytes above 127 go through unchanged: "N" at width 3
// gives X'4E2020'.
std::string SqlBlob(std::string_view bytes, int width) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string padded(bytes);
  if (static_cast<int>(padded.size()) < width) padded.resize(width, ' ');
  std::string out = "X'";
  // Unsigned, because a negative char would index before kDigits; 0x82 gives '8', then '2'.
  for (unsigned char c : padded) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out + "'";
}

::testing::AssertionResult SqlExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close; db is null when
    // SQLite could not allocate the handle.
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return ::testing::AssertionFailure() << path << ": " << message;
  }
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) return ::testing::AssertionFailure() << path << ": " << sql << ": " << message;
  return ::testing::AssertionSuccess();
}

std::vector<std::string> SqlRows(const std::string& path, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << path << ": cannot open";
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << path << ": " << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      if (i > 0) row += '|';
      // The blob is fetched before its length, since fetching may convert a number to text. NULL
      // and an empty blob both give a null pointer and come out as an empty field.
      const void* bytes = sqlite3_column_blob(stmt, i);
      row.append(static_cast<const char*>(bytes ? bytes : ""), sqlite3_column_bytes(stmt, i));
    }
    rows.push_back(row);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

::testing::AssertionResult InsertCustomer(const std::string& dir, const CustomerRow& c) {
  // The values follow the column list, NAME before CUSNO; the phone goes in as an integer and
  // INTEREST is always "N".
  return SqlExec(dir + "/CUSTMERS.DAT",
                 "INSERT INTO CUSTMERS (NAME, CUSNO, ADDR1, ADDR2, PHONE, CONTACTS, LABELS, "
                 "INTEREST) VALUES (" +
                     SqlBlob(c.name, 25) + ", " + SqlBlob(c.cusno, 5) + ", " +
                     SqlBlob(c.addr1, 25) + ", " + SqlBlob(c.addr2, 35) + ", " +
                     std::to_string(c.phone) + ", " + SqlBlob(c.contacts, 25) + ", " +
                     SqlBlob(c.labels, 1) + ", " + SqlBlob("N", 1) + ")");
}

::testing::AssertionResult InsertDescription(const std::string& dir, std::string_view text) {
  return SqlExec(dir + "/DESCRPTS.DAT",
                 "INSERT INTO DESCRPTS (DSCRPT) VALUES (" + SqlBlob(text, 14) + ")");
}

::testing::AssertionResult InsertCharge(const std::string& dir, int32_t day_number,
                                        std::string_view cusno, std::string_view acct,
                                        std::string_view ref, std::string_view desc,
                                        double amount) {
  // ACCT comes before CUSNO here, unlike in the parameters. The amount is written with six
  // decimals, 15.5 as 15.500000.
  return SqlExec(dir + "/RECVABLE.DAT",
                 "INSERT INTO RECVABLE (DATE, ACCT, CUSNO, REF, DESC, AMOUNT) VALUES (" +
                     std::to_string(day_number) + ", " + SqlBlob(acct, 25) + ", " +
                     SqlBlob(cusno, 5) + ", " + SqlBlob(ref, 8) + ", " + SqlBlob(desc, 14) +
                     ", " + std::to_string(amount) + ")");
}

}  // namespace tolva::e2e
