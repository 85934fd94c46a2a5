/*
 * Runs one window's life: Run calls SetUp, starts the parts, feeds the loop's events through
 * Dispatch to HandleEvent, then calls TearDown on the normal and the exception path alike.
 * Handlers steer it by their result: kGoOn passes an event on, kDone ends its handling and kStop
 * closes the window. The answer gathers in response_, which reaches the caller as Run's result and
 * through the thread's response byte.
 */
#include "framework/window_controller.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "framework/help_link.h"
#include "framework/procedure_names.h"
#include "runtime/key_codes.h"
#include "framework/request_bytes.h"
#include "runtime/window_event.h"

namespace brenvik::framework {

namespace ev = runtime::window_event;


WindowController::WindowController(runtime::WindowSystem& system, std::string procedure_name)
    : system_(system), procedure_name_(std::move(procedure_name)) {}

WindowController::~WindowController() = default;

std::uint8_t WindowController::Run() {
  // Without this catch an exception would leave the name on the thread's stack and started parts
  // unstopped.
  try {
    if (SetUp() != HandlerResult::kStop && window_ != nullptr) {
      // AddPart must not be called from a part's Start: growing parts_ would invalidate this
      // iteration.
      for (WindowPart* part : parts_) {
        part->Start(*this);
        // Recorded after Start returns, so a part whose Start threw is never stopped.
        started_.push_back(part);
      }
      // F1 is the help key's as long as the window has help.
      if (!help_.file.empty()) {
        // Keys are alerted once, here, so a help file must be bound before this point, normally in
        // SetUp.
        window_->alert(runtime::key::kF1);
        window_->alert(kHelpKey);
      }
      runtime::WindowLoop loop(system_, window_);
      // Every event the model knows, scroll events included.
      for (int code : ev::kEveryCode) {
        loop.on(code, [this](const runtime::Event& event) { return Dispatch(event); });
      }
      loop.run();
    }
  } catch (...) {
    TearDown();
    throw;
  }
  TearDown();
  return response_;
}

runtime::Handled WindowController::Dispatch(const runtime::Event& event) {
  const HandlerResult result = HandleEvent(event);
  if (result == HandlerResult::kStop) return runtime::Handled::kClose;
  // Here kDone means a handler dealt with the close request itself, so the window stays open; for
  // other events kDone simply continues.
  if (event.code == ev::kCloseRequest && result == HandlerResult::kDone) {
    return runtime::Handled::kRefuse;
  }
  return runtime::Handled::kContinue;
}

HandlerResult WindowController::SetUp() {
  // The flag keeps pushes and pops paired: a repeated SetUp pushes no second name.
  if (!set_up_) push_procedure_name(procedure_name_);
  set_up_ = true;
  // Read before it is cleared; in the other order request_ would always be kNoRequest.
  request_ = thread_request();
  set_thread_request(kNoRequest);
  set_thread_response(kNoResponse);
  return HandlerResult::kGoOn;
}

HandlerResult WindowController::TearDown() {
  if (!set_up_) return HandlerResult::kGoOn;
  // Cleared first, so a second call, or one made from a part's Stop, does nothing.
  set_up_ = false;
  // Stopped newest first, as they were started.
  for (auto it = started_.rbegin(); it != started_.rend(); ++it) (*it)->Stop(*this);
  started_.clear();
  // A window that set-up opened but whose loop never ran.
  if (window_ != nullptr) system_.close_window(window_->id());
  // Written after the parts have stopped, so a response set during Stop still counts, and one left
  // by a procedure opened meanwhile is overwritten.
  set_thread_response(response_);
  pop_procedure_name();
  return HandlerResult::kGoOn;
}

HandlerResult WindowController::HandleEvent(const runtime::Event& event) {
  // Tested ahead of the parts: while a help file is bound, no part sees these two keys.
  if (event.code == ev::kAlertKey && (event.data == runtime::key::kF1 || event.data == kHelpKey) &&
      !help_.file.empty()) {
    ShowHelpPage(system_, help_.file, HelpPageForFocus());
    return HandlerResult::kDone;
  }
  for (WindowPart* part : started_) {
    const HandlerResult result = part->HandleEvent(*this, event);
    if (result != HandlerResult::kGoOn) return result;
  }
  if (event.code == ev::kAccepted) return HandleAccepted(event);
  if (ev::is_field_event(event.code)) return HandleFieldEvent(event);
  return HandleWindowEvent(event);
}

HandlerResult WindowController::HandleAccepted(const runtime::Event& event) {
  // 0 is also the value of a response button left out, so without this test an event for no
  // control would match ok_button_ and complete the request.
  if (event.control == 0) return HandlerResult::kGoOn;
  if (event.control == ok_button_) {
    response_ = kRequestCompleted;
    return HandlerResult::kStop;
  }
  if (event.control == cancel_button_) {
    response_ = kRequestCancelled;
    return HandlerResult::kStop;
  }
  return HandlerResult::kGoOn;
}

HandlerResult WindowController::HandleFieldEvent(const runtime::Event& event) {
  (void)event;
  return HandlerResult::kGoOn;
}

HandlerResult WindowController::HandleWindowEvent(const runtime::Event& event) {
  (void)event;
  return HandlerResult::kGoOn;
}

void WindowController::OpenWindow(runtime::WindowSpec spec) {
  if (window_ != nullptr) throw std::logic_error(procedure_name_ + ": the window is open already");
  window_ = system_.open_window(std::move(spec));
}

runtime::Window& WindowController::window() const {
  if (window_ == nullptr) throw std::logic_error(procedure_name_ + ": no window open");
  return *window_;
}

void WindowController::AddPart(WindowPart& part) {
  // A part added twice is kept once, so it is started, given events and stopped once.
  if (std::find(parts_.begin(), parts_.end(), &part) == parts_.end()) parts_.push_back(&part);
}

void WindowController::SetResponseButtons(int ok, int cancel) {
  ok_button_ = ok;
  cancel_button_ = cancel;
}

void WindowController::BindHelp(std::string file, std::string page) {
  help_ = HelpBinding{std::move(file), std::move(page)};
  // Pages of single controls belong to the file, so unbinding it drops them too.
  if (help_.file.empty()) control_help_.clear();
}

void WindowController::BindControlHelp(int control, std::string page) {
  // An empty page removes the entry, and the control falls back to the window's page.
  if (page.empty()) control_help_.erase(control);
  else control_help_[control] = std::move(page);
}

std::string WindowController::HelpPageForFocus() const {
  if (window_ != nullptr) {
    auto it = control_help_.find(window_->focus());
    if (it != control_help_.end()) return it->second;
  }
  return help_.page;
}

}  // namespace brenvik::framework
