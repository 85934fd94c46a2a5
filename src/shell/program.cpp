#include "shell/program.h"

#include <atomic>

#include "runtime/threads.h"
#include "shell/program_end_request.h"
#include "shell/program_main.h"

namespace brenvik::shell {

int run_program(runtime::WindowSystem& system, bool splash) {
  ProgramSetup setup;
  setup.main.procedures = program_procedures(system);
  if (!splash) setup.main.procedures.erase("SplashStart");
  std::atomic<bool> failed{false};
  const int main_thread = runtime::start_thread([&] {
    try {
      ProgramMain(system, setup);
    } catch (...) {
      failed = true;
      throw;  // the runtime reports it on the failing thread
    }
  });
  runtime::join_thread(main_thread);
  runtime::join_all_threads();
  // A program that a procedure ended is not a normal end.
  const bool ended = program_end_text().has_value();
  reset_program_end();
  return failed || ended ? 1 : 0;
}

}  // namespace brenvik::shell
