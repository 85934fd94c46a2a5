/*
 * Fills and resets one thread's error record. A new code wipes the detail and file of the previous
 * error, so both must be set after the code.
 */
#include "runtime/error_state.h"

#include "runtime/error_texts.h"

namespace brenvik::runtime {

void ErrorState::set_error(int code) {
  code_ = code;
  text_ = error_text_for(code);
  file_error_code_.clear();
  file_error_text_.clear();
  file_ = ErrorFile{};
}

void ErrorState::set_file_error(std::string_view code_text, std::string_view detail_text) {
  file_error_code_.assign(code_text);
  file_error_text_.assign(detail_text);
}

void ErrorState::set_error_file(const void* file_id, std::string_view name) {
  file_.id = file_id;
  file_.name.assign(name);
}

// Assigning a fresh object also resets members added later.
void ErrorState::clear_error() { *this = ErrorState{}; }

}  // namespace brenvik::runtime
