#include "script_session.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/scripted_front_end.h"
#include "runtime/window_event.h"
#include "script_engine.h"

namespace brenvik::brvscript {
namespace {

constexpr std::chrono::milliseconds kLimit = runtime::ScriptedFrontEnd::kIdleLimit;

// The program on a thread of its own, as the GUI's main thread would run it.
class ProgramRun {
 public:
  ~ProgramRun() {
    if (thread_.joinable()) thread_.join();
  }

  void start(runtime::WindowSystem& system, const Program& program) {
    thread_ = std::thread([this, &system, program] {
      int result = 1;
      try {
        result = program(system);
      } catch (...) {
        result = 1;
      }
      std::lock_guard lock(mutex_);
      result_ = result;
      ended_ = true;
      ended_changed_.notify_all();
    });
  }

  bool wait_end(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return ended_changed_.wait_for(lock, limit, [&] { return ended_; });
  }
  int result() {
    std::lock_guard lock(mutex_);
    return result_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_changed_;
  bool ended_ = false;
  int result_ = 1;
  std::thread thread_;
};

// Close requests to every window from the newest, then Exit, until the
// program ends: the end of a script that left windows open.
bool close_everything(runtime::WindowSystem& system, ScriptEngine& engine, ProgramRun& run) {
  if (run.wait_end(std::chrono::milliseconds(0))) return true;
  if (!engine.ended()) {
    const auto give_up = std::chrono::steady_clock::now() + kLimit;
    while (std::chrono::steady_clock::now() < give_up) {
      const std::vector<int> open = system.open_windows();
      if (open.empty() || run.wait_end(std::chrono::milliseconds(0))) break;
      if (open.size() == 1 && open.front() == system.frame().window()) break;
      system.post_user_event(open.back(), runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
      system.wait_all_idle(std::chrono::milliseconds(200));
    }
    for (const runtime::MenuItem& item : system.frame().snapshot().menu) {
      if (item.action == runtime::StandardAction::exit) system.frame().choose_menu_item(item.number);
    }
  }
  return run.wait_end(kLimit);
}

}  // namespace

int run_script(std::istream& script, std::ostream& out, const Program& program,
               runtime::report::ScriptedPrinting::JobHandler print_jobs) {
  runtime::WindowSystem system;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui = runtime::ScriptedFrontEnd::attach_to(system);
  int status = 0;
  {
    ProgramRun run;
    // The engine first: it prints the message boxes the start-up shows.
    ScriptEngine engine(system, *ui, out,
                        [&run](std::chrono::milliseconds limit) { return run.wait_end(limit); });
    if (print_jobs) engine.printing().on_print_job(std::move(print_jobs));
    run.start(system, program);
    // Started once the frame is open and every thread idle.
    const auto give_up = std::chrono::steady_clock::now() + kLimit;
    while (system.frame().window() == 0 && !run.wait_end(std::chrono::milliseconds(10))) {
      if (std::chrono::steady_clock::now() > give_up) break;
    }
    if (system.frame().window() == 0 || !system.wait_all_idle(kLimit)) {
      out << "error: the program did not open its frame within 20 seconds\n";
      status = 1;
    } else {
      std::string line;
      while (std::getline(script, line)) {
        if (!engine.run(line)) {
          status = 1;
          break;
        }
      }
    }
    if (!close_everything(system, engine, run)) {
      out << "error: the program did not end within 20 seconds\n";
      out.flush();
      // Its threads still hold the window model: nothing can be unwound.
      std::_Exit(1);
    }
    if (run.result() != 0 && status == 0) {
      out << "error: the program ended with a failure\n";
      status = 1;
    }
  }
  system.attach(nullptr);
  out.flush();
  return status;
}

}  // namespace brenvik::brvscript
