// The shared working variables every procedure sees. Strings start blank,
// numbers 0; nothing resets them as a whole during a run.
#pragma once

#include <cstdint>

#include "base/fixed_string.h"

namespace tolva {

// REQUEST_MODE values, as callers and callees of tables and forms use them.
inline constexpr int16_t kRequestDone = 0;
inline constexpr int16_t kRequestAdd = 1;
inline constexpr int16_t kRequestChange = 2;
inline constexpr int16_t kRequestDelete = 3;
inline constexpr int16_t kRequestSelect = 4;

struct WorkingStorage {
  int16_t REQUEST_MODE = 0;
  Str<30> MESSAGE;
  int16_t REPORT_PAGE = 0;
  int16_t REPORT_LINE = 0;
  int32_t LAST_DATE = 0;       // day number
  Str<5> ACCOUNT_NUMBER;
  Str<15> STATEMENT_DATE;
  Str<2> FORMAT_NUMBER;
  Str<1> REPLY;
};

}  // namespace tolva
