/*
 * Loads libpq on the first call and fills one shared table of function pointers, which later calls
 * return.
 */
#include "data/libpq_loaded.h"

#include <dlfcn.h>

namespace tolva {
namespace {

Libpq loaded;
bool tried = false;
std::string failure;

}  // namespace

const Libpq* LoadLibpq(std::string* why) {
  if (!tried) {
    // Set before the attempt, so a failure is kept and repeated to later callers, not tried again.
    tried = true;
    void* lib = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      failure = std::string("the PostgreSQL client library cannot be loaded: ") + ::dlerror();
    } else {
#define TOLVA_LIBPQ_LOAD(name)                                                      \
  loaded.name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name));            \
  if (loaded.name == nullptr && failure.empty()) failure = "libpq.so.5 has no " #name;
      TOLVA_LIBPQ_FUNCTIONS(TOLVA_LIBPQ_LOAD)
#undef TOLVA_LIBPQ_LOAD
    }
  }
  if (!failure.empty()) {
    *why = failure;
    return nullptr;
  }
  return &loaded;
}

// The pointers are null until LoadLibpq has succeeded.
const Libpq& Pq() { return loaded; }

}  // namespace tolva
