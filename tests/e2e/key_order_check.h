// The check that every key of every file agrees with the records, made
// through the record layer in the test process once the program has ended.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tolva::e2e {

// Walks every key of every file of `dir` forwards and backwards and checks
// it against the records: the same records as in record-number order, each
// once, in key order (strictly for the unique keys), the count that
// `Records` gives, and the backward walk the exact reverse of the forward.
::testing::AssertionResult KeysAgree(const std::string& dir);

}  // namespace tolva::e2e
