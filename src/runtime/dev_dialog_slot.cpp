/*
 * Keeps one unowned pointer in an atomic, null until set, so threads may share it.
 */
#include "runtime/dev_dialog_slot.h"

#include <atomic>

namespace brenvik::runtime {
namespace {
std::atomic<void*> slot{nullptr};
}  // namespace

void set_dev_dialog_slot(void* dialogs) noexcept { slot = dialogs; }
void* dev_dialog_slot() noexcept { return slot.load(); }

}  // namespace brenvik::runtime
