#include "commands/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <iostream>

#include "commands/command.h"
#include "commands/data_folder.h"
#include "platform/printer_factory.h"

namespace tolva {
namespace {

// An option naming a file, made whole while the command line is read (a
// relative path is taken from where the command was started, not from -C's
// folder) and stored with `prefix` before it; "-" stays "-" where allowed.
CLI::Option* AddPathOption(CLI::App& command, const std::string& names, std::string* destination,
                           const std::string& description, std::string prefix, bool dash) {
  return command.add_option(names, *destination, description)
      ->type_name("FILE")
      ->transform(CLI::Validator(
          [prefix, dash](std::string& path) {
            if (path.empty()) return std::string("an empty file name");
            if (!(dash && path == "-")) path = prefix + std::filesystem::absolute(path).string();
            return std::string();
          },
          "", names));
}

}  // namespace

CLI::Option* AddOutputOption(CLI::App& command, std::string* destination,
                             const std::string& description) {
  return AddPathOption(command, "-o,--output", destination, description, "", true);
}

CLI::Option* AddPdfOption(CLI::App& command, std::string* destination,
                          const std::string& description) {
  // A trailing "/" (a folder) stays on the whole path.
  return AddPathOption(command, "--pdf", destination, description, "pdf:", false);
}

std::unique_ptr<Printer> PrinterFor(const std::string& destination) {
  if (destination.empty()) return MakePrinter(std::getenv("TOLVA_PRINTER"));
  // Only --pdf gives a destination that does not start with "/" or be "-".
  if (destination.starts_with("pdf:")) return MakePrinter(destination.c_str());
  return MakeNamedPrinter(destination);
}

TextOutput::~TextOutput() {
  if (out_ != nullptr && out_ != stdout) std::fclose(out_);
}

bool TextOutput::Open(const std::string& destination, std::string* error) {
  if (destination.empty() || destination == "-") {
    out_ = stdout;
    return true;
  }
  path_ = destination;
  std::string reason;
  if (!file_.Open(destination, &reason) || (out_ = fdopen(file_.fd(), "w")) == nullptr) {
    if (reason.empty()) reason = std::strerror(errno);
    *error = "cannot write " + destination + ": " + reason + "; nothing written";
    file_.Abandon();
    return false;
  }
  file_.Release();
  return true;
}

bool TextOutput::Finish(std::string* error) {
  const bool flushed = std::fflush(out_) == 0 && !std::ferror(out_);
  const int err = errno;
  if (out_ == stdout) {
    if (!flushed) *error = std::string("cannot write to standard output: ") + std::strerror(err);
    return flushed;
  }
  const bool closed = std::fclose(out_) == 0;
  const int close_err = errno;
  out_ = nullptr;
  std::string reason;
  if (!flushed || !closed) {
    *error = "cannot write " + path_ + ": " + std::strerror(flushed ? close_err : err);
    file_.Abandon();
    return false;
  }
  if (!file_.Commit(&reason)) {
    *error = "cannot write " + path_ + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace tolva

namespace tolva {

int WriteFromFolder(const std::string& destination,
                    const std::function<void(Context&, TextOutput&)>& write) {
  std::unique_ptr<DataFolder> folder = DataFolder::Open(nullptr);
  if (!folder) return kExitFailed;
  TextOutput out;
  std::string error;
  if (!out.Open(destination, &error)) {
    std::cerr << "tolva: " << error << "\n";
    return kExitFailed;
  }
  write(folder->ctx(), out);
  if (!out.Finish(&error)) {
    std::cerr << "tolva: " << error << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace tolva
