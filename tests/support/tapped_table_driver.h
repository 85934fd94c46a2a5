#pragma once
// BRISQUET with a tap: every call is noted (operation, mode or first slot,
// the SEND text, the answer) and a planned fault can fail one call of an
// operation on the files whose name ends in a given text, as a failing disk
// would, before the driver sees it. The log and the plan are process-wide,
// under one lock, so several threads may use the entry at once.
//
// Header-only; link the test binary with bqtdrv.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/file_control_block.h"
#include "runtime/file_operation.h"
#include "runtime/thread_context.h"

extern "C" std::int32_t BRISQUET(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                                 const brenvik::runtime::ArgumentSlot* args);

namespace brenvik::fakes {

struct TappedCall {
  runtime::FileOperation operation{};
  std::string file;       // the control block's name
  std::intptr_t slot0 = 0;
  std::string sent;       // the SEND text
  int error = 0;          // ERRORCODE() after the call
};

struct PlannedFault {
  runtime::FileOperation operation{};
  std::string file_suffix;  // e.g. "T4EC150.BQT"
  int skip = 0;             // calls to let through first
  int error = 90;
  int times = 1;            // calls that fail, one after another
};

class TappedTableDriver {
 public:
  static TappedTableDriver& instance() {
    static TappedTableDriver tap;
    return tap;
  }
  static std::int32_t entry(std::int32_t opcode, runtime::FileControlBlock* file,
                            const runtime::ArgumentSlot* args) {
    return instance().call(opcode, file, args);
  }

  void reset() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    fault_.reset();
  }
  void plan(PlannedFault fault) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
  }
  std::vector<TappedCall> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // The calls of one operation on files whose name ends in `suffix`.
  std::vector<TappedCall> calls(runtime::FileOperation op, const std::string& suffix = {}) const {
    std::vector<TappedCall> out;
    for (const TappedCall& c : calls())
      if (c.operation == op && ends_with(c.file, suffix)) out.push_back(c);
    return out;
  }

 private:
  static bool ends_with(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
  }

  std::int32_t call(std::int32_t opcode, runtime::FileControlBlock* file, const runtime::ArgumentSlot* args) {
    TappedCall c;
    c.operation = static_cast<runtime::FileOperation>(opcode);
    c.file = file->file_name != nullptr ? std::string(file->file_name) : std::string();
    c.slot0 = args != nullptr ? args[0] : 0;
    runtime::ThreadContext& context = runtime::current_thread_context();
    if (c.operation == runtime::FileOperation::Send && !context.values().empty())
      c.sent = context.values().top().bytes();
    bool fail = false;
    int error = 0;
    {
      std::lock_guard lock(mutex_);
      if (fault_ && fault_->operation == c.operation && ends_with(c.file, fault_->file_suffix)) {
        if (fault_->skip == 0) {
          fail = true;
          error = fault_->error;
          if (--fault_->times <= 0) fault_.reset();
        } else {
          --fault_->skip;
        }
      }
    }
    std::int32_t answer = 0;
    if (fail) {
      context.errors().set_error(error);
    } else {
      answer = BRISQUET(opcode, file, args);
    }
    c.error = context.errors().error_code();
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(c));
    return answer;
  }

  mutable std::mutex mutex_;
  std::vector<TappedCall> calls_;
  std::optional<PlannedFault> fault_;
};

}  // namespace brenvik::fakes
