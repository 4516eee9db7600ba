// The static locals of the procedures: they live for the whole run and keep
// their values between calls. Each procedure (or each instance of a generic
// design) keeps them in a struct of its own, fetched by type:
//
//   auto& l = ctx.locals.Get<ChgesLocals>();
//
// The struct is value-initialised on first use (0 and blank, as at program
// start) and lives as long as the context.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tolva {

class Locals {
 public:
  template <class T>
  T& Get() {
    auto& slot = slots_[std::type_index(typeid(T))];
    if (!slot) slot = std::shared_ptr<void>(new T{}, [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace tolva
