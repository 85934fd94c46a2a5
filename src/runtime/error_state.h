#pragma once
// The error state of one thread: what ERRORCODE(), ERROR(), FILEERRORCODE(),
// FILEERROR() and ERRORFILE() answer. A driver entry that fails calls
// set_error first and then, where it has them, set_file_error and
// set_error_file: set_error starts a new error and so drops the detail and
// the file of the one before, which must never be shown with a later code.
//
// A plain value: save() and restore() let a caller run code that may post
// errors of its own (a message box, a close in a clean-up path) and then put
// back the error that the user is to see.

#include <string>
#include <string_view>

namespace brenvik::runtime {

// The file an error came from. `id` is the identity of the file's control
// block (only compared, never dereferenced); null when no file is named.
struct ErrorFile {
  const void* id = nullptr;
  std::string name;

  friend bool operator==(const ErrorFile&, const ErrorFile&) = default;
};

class ErrorState {
 public:
  // Starts a new error: the code, its text from the table, no detail, no file.
  void set_error(int code);
  // The detail of the current error: the underlying code (as text) and text.
  void set_file_error(std::string_view code_text, std::string_view detail_text);
  void set_error_file(const void* file_id, std::string_view name);
  // Back to "no error": code 0 and every text empty.
  void clear_error();

  int error_code() const { return code_; }
  const std::string& error_text() const { return text_; }
  const std::string& file_error_code() const { return file_error_code_; }
  const std::string& file_error_text() const { return file_error_text_; }
  const ErrorFile& error_file() const { return file_; }

  ErrorState save() const { return *this; }
  void restore(const ErrorState& saved) { *this = saved; }

  friend bool operator==(const ErrorState&, const ErrorState&) = default;

 private:
  int code_ = 0;
  std::string text_;
  std::string file_error_code_;
  std::string file_error_text_;
  ErrorFile file_;
};

}  // namespace brenvik::runtime
