/*
 * Keeps one process-wide callback, empty until set, and hands it the name of each step as
 * announced.
 */
#include "drivers/table/records/record_step_hook.h"

#include <utility>

namespace brenvik::table {
namespace {
RecordStepHook& hook() {
  static RecordStepHook h;
  return h;
}
}  // namespace

void set_record_step_hook(RecordStepHook h) { hook() = std::move(h); }

void record_step(std::string_view step) {
  if (hook()) hook()(step);
}

}  // namespace brenvik::table
