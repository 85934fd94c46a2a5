#pragma once
// The base of every procedure that has a window: set-up, the event loop on
// the procedure's thread, tear-down.
//
//   Run():  SetUp -> (the window's parts start) -> event loop -> TearDown
//
// SetUp pushes the procedure's name on the thread's name stack, takes over
// the thread's request byte (clearing it and the response byte, so that a
// procedure this one opens starts clean); a derived SetUp calls the base and
// then opens its window. TearDown stops the parts, hands the response back
// through the thread's response byte and pops the name. TearDown runs
// whenever SetUp ran, also when SetUp answered kStop or an exception left
// the loop.
//
// Every event goes to the parts first, then to HandleAccepted (accepted
// events), HandleFieldEvent (the other field events) or HandleWindowEvent.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/handler_result.h"
#include "framework/window_part.h"
#include "runtime/event_queue.h"
#include "runtime/window.h"
#include "runtime/window_loop.h"
#include "runtime/window_system.h"

namespace brenvik::framework {

// The help file and page a window is bound to (help_link.h shows them). While
// a window is bound to a file, F1 and the help key show the page of the
// focused control (BindControlHelp), else the window's, else the contents.
struct HelpBinding {
  std::string file;
  std::string page;
  friend bool operator==(const HelpBinding&, const HelpBinding&) = default;
};

class WindowController {
 public:
  WindowController(runtime::WindowSystem& system, std::string procedure_name);
  virtual ~WindowController();
  WindowController(const WindowController&) = delete;
  WindowController& operator=(const WindowController&) = delete;

  // Answers the response (Response of request_bytes.h).
  std::uint8_t Run();

  virtual HandlerResult SetUp();
  virtual HandlerResult TearDown();
  virtual HandlerResult HandleEvent(const runtime::Event& event);
  // Base: the response buttons (see SetResponseButtons).
  virtual HandlerResult HandleAccepted(const runtime::Event& event);
  virtual HandlerResult HandleFieldEvent(const runtime::Event& event);
  virtual HandlerResult HandleWindowEvent(const runtime::Event& event);

  // For SetUp. Throws std::logic_error for a second window.
  void OpenWindow(runtime::WindowSpec spec);
  bool HasWindow() const { return window_ != nullptr; }
  // Throws std::logic_error before the window is open.
  runtime::Window& window() const;
  runtime::WindowSystem& system() const { return system_; }

  // Parts are kept by reference: they must outlive the controller's Run.
  void AddPart(WindowPart& part);

  // Accepting `ok` answers "completed", accepting `cancel` "cancelled"; both
  // close the window. 0 leaves a button out.
  void SetResponseButtons(int ok, int cancel);

  void BindHelp(std::string file, std::string page);
  const HelpBinding& help() const { return help_; }
  void BindControlHelp(int control, std::string page);
  // The page F1 asks for now (empty: the contents).
  std::string HelpPageForFocus() const;

  const std::string& procedure_name() const { return procedure_name_; }
  std::uint8_t request() const { return request_; }
  std::uint8_t response() const { return response_; }
  void set_response(std::uint8_t response) { response_ = response; }

 private:
  runtime::Handled Dispatch(const runtime::Event& event);

  runtime::WindowSystem& system_;
  const std::string procedure_name_;
  std::shared_ptr<runtime::Window> window_;
  std::vector<WindowPart*> parts_;
  std::vector<WindowPart*> started_;
  HelpBinding help_;
  std::map<int, std::string> control_help_;
  int ok_button_ = 0;
  int cancel_button_ = 0;
  std::uint8_t request_ = 0;
  std::uint8_t response_ = 0;
  bool set_up_ = false;
};

}  // namespace brenvik::framework
