#pragma once
// The calling thread's stack of procedure names, innermost last: every
// procedure pushes its name on entry and pops it on exit, so that a message
// raised anywhere can name the procedure it came from. The stack lives in
// the thread's runtime context, so each thread sees only its own names and
// the stack goes when the thread ends.

#include <string>
#include <vector>

namespace brenvik::framework {

void push_procedure_name(std::string name);
// False (and nothing done) when the stack is empty: a pop without its push
// is a fault of the caller, but never one that corrupts the stack.
bool pop_procedure_name();
// The innermost name; empty when the thread has none.
std::string current_procedure_name();
// Outermost first.
std::vector<std::string> procedure_names();

// Pushes on construction and pops on destruction, so that every way out of
// a procedure (return or exception) pops its name.
class ProcedureNameScope {
 public:
  explicit ProcedureNameScope(std::string name);
  ~ProcedureNameScope();
  ProcedureNameScope(const ProcedureNameScope&) = delete;
  ProcedureNameScope& operator=(const ProcedureNameScope&) = delete;
};

}  // namespace brenvik::framework
