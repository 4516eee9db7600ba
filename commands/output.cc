#include "commands/output.h"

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

CLI::Option* AddOutputOption(CLI::App& command, std::string* destination,
                             const std::string& description) {
  return command.add_option("-o,--output", *destination, description)
      ->type_name("FILE")
      ->transform(CLI::Validator(
          [](std::string& path) {
            if (path.empty()) return std::string("an empty file name");
            if (path != "-") path = std::filesystem::absolute(path).string();
            return std::string();
          },
          "", "output"));
}

std::unique_ptr<Printer> PrinterFor(const std::string& destination) {
  if (destination.empty()) return MakePrinter(std::getenv("TOLVA_PRINTER"));
  return MakeNamedPrinter(destination);
}

TextOutput::~TextOutput() {
  if (out_ != nullptr && out_ != stdout) {
    std::fclose(out_);
    ::unlink(temp_.c_str());
  }
}

bool TextOutput::Open(const std::string& destination, std::string* error) {
  if (destination.empty() || destination == "-") {
    out_ = stdout;
    return true;
  }
  path_ = destination;
  const std::filesystem::path target(destination);
  temp_ = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp_.data());
  if (fd < 0 || (out_ = fdopen(fd, "w")) == nullptr) {
    *error = "cannot write " + destination + ": " + std::strerror(errno);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temp_.c_str());
    }
    return false;
  }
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
  out_ = nullptr;
  if (!flushed || !closed || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    *error = "cannot write " + path_ + ": " + std::strerror(flushed && closed ? errno : err);
    ::unlink(temp_.c_str());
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
