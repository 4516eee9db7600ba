// Key tables: which member function of a class handles which key.
//
// A key dispatch is then a page of bindings and one look-up, and each key's
// work is a short member of its own, named for what it does:
//
//   static constexpr KeyBinding<Table, Flow> kKeys[] = {
//       {kKeyIns, &Table::Add}, {kKeyDel, &Table::Delete}, ...};
//   const auto handle = HandlerOf(kKeys, key);
//   return handle ? (this->*handle)() : Flow::kNext;
//
// The tables are a dozen entries at most: a look-up walks them in order,
// and the first binding of a key is the one used.
#pragma once

#include <cstddef>

namespace tolva {

template <class Owner, class Result>
struct KeyBinding {
  using Handler = Result (Owner::*)();
  int key;
  Handler handle;
};

// The member bound to `key`, nullptr when the table does not name the key.
template <class Owner, class Result, std::size_t N>
constexpr typename KeyBinding<Owner, Result>::Handler HandlerOf(
    const KeyBinding<Owner, Result> (&table)[N], int key) {
  for (const KeyBinding<Owner, Result>& binding : table) {
    if (binding.key == key) return binding.handle;
  }
  return nullptr;
}

}  // namespace tolva
