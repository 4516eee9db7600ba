// A text printer that writes code-page bytes as UTF-8, for a destination
// read where text is UTF-8 (an editor, a print queue that expects UTF-8
// text). Each byte above 127 becomes its code-page character in UTF-8;
// everything else, line ends and the line feeds that fill a page included,
// goes through as it stands. The destination wrapped does the writing and
// the retrying: the same bytes always become the same UTF-8, so its retry
// of the same bytes stays whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace tolva {

class Utf8Printer : public Printer {
 public:
  explicit Utf8Printer(std::unique_ptr<Printer> text) : text_(std::move(text)) {}

  std::string Name() const override { return text_->Name(); }
  bool Write(std::string_view bytes, std::string* reason) override;
  bool EndRun(std::string* reason) override { return text_->EndRun(reason); }
  void BeginRun(const PrintForm& form) override { text_->BeginRun(form); }
  void BeginDocument(std::string_view name) override { text_->BeginDocument(name); }
  void MarkPage(std::span<const LineMark> lines) override { text_->MarkPage(lines); }

 private:
  std::unique_ptr<Printer> text_;
  std::string utf8_;
};

}  // namespace tolva
