#pragma once
// The saved file states of the process, each known to the program only by
// an id. The program hands ids back in operation arguments, so an id is
// looked up here and never taken for an address: a number that this
// registry did not hand out, or one already freed, finds nothing.
//
// Ids are small numbers counted from 1, taken from one counter for the whole
// process, so an id is never handed out twice (not even by two registries)
// and a freed id stays unknown. Every member may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "runtime/file_control_block.h"

namespace brenvik::drivers {

struct SavedState;

using SavedStateId = std::int32_t;

class SavedStateRegistry {
 public:
  SavedStateRegistry() = default;
  SavedStateRegistry(const SavedStateRegistry&) = delete;
  SavedStateRegistry& operator=(const SavedStateRegistry&) = delete;

  // The registry the drivers' GETSTATE, RESTORESTATE and FREESTATE use.
  static SavedStateRegistry& process();

  // Keeps `state` and answers its new id; none when the process has used up
  // every id (the state is then dropped).
  std::optional<SavedStateId> add(std::shared_ptr<const SavedState> state);

  // The state of an id, or null for any value this registry does not hold.
  // The state stays alive for the holder of the answer even when another
  // thread frees its id meanwhile.
  std::shared_ptr<const SavedState> find(runtime::ArgumentSlot id) const;

  // Drops the state of an id; false when the registry does not hold it.
  bool remove(runtime::ArgumentSlot id);

  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<SavedStateId, std::shared_ptr<const SavedState>> states_;
};

}  // namespace brenvik::drivers
