/*
 * Fills one page buffer at the head's position and lends it to the callback when the form is full.
 */
#include "printers/paper_feed.h"

#include <utility>

namespace tolva {

PaperFeed::PaperFeed(int lines, PageDone done)
    : lines_(lines > 0 ? lines : 66), done_(std::move(done)), page_(lines_) {}

void PaperFeed::Feed(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\n') {
      started_ = true;
      if (++line_ == lines_) NextPage();
    } else {
      Put(c);
    }
  }
}

void PaperFeed::Put(unsigned char c) {
  started_ = true;
  std::string& line = page_[line_];
  const size_t at = column_++;
  // The column has already moved on, so trailing blanks never lengthen the line.
  if (c == ' ' || c == 0) return;
  if (line.size() <= at) line.resize(at + 1, ' ');
  line[at] = static_cast<char>(c);
}

void PaperFeed::NextPage() {
  done_(page_);
  ++pages_;
  // Empties the strings but keeps all `lines_` entries, which Put indexes unchecked.
  for (std::string& line : page_) line.clear();
  line_ = 0;
  started_ = false;
}

void PaperFeed::Finish() {
  if (started_) NextPage();
}

}  // namespace tolva
