// The small data set of the walkthrough and what each printout of it must
// send to the printer, byte for byte, written out from the report layouts.
//
// Three customers (100 ACME HARDWARE, labels Y; 200 BAKER SUPPLY CO and
// 300 CARTER TOOL CO, labels N), the descriptions INVOICE and PAYMENT,
// company format 1, seven charges and three payments; today is 3/15/91.
//
//   charges   1/15/91 100 INV001 40.00    2/10/91 200 INV003 100.00
//             2/10/91 100 INV002 25.00    3/20/91 100 INV004  10.50
//             1/20/91 300 INV005 250.00   2/01/91 300 INV006  89.95
//             2/20/91 300 INV007 120.00
//   payments  3/01/91 100 50.00           3/05/91 200 120.00
//             3/10/91 300 459.95
//
// Posting pays INV001, leaves 15.00 of INV002, pays INV003 and leaves a
// credit of 20.00 for 200 dated 3/05/91 (blank reference, PAYMENT). The
// payment of 300 covers its three charges to the cent: nothing of 300 is
// left, so no report after posting and no statement shows it. None of 300's
// charges is dated 2/10/91, the day of the daily report.
#pragma once

#include <initializer_list>
#include <string>

namespace tolva::e2e::walk {

struct Customer {
  const char* cusno;
  const char* name;
  const char* addr1;
  const char* addr2;
  const char* phone_typed;   // digits as typed into the form
  const char* phone_shown;   // through (999)999-9999
  const char* contacts;
  bool labels;
};
inline constexpr Customer kAcme = {"100", "ACME HARDWARE", "12 MAIN ST", "SPRINGFIELD, IL 62701",
                                   "2175551234", "(217)555-1234", "JOHN DOE", true};
inline constexpr Customer kBaker = {"200", "BAKER SUPPLY CO", "4 OAK AVE", "DENVER, CO 80202",
                                    "5550199", "(000)555-0199", "MARY ROE", false};
inline constexpr Customer kCarter = {"300", "CARTER TOOL CO", "7 ELM ST", "PEORIA, IL 61602",
                                     "3095550123", "(309)555-0123", "AL CARTER", false};

struct Format {
  const char* cono;
  const char* formdsc;
  const char* name;
  const char* addr1;
  const char* addr2;
  const char* phon;
  const char* topcomnt;
  const char* botcomnt;
};
inline constexpr Format kFormat = {"1",
                                   "STATEMENT",
                                   "TOLVA SUPPLY INC",
                                   "100 FIRST AVE",
                                   "CHICAGO, IL 60601",
                                   "312-555-0100",
                                   "THANK YOU FOR YOUR BUSINESS",
                                   "PLEASE PAY WITHIN 30 DAYS"};

// Typed on both statement screens.
inline constexpr const char* kStatementDate = "MARCH 15, 1991";

// Before posting: the daily report of 2/10/91 and the payment listing.
std::string DailyReport();
std::string PaymentListing();
// After posting.
std::string DetailedPeriodReport();
std::string SummaryPeriodReport();
std::string AccountListing();
// The account listing of these accounts, in this order, on 3/15/91.
std::string AccountListingOf(std::initializer_list<Customer> accounts);
std::string Labels();
std::string FormatsListing();
// Both with the last date 3/15/91 (INV004 of 3/20/91 is left out).
std::string SmallStatements();
std::string LetterStatements();

}  // namespace tolva::e2e::walk
