// Fixed-width lines for the report baselines: a line of blanks, fields put in
// at their columns (text cut or padded, amounts rounded to cents with a
// trailing sign, dates as m/dd/yy), appended to a buffer that goes to the
// output file 64 KiB at a time.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/day_number.h"

namespace tolva::bench {

class Lines {
 public:
  explicit Lines(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {
    buffer_.reserve(kChunk + 256);
  }
  ~Lines() {
    Flush();
    if (fd_ >= 0) ::close(fd_);
  }
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;

  // Starts a new line of blanks.
  Lines& New() {
    std::memset(line_, ' ', sizeof line_);
    return *this;
  }
  // Columns count from 1, as on the printed page.
  Lines& Text(int col, int width, std::string_view v) {
    const size_t n = std::min(v.size(), static_cast<size_t>(width));
    std::memcpy(line_ + col - 1, v.data(), n);
    return *this;
  }
  // Right-aligned in `width` columns ending with the sign position.
  Lines& Amount(int col, int width, double v, bool commas = false) {
    long long cents = std::llround(v * 100);
    char* p = line_ + col - 1 + width - 1;
    *p-- = cents < 0 ? '-' : ' ';
    if (cents < 0) cents = -cents;
    *p-- = static_cast<char>('0' + cents % 10);
    *p-- = static_cast<char>('0' + cents / 10 % 10);
    *p-- = '.';
    long long units = cents / 100;
    for (int digits = 0;; ++digits) {
      if (commas && digits > 0 && digits % 3 == 0) *p-- = ',';
      *p-- = static_cast<char>('0' + units % 10);
      units /= 10;
      if (units == 0) break;
    }
    return *this;
  }
  Lines& Date(int col, int32_t day) {
    char* p = line_ + col - 1;
    const CivilDate d = CivilFromDay(day);
    p[0] = d.month >= 10 ? '1' : ' ';
    p[1] = static_cast<char>('0' + d.month % 10);
    p[2] = '/';
    p[3] = static_cast<char>('0' + d.day / 10);
    p[4] = static_cast<char>('0' + d.day % 10);
    p[5] = '/';
    p[6] = static_cast<char>('0' + d.year / 10 % 10);
    p[7] = static_cast<char>('0' + d.year % 10);
    return *this;
  }
  Lines& Whole(int col, int width, long long v) {
    char* p = line_ + col - 1 + width - 1;
    do {
      *p-- = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0);
    return *this;
  }
  // Ends the line after `width` columns.
  void End(int width) {
    buffer_.append(line_, width);
    buffer_.append("\n\r", 2);
    if (buffer_.size() >= kChunk) Flush();
  }
  void Blank() { buffer_.append("\n\r", 2); }
  // A carriage return alone: no line on paper, a byte of the printout.
  void Return() {
    buffer_.push_back('\r');
    if (buffer_.size() >= kChunk) Flush();
  }

  void Flush() {
    if (fd_ >= 0 && !buffer_.empty() && ::write(fd_, buffer_.data(), buffer_.size()) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
    buffer_.clear();
  }

 private:
  static constexpr size_t kChunk = 64 * 1024;
  int fd_;
  char line_[96];
  std::string buffer_;
};

}  // namespace tolva::bench
