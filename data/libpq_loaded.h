// The PostgreSQL client library, loaded at the first connection to a
// server rather than linked: it and the libraries it needs (TLS, Kerberos,
// LDAP: some twenty) would otherwise be loaded at every start of the
// program, which triples the start of a command on a folder's files. Only
// the engine's code (data/pg_*.cc) calls it, through the table below.
#pragma once

#include <libpq-fe.h>

#include <string>

namespace tolva {

#define TOLVA_LIBPQ_FUNCTIONS(X)                                                             \
  X(PQclear) X(PQcmdTuples) X(PQconnectdb) X(PQconninfoFree) X(PQconninfoParse)              \
  X(PQerrorMessage) X(PQexec) X(PQexecParams) X(PQexecPrepared) X(PQfinish) X(PQfreemem)     \
  X(PQftype) X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQntuples) X(PQprepare)           \
  X(PQresultErrorField) X(PQresultErrorMessage) X(PQresultStatus) X(PQsetNoticeProcessor)    \
  X(PQreset) X(PQstatus) X(PQtransactionStatus) X(PQputCopyData) X(PQputCopyEnd) X(PQgetResult) \
  X(PQenterPipelineMode) X(PQexitPipelineMode) X(PQpipelineSync) X(PQsendQueryParams)         \
  X(PQsendQueryPrepared)

struct Libpq {
#define TOLVA_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
  TOLVA_LIBPQ_FUNCTIONS(TOLVA_LIBPQ_MEMBER)
#undef TOLVA_LIBPQ_MEMBER
};

// Loads the library once (libpq.so.5); null, with `*why` saying so, when it
// cannot be loaded.
const Libpq* LoadLibpq(std::string* why);
// The library, once LoadLibpq has loaded it.
const Libpq& Pq();

}  // namespace tolva
