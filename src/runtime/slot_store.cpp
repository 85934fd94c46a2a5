#include "runtime/slot_store.h"

#include <algorithm>

namespace brenvik::runtime {

SlotStore::~SlotStore() {
  // Take each object out before destroying it, so a destructor that looks
  // into the store finds only the objects made before its own.
  while (!slots_.empty()) {
    std::unique_ptr<Holder> last = std::move(slots_.back().second);
    slots_.pop_back();
    last.reset();
  }
}

SlotStore::Holder* SlotStore::find_holder(Key key) {
  auto it = std::find_if(slots_.begin(), slots_.end(),
                         [key](const auto& slot) { return slot.first == key; });
  return it != slots_.end() ? it->second.get() : nullptr;
}

void SlotStore::put(Key key, std::unique_ptr<Holder> holder) {
  auto it = std::find_if(slots_.begin(), slots_.end(),
                         [key](const auto& slot) { return slot.first == key; });
  if (it == slots_.end()) {
    slots_.emplace_back(key, std::move(holder));
    return;
  }
  std::unique_ptr<Holder> old = std::exchange(it->second, std::move(holder));
  old.reset();
}

bool SlotStore::erase_key(Key key) {
  auto it = std::find_if(slots_.begin(), slots_.end(),
                         [key](const auto& slot) { return slot.first == key; });
  if (it == slots_.end()) return false;
  std::unique_ptr<Holder> old = std::move(it->second);
  slots_.erase(it);
  old.reset();
  return true;
}

}  // namespace brenvik::runtime
