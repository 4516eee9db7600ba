// The tests' server outlives no test program: one that crashes has its
// server stopped and its folder removed all the same.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "testing/pg_server.h"

namespace tolva::testing {
namespace {

// Run by the test below in a program of its own: starts the server, says
// where it is, and crashes.
TEST(TestServer, DISABLED_StartsAndCrashes) {
  std::string why;
  const std::string db = FreshDatabase(&why);
  ASSERT_FALSE(db.empty()) << why;
  std::printf("DATABASE[%s]\n", db.c_str());
  std::fflush(stdout);
  std::abort();
}

TEST(TestServer, AProgramThatCrashesHasItsServerStopped) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  FILE* p = ::popen((self + " --gtest_filter=TestServer.DISABLED_StartsAndCrashes "
                            "--gtest_also_run_disabled_tests 2>/dev/null").c_str(),
                    "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  const int status = ::pclose(p);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  const auto at = out.find("DATABASE[host=");
  ASSERT_NE(at, std::string::npos) << out;
  const auto from = at + std::string("DATABASE[host=").size();
  const std::string dir = out.substr(from, out.find(' ', from) - from);
  ASSERT_EQ(dir.rfind("/tmp/tolva-pg-", 0), 0u) << dir;
  // The watchdog stops the server and removes its folder.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::filesystem::exists(dir) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(dir)) << dir << " left behind";
}

}  // namespace
}  // namespace tolva::testing
