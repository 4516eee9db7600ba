// The words the generator builds its records from. Every text fits its
// field: descriptions 14 characters, trades and surnames short enough that
// "SURNAME TRADE" stays within a 25-character name.
#pragma once

namespace tolva::datagen {

// 64 surnames and 32 trades make 2048 different pairs; beyond that many customers, names with an
// index are certain, and chance repeats bring them much sooner. Words are picked by position, so
// adding, removing or reordering entries in a list changes the data a given seed produces.
inline constexpr const char* kSurnames[] = {
    "ABBOTT",  "ALDEN",   "BAKER",   "BARLOW",  "BENSON",  "BRADY",   "CALLOWAY", "CARTER",
    "CHANDLER", "COLLINS", "DALTON",  "DAVIES",  "DEXTER",  "DOYLE",   "EASTON",   "ELLIS",
    "FARRELL", "FENWICK", "FLYNN",   "FOSTER",  "GARNER",  "GIBBS",   "GRAHAM",   "HARPER",
    "HAYES",   "HOLLAND", "HUDSON",  "INGRAM",  "JARVIS",  "KEATON",  "KELLER",   "LANDRY",
    "LAWSON",  "MADDOX",  "MARLOW",  "MCKAY",   "MERCER",  "MORGAN",  "NASH",     "NOLAN",
    "OSBORNE", "PARKER",  "PRESTON", "QUINN",   "RAMSEY",  "REDMOND", "RIVERA",   "SAWYER",
    "SHELBY",  "SLOANE",  "SUTTON",  "TALBOT",  "THORNE",  "TUCKER",  "VANCE",    "WALKER",
    "WARREN",  "WEBSTER", "WHITAKER", "WINSLOW", "WOLFE",   "YATES",   "YORK",     "ZIMMER",
};

// The longest trade has 9 letters and the longest surname 8, so a pair takes at most 18 characters
// with its space. That leaves 7 of the 25 for the index added to a repeated name, which needs at
// most 6.
inline constexpr const char* kTrades[] = {
    "HARDWARE",  "PLUMBING",  "BAKERY",    "MOTORS",    "FLORIST",   "PRINTING",  "ROOFING",
    "DENTAL",    "PHARMACY",  "LUMBER",    "ELECTRIC",  "TAILORS",   "CATERING",  "GARAGE",
    "BOOKS",     "TRAVEL",    "FARMS",     "CLEANERS",  "SUPPLY",    "MARINE",    "OPTICAL",
    "PAINTING",  "INSURANCE", "REALTY",    "DAIRY",     "FURNITURE", "KENNELS",   "MILLS",
    "& SONS",    "BROTHERS",  "& CO",      "LTD",
};

// Used only for a customer's contact, joined to a surname drawn separately from the one in the
// customer's name.
inline constexpr const char* kFirstNames[] = {
    "ALICE", "BRIAN", "CAROL", "DAVID", "EDNA",  "FRANK", "GRACE", "HENRY",
    "IRENE", "JAMES", "KAREN", "LARRY", "MARY",  "NEIL",  "OLIVE", "PETER",
    "RUTH",  "SAM",   "TINA",  "WALTER", "ANNE", "CARL",  "DIANE", "GEORGE",
};

// A house number from 100 to 9999 goes in front.
inline constexpr const char* kStreets[] = {
    "MAIN STREET",   "OAK AVENUE",   "ELM STREET",    "MAPLE DRIVE",   "PARK ROAD",
    "CEDAR LANE",    "MILL ROAD",    "RIVER STREET",  "CHURCH STREET", "HIGH STREET",
    "LAKE VIEW DR",  "PINE STREET",  "WASHINGTON AVE", "MARKET STREET", "SPRING ROAD",
    "HILLSIDE AVE",  "BRIDGE STREET", "COLLEGE AVE",  "UNION STREET",  "FOREST DRIVE",
};

// One row supplies city, state, postal code and area code together, so a customer's address and
// telephone agree.
struct City {
  const char* name;
  const char* state;
  // A draw of 0 to 89 is added, so the sum must stay below 100000 to keep five digits.
  int zip;   // the first of the city's postal codes
  int area;  // telephone area code
};

// Codes that begin with zero are written without it, because a leading 0 would make the literal
// octal. The generator pads it back: 8601 plus a draw of 5 becomes 08606.
inline constexpr City kCities[] = {
    {"SPRINGFIELD", "IL", 62701, 217}, {"MADISON", "WI", 53703, 608},
    {"COLUMBUS", "OH", 43201, 614},    {"ALBANY", "NY", 12201, 518},
    {"SALEM", "OR", 97301, 503},       {"TRENTON", "NJ", 8601, 609},
    {"DOVER", "DE", 19901, 302},       {"AUSTIN", "TX", 78701, 512},
    {"RALEIGH", "NC", 27601, 919},     {"HARTFORD", "CT", 6101, 860},
    {"LANSING", "MI", 48901, 517},     {"TOPEKA", "KS", 66601, 785},
    {"BOISE", "ID", 83701, 208},       {"RICHMOND", "VA", 23218, 804},
    {"CONCORD", "NH", 3301, 603},      {"DENVER", "CO", 80201, 303},
};

// FINANCE CHARGE fills the 14 characters exactly. These go with positive amounts, and the credit
// list below with negative ones.
inline constexpr const char* kChargeDescriptions[] = {
    "SERVICE CALL", "PARTS",       "LABOR",       "RENTAL",     "FREIGHT",
    "INSTALLATION", "MAINTENANCE", "CONSULTING",  "SUPPLIES",   "REPAIR",
    "DELIVERY",     "INSPECTION",  "SUBSCRIPTION", "FINANCE CHARGE",
};
inline constexpr const char* kCreditDescriptions[] = {"RETURN CREDIT", "ALLOWANCE",
                                                      "PRICE ADJUST"};
// All three description lists are also stored as records of their own, charges first, then
// credits, then these.
inline constexpr const char* kPaymentDescriptions[] = {"CHECK", "CASH", "MONEY ORDER",
                                                       "CREDIT CARD", "BANK TRANSFER"};

// The text of one company format, copied field by field into a CON record.
struct Letterhead {
  const char* title;
  const char* company;
  const char* addr1;
  const char* addr2;
  const char* phone;
  const char* top;
  const char* bottom;
};

// Table order gives the format numbers, 01 to 04. Titles may repeat, as STATEMENT does in 01 and
// 03, so only the number tells formats apart.
inline constexpr Letterhead kLetterheads[] = {
    {"STATEMENT", "MIDSTATE SERVICE COMPANY", "1200 INDUSTRIAL PARKWAY", "SPRINGFIELD, IL 62703",
     "(217) 555-0142", "THANK YOU FOR YOUR BUSINESS.",
     "PLEASE REMIT WITHIN 30 DAYS OF THE STATEMENT DATE."},
    {"PAST DUE NOTICE", "MIDSTATE SERVICE COMPANY", "1200 INDUSTRIAL PARKWAY",
     "SPRINGFIELD, IL 62703", "(217) 555-0142", "YOUR ACCOUNT SHOWS AN UNPAID BALANCE.",
     "IF YOU HAVE ALREADY PAID, PLEASE DISREGARD THIS NOTICE."},
    {"STATEMENT", "MIDSTATE RENTALS", "88 DEPOT STREET", "MADISON, WI 53703", "(608) 555-0199",
     "RENTAL CHARGES ARE BILLED MONTHLY.", "QUESTIONS? CALL OUR OFFICE WEEKDAYS 8 TO 5."},
    {"ACCOUNT SUMMARY", "MIDSTATE SUPPLY", "41 HARBOR ROAD", "SALEM, OR 97301", "(503) 555-0110",
     "A SUMMARY OF YOUR OPEN ITEMS.", "FINANCE CHARGES APPLY TO BALANCES OVER 30 DAYS."},
};

}  // namespace tolva::datagen
