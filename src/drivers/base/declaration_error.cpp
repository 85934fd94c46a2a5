/*
 * Puts a binding fault on the calling thread's error state and hands the code back. Field, key and
 * memo faults go through post_declaration, which words the detail and fixes the code;
 * post_binding_error skips it and supplies its own code and text.
 */
#include "drivers/base/declaration_error.h"

#include <string>

#include "runtime/error_codes.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers {
namespace {

int post(const runtime::FileControlBlock& file, int code, std::string_view code_text, std::string_view detail) {
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  errors.set_error(code);
  errors.set_file_error(code_text, detail);
  // When make_cstring yields no name, an empty text is recorded, so the error still carries the
  // file block.
  errors.set_error_file(&file, runtime::make_cstring(file.file_name, file.file_name_length).value_or(""));
  return code;
}

int post_declaration(const runtime::FileControlBlock& file, std::string_view item, std::uint32_t number, int kind,
                     std::string_view attribute, std::string_view message) {
  // With a message, "Key", 2, "KEY" and "too long" become "Key 2: KEY - too long"; an empty
  // message leaves out the dash too.
  std::string detail = std::string(item) + " " + std::to_string(number) + ": " + std::string(attribute);
  if (!message.empty()) detail += " - " + std::string(message);
  return post(file, runtime::kInvalidRecordDeclaration, std::to_string(kind), detail);
}

}  // namespace

int post_field_error(const runtime::FileControlBlock& file, std::uint32_t entry, int kind, std::string_view attribute) {
  return post_declaration(file, "Field", entry, kind, attribute, {});
}

int post_key_error(const runtime::FileControlBlock& file, std::uint32_t key, int kind, std::string_view attribute,
                   std::string_view message) {
  return post_declaration(file, "Key", key, kind, attribute, message);
}

int post_memo_error(const runtime::FileControlBlock& file, std::uint32_t memo, int kind, std::string_view attribute) {
  return post_declaration(file, "Memo", memo, kind, attribute, {});
}

int post_binding_error(const runtime::FileControlBlock& file, int code, std::string_view detail) {
  return post(file, code, std::to_string(code), detail);
}

}  // namespace brenvik::drivers
