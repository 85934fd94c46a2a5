#pragma once
// The error state of the calling thread as a test reads it after a file
// statement.

#include "runtime/thread_context.h"

namespace brenvik::testing {

inline int error_code() { return runtime::current_thread_context().errors().error_code(); }
inline void clear_error() { runtime::current_thread_context().errors().clear_error(); }

}  // namespace brenvik::testing
