// Data folders made once per build and shared by the tests of the command
// line: one typed in through the real screens (the console program's own
// files) and a large one for the commands' progress line.
//
// Each test runs in a process of its own, often several at once, so a
// folder is made under a lock in the build directory the first time a test
// asks for it and reused by every later test until the program is built
// again. A test copies it before it changes anything.
//
// The console's folder, as entered (today 3/15/91):
//   customers  100 ACME HARDWARE (labels Y), 200 MÜLLER, KARL (labels Y),
//              300 BAKER SUPPLY CO (labels N)
//   descriptions INVOICE, PAYMENT; company format 1 (walk::kFormat)
//   charges    100  1/05/91 INV001 89.95    100  2/01/91 INV002 33.33
//              100  3/10/91 INV003  0.07    100  3/20/91 INV007 12.34
//              200 12/01/90 INV004 143.32   200  2/20/91 INV005 250.00
//              300  3/01/91 INV006 40.10
//   a payment of 50.00 from 300 dated 3/05/91, posted: INV006 paid off and
//   a credit of 9.90 left for 300 dated 3/05/91;
//   then a payment of 100.00 from 200 dated 3/12/91, entered and waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tolva::e2e {

// The folder the console program made, read-only by agreement.
const std::string& ConsoleFolder();

// A folder of 200 customers and `charges` charges, brought in by import.
const std::string& LargeFolder(int64_t charges);

// The folder `name` under the build's cache, made by `make` into an empty
// folder the first time (under a lock, so tests started together make it
// once); remade after a new build of the program. Fails the test and
// returns "" when `make` fails.
std::string MadeOnce(const std::string& name, const std::function<bool(const std::string&)>& make);

}  // namespace tolva::e2e
