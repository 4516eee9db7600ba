// The folder's claims (platform/folder_lock.h) when the files are the
// tables of a database: advisory locks of the server on a connection of
// their own, which the server lets go when the connection ends, however
// the program ends. What must run alone takes the claim's lock
// exclusively, a save shares it. Each program's line is its connection's
// application name ("tolva PID doing"), so `tolva who` lists the server's
// own view of who is connected.
#pragma once

#include <memory>
#include <string>

#include "platform/folder_lock.h"

namespace tolva {

class DatabaseFolderLock : public FolderLock {
 public:
  // On the database `conninfo` names; connects at the first claim.
  explicit DatabaseFolderLock(std::string conninfo);
  ~DatabaseFolderLock() override;
  DatabaseFolderLock(const DatabaseFolderLock&) = delete;
  DatabaseFolderLock& operator=(const DatabaseFolderLock&) = delete;

  // Connects now: false with `*why` (one line, never the connection
  // string) when the server cannot be reached.
  bool Connect(std::string* why);

  // `dir` is not used: the database is the folder.
  FolderLockResult Acquire(const std::string& dir, std::string_view doing = "running",
                           int wait_ms = 0) override;
  FolderLockResult AcquireShared(const std::string& dir, int wait_ms = 0) override;
  void Release(const std::string& dir) override;
  void SetDoing(const std::string& dir, std::string_view doing) override;
  std::vector<FolderWorker> Workers(const std::string& dir) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolva
