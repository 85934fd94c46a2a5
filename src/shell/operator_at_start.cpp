/*
 * Opens Users on construction and closes it on Close() or destruction, with open_ deciding whether
 * there is anything to do. In between, MakeOnlyOperatorCurrent() can set the global user.
 */
#include "shell/operator_at_start.h"

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::shell {
namespace {

using dictionary::RecordType;

}  // namespace

UsersAtStart::UsersAtStart() {
  if (!dictionary::has_thread_dictionary()) return;
  // Zero means success; any other result leaves open_ false, so later calls do nothing.
  open_ = dictionary::thread_dictionary().relations(RecordType::Users).OpenRelated() == 0;
}

UsersAtStart::~UsersAtStart() { Close(); }

void UsersAtStart::Close() {
  if (!open_) return;
  // Cleared first, so the destructor does not close again after an explicit Close().
  open_ = false;
  dictionary::thread_dictionary().relations(RecordType::Users).CloseRelated();
}

void UsersAtStart::MakeOnlyOperatorCurrent() {
  if (!open_) return;
  dictionary::DictionaryFile& users = dictionary::thread_dictionary().file(RecordType::Users);
  runtime::FileControlBlock& fcb = users.File();
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  // Clears older errors, so the checks below see only this method's own.
  errors.clear_error();
  if (runtime::file_records(fcb) != 1 || errors.error_code() != 0) return;
  users.Fields().set_integer("AUTOINC", 0);
  runtime::file_set_key(fcb, users.Key("KEYAUTOINC"));
  if (errors.error_code() != 0) return;
  if (users.TryNext() != 0) return;
  dictionary::globals().user = static_cast<std::int32_t>(users.Fields().integer("AUTOINC"));
}

}  // namespace brenvik::shell
