// A PostgreSQL server of the tests' own: Debian's postgresql (the newest
// version under /usr/lib/postgresql), a cluster made in a temporary folder,
// run as an unprivileged user (the tests may run as root, which the server
// refuses: the folder then belongs to "nobody", who runs it), listening
// only on a Unix socket in that folder. Started at the first test that asks
// for a database and stopped when the test program ends (a gtest global
// environment); each test gets a fresh database of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tolva::testing {

// The engines the record files can be on: a folder's files, or the tables
// of a database on the tests' server.
enum class Engine { kFolder, kServer };

// For INSTANTIATE_TEST_SUITE_P: "Folder", "Server".
std::string EngineName(const ::testing::TestParamInfo<Engine>& info);

// The database a store on `engine` uses: "" for a folder, a fresh one on
// the server (a failure of the test when there is no server to be had).
std::string DatabaseFor(Engine engine);

// The libpq connection string of a new, empty database on the tests'
// server, starting the server at the first call; "" when there is no
// server to be had, with `*why` saying why.
std::string FreshDatabase(std::string* why);

// Stops the server if one was started (the tests' environment does it at
// the end; a program without gtest's environments calls it itself).
void StopTestServer();

}  // namespace tolva::testing
