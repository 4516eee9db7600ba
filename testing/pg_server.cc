#include "testing/pg_server.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace tolva::testing {
namespace {

namespace fs = std::filesystem;

// The bin folder of the newest PostgreSQL installed; "" when none is.
std::string ServerBin() {
  std::string best;
  int best_version = -1;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const std::string v = e.path().filename().string();
    const int version = std::atoi(v.c_str());
    if (fs::exists(e.path() / "bin" / "initdb") && version > best_version) {
      best_version = version;
      best = (e.path() / "bin").string();
    }
  }
  return best;
}

class Server {
 public:
  ~Server() { Stop(); }

  // The server's base connection string, starting it once.
  std::string Base(std::string* why) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!started_) {
      started_ = true;
      Start();
    }
    *why = why_;
    return base_;
  }

  void Stop() {
    std::lock_guard<std::mutex> lock(mu_);
    if (admin_) PQfinish(admin_);
    admin_ = nullptr;
    if (!running_) return;
    running_ = false;
    Run(bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop >/dev/null 2>&1");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A new database on the server.
  std::string Fresh(std::string* why) {
    const std::string base = Base(why);
    if (base.empty()) return "";
    std::lock_guard<std::mutex> lock(mu_);
    const std::string name = "t" + std::to_string(++databases_);
    PGresult* r = PQexec(admin_, ("CREATE DATABASE " + name).c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) {
      *why = std::string("CREATE DATABASE failed: ") + PQerrorMessage(admin_);
      return "";
    }
    return base + " dbname=" + name;
  }

 private:
  // Runs a command of the server's, as its user when we are root.
  int Run(const std::string& command) {
    const std::string as = ::geteuid() == 0 ? "runuser -u nobody -- " : "";
    return std::system(("cd " + dir_ + " && " + as + command).c_str());
  }

  void Start() {
    bin_ = ServerBin();
    if (bin_.empty()) {
      why_ = "no PostgreSQL server under /usr/lib/postgresql (Debian's postgresql)";
      return;
    }
    char tmpl[] = "/tmp/tolva-pg-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
      why_ = "no temporary folder for the server";
      return;
    }
    dir_ = tmpl;
    if (::geteuid() == 0) {
      struct passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        why_ = "the server's folder cannot be given to the user nobody";
        return;
      }
    }
    if (Run(bin_ + "/initdb -D " + dir_ + "/data -U tolva -A trust -E UTF8 --locale=C -N >" +
            dir_ + "/initdb.log 2>&1") != 0) {
      why_ = "initdb failed: see " + dir_ + "/initdb.log";
      return;
    }
    const std::string options = "-c listen_addresses='' -c unix_socket_directories='" + dir_ +
                                "' -c fsync=off -c full_page_writes=off -c max_connections=40";
    if (Run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -o \"" + options +
            "\" start >/dev/null 2>&1") != 0) {
      why_ = "the server did not start: see " + dir_ + "/server.log";
      return;
    }
    running_ = true;
    Watch();
    const std::string base = "host=" + dir_ + " user=tolva";
    admin_ = PQconnectdb((base + " dbname=postgres").c_str());
    if (PQstatus(admin_) != CONNECTION_OK) {
      why_ = std::string("no connection to the server: ") + PQerrorMessage(admin_);
      return;
    }
    base_ = base;
  }

  // A watchdog of its own session (a signal to the tests' process group
  // does not reach it) that stops the server once this program has ended,
  // however it ended: it waits on a pipe whose only writer is this program
  // (close-on-exec, so no child holds it), which a crash closes as well as
  // a normal end.
  void Watch() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string as = ::geteuid() == 0 ? "runuser -u nobody -- " : "";
    const std::string script = "read _; cd " + dir_ + " && " + as + bin_ + "/pg_ctl -D " + dir_ +
                               "/data -m immediate -w stop >/dev/null 2>&1; rm -rf " + dir_;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();
      ::dup2(fds[0], 0);  // dup2 clears close-on-exec on the copy
      // Nor does it hold the tests' output open for whoever reads it.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    if (pid < 0) ::close(fds[1]);
    else watch_fd_ = fds[1];
  }

  std::mutex mu_;
  int watch_fd_ = -1;  // the watchdog's pipe, kept open till the program ends
  bool started_ = false;
  bool running_ = false;
  std::string bin_, dir_, base_, why_;
  PGconn* admin_ = nullptr;
  int databases_ = 0;
};

Server& TheServer() {
  static Server* server = new Server;  // stopped by the environment, never destroyed late
  return *server;
}

class StopServer : public ::testing::Environment {
 public:
  void TearDown() override { TheServer().Stop(); }
};

[[maybe_unused]] ::testing::Environment* const kStopServer =
    ::testing::AddGlobalTestEnvironment(new StopServer);

}  // namespace

std::string FreshDatabase(std::string* why) { return TheServer().Fresh(why); }

void StopTestServer() { TheServer().Stop(); }

std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::kFolder ? "Folder" : "Server";
}

std::string DatabaseFor(Engine engine) {
  if (engine == Engine::kFolder) return "";
  std::string why;
  std::string database = FreshDatabase(&why);
  if (database.empty()) ADD_FAILURE() << why;
  return database;
}

}  // namespace tolva::testing
