// Readable names of key codes ("Ctrl-Enter", "Alt-F5", "'a'"), for test
// failures and diagnostics.
#pragma once

#include <string>
#include <vector>

namespace tolva {

std::string KeyName(int code);
// The names of `codes`, separated by blanks.
std::string KeyNames(const std::vector<int>& codes);

}  // namespace tolva
