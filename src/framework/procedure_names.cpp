/*
 * Keeps the procedure names in a slot of the calling thread's context, which every function here
 * reaches through stack(), so no locking is done.
 */
#include "framework/procedure_names.h"

#include <utility>

#include "runtime/thread_context.h"

namespace brenvik::framework {
namespace {

struct ProcedureNameStack {
  std::vector<std::string> names;
};

std::vector<std::string>& stack() {
  return runtime::current_thread_context().slot<ProcedureNameStack>().names;
}

}  // namespace

void push_procedure_name(std::string name) { stack().push_back(std::move(name)); }

bool pop_procedure_name() {
  std::vector<std::string>& names = stack();
  if (names.empty()) return false;
  names.pop_back();
  return true;
}

// Returns a copy, which stays valid after the name is popped.
std::string current_procedure_name() {
  const std::vector<std::string>& names = stack();
  return names.empty() ? std::string() : names.back();
}

std::vector<std::string> procedure_names() { return stack(); }

ProcedureNameScope::ProcedureNameScope(std::string name) { push_procedure_name(std::move(name)); }

// Removes whichever name is on top, so pushes and pops made inside the scope must balance.
ProcedureNameScope::~ProcedureNameScope() { pop_procedure_name(); }

}  // namespace brenvik::framework
