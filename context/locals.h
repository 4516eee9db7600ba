// The static locals of the procedures: they live for the whole run and keep
// their values between calls. Each procedure (or each instance of a generic
// design) keeps them in a struct of its own, fetched by type:
//
//   auto& l = ctx.locals.Get<ChgesLocals>();
//
// The struct is value-initialised on first use (0 and blank, as at program
// start) and lives as long as the context.
//
// Screens fetch locals for every field they draw, so a fetch is an index
// into a vector: each type gets a slot number once per process (the numbers
// are the same for every context; the values are each context's own).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace tolva {

class Locals {
 public:
  template <class T>
  T& Get() {
    static const size_t slot_number = NextSlotNumber();
    if (slot_number >= slots_.size()) slots_.resize(slot_number + 1);
    auto& slot = slots_[slot_number];
    if (!slot) slot = std::shared_ptr<void>(new T{}, [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

 private:
  static size_t NextSlotNumber() {
    static std::atomic<size_t> next{0};
    return next++;
  }

  std::vector<std::shared_ptr<void>> slots_;
};

}  // namespace tolva
