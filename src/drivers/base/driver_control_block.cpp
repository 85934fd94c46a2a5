#include "drivers/base/driver_control_block.h"

#include <mutex>
#include <unordered_map>

#include "drivers/base/binding_steps.h"

namespace brenvik::drivers {
namespace {

// Every control block alive in the process, owned here. A pointer is
// followed only after it was found in this map.
struct Registry {
  std::mutex mutex;
  std::unordered_map<const DrvFCB*, std::unique_ptr<DrvFCB>> blocks;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

namespace detail {

DrvFCB* adopt_block(std::unique_ptr<DrvFCB> block) {
  DrvFCB* raw = block.get();
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.blocks.emplace(raw, std::move(block));
  return raw;
}

void free_block(DrvFCB* block) {
  std::unique_ptr<DrvFCB> owned;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.blocks.find(block);
    if (it == r.blocks.end()) return;
    owned = std::move(it->second);
    r.blocks.erase(it);
  }
  // Destroyed outside the lock: a driver's extension may take locks of its own.
}

}  // namespace detail

DrvFCB* attached_block(const runtime::FileControlBlock& file) {
  if (file.driver_block == nullptr) return nullptr;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.blocks.find(static_cast<const DrvFCB*>(file.driver_block));
  if (it == r.blocks.end() || it->second->file != &file) return nullptr;
  return it->second.get();
}

DrvKCB* key_block_for(DrvFCB& block, const void* descriptor) {
  if (descriptor == nullptr) return nullptr;
  for (DrvKCB& key : block.keys)
    if (key.descriptor == descriptor && key.owner == &block) return &key;
  return nullptr;
}

DrvMCB* memo_block_for(DrvFCB& block, std::uint32_t number) {
  if (number < 1 || number > block.memos.size()) return nullptr;
  DrvMCB& memo = block.memos[number - 1];
  return memo.owner == &block ? &memo : nullptr;
}

}  // namespace brenvik::drivers
