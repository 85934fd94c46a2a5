#pragma once
// A seam inside the changing record operations: each announces its steps
// ("add.keys", "add.record", "add.count", "add.memos", "put.keys",
// "put.record", "put.memos", "delete.record", "delete.keys", "delete.count",
// "delete.memos": the step just done). A hook that raises an engine fault
// there shows what a fault at that point leaves behind; with no hook the
// announcement costs a branch. Set it only while no operation runs.

#include <functional>
#include <string_view>

namespace brenvik::table {

using RecordStepHook = std::function<void(std::string_view step)>;

// An empty hook removes it.
void set_record_step_hook(RecordStepHook hook);
void record_step(std::string_view step);

}  // namespace brenvik::table
