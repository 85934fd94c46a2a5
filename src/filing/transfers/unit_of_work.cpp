/*
 * Brackets one unit's writes between a logout and a commit. Begin has to come first, and active_
 * then tells Commit, Abandon and the destructor whether a unit is still open, so a second ending
 * does nothing.
 */
#include "filing/transfers/unit_of_work.h"

#include "runtime/error_texts.h"
#include "runtime/file_transaction.h"
#include "runtime/thread_context.h"

namespace brenvik::filing::transfers {

int UnitOfWork::Begin() {
  std::vector<runtime::FileControlBlock*> blocks;
  for (framework::FileAccess* f : files_) blocks.push_back(&f->File());
  const int rc = runtime::logout(1, blocks);
  active_ = rc == 0;
  return rc;
}

int UnitOfWork::Commit() {
  if (!active_) return 0;
  const int rc = runtime::commit();
  if (rc != 0) {
    runtime::ErrorState& errors = runtime::current_thread_context().errors();
    // The rollback can change the thread's error state, so the commit's error is saved and put
    // back round it for the caller to report.
    const runtime::ErrorState failed = errors.save();
    runtime::rollback();
    errors.restore(failed);
  }
  active_ = false;
  return rc;
}

void UnitOfWork::Abandon() {
  if (!active_) return;
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  const runtime::ErrorState failed = errors.save();
  runtime::rollback();
  errors.restore(failed);
  active_ = false;
}

std::string file_error_text(const framework::FileAccess& file, int code) {
  return "File " + file.Label() + ": " + runtime::error_text_for(code) + " (" + std::to_string(code) + ")";
}

}  // namespace brenvik::filing::transfers
