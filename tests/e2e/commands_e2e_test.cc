#include <gtest/gtest.h>

#include "tests/e2e/console_folder.h"

namespace tolva::e2e {
namespace {

TEST(CommandsOnConsoleFiles, Make) { ASSERT_FALSE(ConsoleFolder().empty()); }

}  // namespace
}  // namespace tolva::e2e
