// The paper of a line printer on continuous forms: the bytes of a print run
// become pages of lines, each page the form's number of lines long.
//
// The print head moves as on the printer: LF (10) feeds the paper one line
// and keeps the column, CR (13) returns to column 1, every other byte is
// printed where the head stands and moves it one column on. A blank (and a
// NUL) leaves what is printed under it, as an unprinted position on paper
// does; any other byte printed over a character replaces it. Every `lines`
// line feeds the paper passes into the next form, so the pages are the
// printout's own, whatever the sections were.
//
// A page is handed on once the paper has left it. A page on which nothing
// was printed and no line fed (where the head stands after the last footer)
// is no page at all; a page fed through blank is one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

class PaperFeed {
 public:
  // One page: its lines of code-page bytes, each cut after its last
  // character, `lines` of them.
  using Page = std::vector<std::string>;
  using PageDone = std::function<void(const Page&)>;

  // `lines`: the form length; 0 is a printout without pages, taken as one
  // page of 66 lines after another, the length of a letter page.
  PaperFeed(int lines, PageDone done);

  void Feed(std::string_view bytes);
  // Hands on the page in progress, if anything is on it.
  void Finish();

  // True once something was printed on the page in progress or a line
  // fed on it.
  bool PageStarted() const { return started_; }
  // Pages handed on so far.
  long pages() const { return pages_; }

 private:
  void Put(unsigned char c);
  void NextPage();

  int lines_;
  PageDone done_;
  Page page_;
  int line_ = 0;
  size_t column_ = 0;
  bool started_ = false;
  long pages_ = 0;
};

}  // namespace tolva
