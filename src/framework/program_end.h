#pragma once
// Ending the program from inside a procedure. The procedure throws
// ProgramEnd (EndProgram) after it has told the user why; its thread unwinds,
// closing what it holds. Whoever runs procedures catches it and ends the
// program in order: every window is asked to close, every procedure thread
// ends (each closes its own files, so nothing half-done is committed and no
// journal is left open), then the text is shown and the program ends.

#include <stdexcept>
#include <string>

namespace brenvik::framework {

class ProgramEnd : public std::runtime_error {
 public:
  // `text` is shown once the program has closed everything; empty shows nothing.
  explicit ProgramEnd(std::string text);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

[[noreturn]] void EndProgram(std::string text);

}  // namespace brenvik::framework
