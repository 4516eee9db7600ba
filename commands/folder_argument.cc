/*
 * Rewrites the argument in place while CLI11 parses it, refusing an empty one.
 */
#include "commands/folder_argument.h"

#include <filesystem>
#include <string>

namespace tolva {

CLI::Validator FolderFromStart() {
  return CLI::Validator(
      [](std::string& path) {
        if (path.empty()) return std::string("an empty folder name");
        path = std::filesystem::absolute(path).lexically_normal().string();
        // Normalizing keeps a final slash; the size test leaves "/" itself whole.
        if (path.size() > 1 && path.back() == '/') path.pop_back();
        return std::string();
      },
      "", "dir");
}

}  // namespace tolva
