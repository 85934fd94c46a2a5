#include "filing/progress_window.h"

#include <atomic>
#include <exception>
#include <system_error>

#include "dictionary/program_globals.h"
#include "framework/window_controller.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"

namespace brenvik::filing {
namespace {

namespace ev = runtime::window_event;
using framework::HandlerResult;

enum : int { kBar = 1, kText, kCancel };

// What the worker and the window share.
struct PassState {
  std::atomic<int> percent{0};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> ended{false};
  // What ended the pass by an exception (a fatal message's end of the
  // program among them): read after the worker is joined.
  std::exception_ptr failure;
};

// The worker's side: every change of the whole percentage (and the end)
// wakes the window through its thread's queue.
class PostedProgress final : public FilingProgress {
 public:
  PostedProgress(PassState& state, int window_thread) : state_(state), thread_(window_thread) {}
  bool Advance(std::uint64_t done, std::uint64_t total) override {
    const int percent = percent_done(done, total);
    // The exchange stores the new value and hands back the old, so an event goes out just when the
    // figure changes: 50,000 records cause about a hundred events.
    if (percent != state_.percent.exchange(percent)) wake();
    return !state_.cancelled.load();
  }
  void wake() { runtime::post(thread_, runtime::Event{ev::kTimer, 0, 0}); }

 private:
  PassState& state_;
  int thread_;
};

class ProgressWindow final : public framework::WindowController {
 public:
  ProgressWindow(runtime::WindowSystem& system, PassState& state)
      : WindowController(system, "FilingProgress"), state_(state) {}

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    const bool fr = dictionary::globals().language.load() == 1;
    runtime::WindowSpec spec;
    spec.title = fr ? "Traitement des enregistrements" : "Processing Records";
    spec.modal = true;
    runtime::Control bar = runtime::make_control(kBar, runtime::ControlKind::progress);
    bar.position = {8, 8, 146, 12};
    bar.range_high = 100;
    runtime::Control text = runtime::make_control(kText, runtime::ControlKind::label, percent_text(0));
    text.position = {8, 26, 146, 10};
    runtime::Control cancel = runtime::make_control(kCancel, runtime::ControlKind::button, fr ? "&Annuler" : "Cancel");
    cancel.position = {58, 42, 45, 14};
    cancel.escape_button = true;
    spec.controls = {bar, text, cancel};
    OpenWindow(std::move(spec));
    return HandlerResult::kGoOn;
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    if (event.control == kCancel) {
      // The pass stops at its next record and then closes the window.
      state_.cancelled = true;
      // The window stays until ended is set, and the disabled button takes no second press.
      window().set_disabled(kCancel, true);
      return HandlerResult::kDone;
    }
    return WindowController::HandleAccepted(event);
  }

  HandlerResult HandleWindowEvent(const runtime::Event& event) override {
    // Handling the opening as well picks up progress made before the window existed, and closes it
    // at once if the pass has already ended.
    if (event.code == ev::kTimer || event.code == ev::kOpenWindow) {
      const int percent = state_.percent.load();
      window().change_control(kBar, [percent](runtime::Control& c) { c.progress = percent; });
      window().set_text(kText, percent_text(percent));
      if (state_.ended.load()) return HandlerResult::kStop;
    }
    // Closing counts as a cancel and is held back while the pass still runs.
    if (event.code == ev::kCloseRequest && !state_.ended.load()) {
      state_.cancelled = true;
      return HandlerResult::kDone;
    }
    return WindowController::HandleWindowEvent(event);
  }

 private:
  PassState& state_;
};

}  // namespace

bool RunWithProgress(runtime::WindowSystem& system, const std::function<void(FilingProgress&)>& pass) {
  PassState state;
  const int here = runtime::current_thread();
  int worker = 0;
  try {
    worker = runtime::start_thread([&state, &pass, here] {
      PostedProgress progress(state, here);
      // An exception ends the pass as its end does, so the window closes;
      // it is thrown again on the window's thread, whose procedure then
      // unwinds (and ends the program, for a fatal message) in order.
      try {
        pass(progress);
      } catch (...) {
        state.failure = std::current_exception();
      }
      state.ended = true;
      progress.wake();
    });
  } catch (const std::system_error&) {
    // No thread to spare: the pass runs here, without its window.
    NoProgress unwatched;
    pass(unwatched);
    return false;
  }
  // The pass uses what lives here: it is stopped and waited for however
  // the window ends (an exception too).
  struct Join {
    PassState& state;
    int worker;
    ~Join() {
      if (worker == 0) return;
      if (!state.ended.load()) state.cancelled = true;
      runtime::join_thread(worker);
    }
  } join{state, worker};
  {
    ProgressWindow window(system, state);
    window.Run();
  }
  if (state.ended.load() && state.failure) {
    runtime::join_thread(worker);
    join.worker = 0;
    std::rethrow_exception(state.failure);
  }
  return state.cancelled.load();
}

}  // namespace brenvik::filing
