/*
 * Shows a small dialog with the product name and a legal line, and ends it on a timer event or an
 * alerted mouse button. Setup also opens the Users table with its related files and holds it while
 * the window is up. Teardown then counts the records and, if there are none, posts an accepted
 * event to the frame's thread. users_open_ ties the two ends together: teardown reads and closes
 * only what setup managed to open.
 */
#include "shell/splash.h"

#include "dictionary/thread_dictionary.h"
#include "framework/window_controller.h"
#include "runtime/file_statements.h"
#include "runtime/key_codes.h"
#include "runtime/thread_context.h"
#include "runtime/window_event.h"
#include "shell/branding.h"
#include "shell/main_menu.h"

namespace brenvik::shell {
namespace {

namespace ev = runtime::window_event;
using dictionary::RecordType;
using framework::HandlerResult;
using runtime::ControlKind;
using runtime::make_control;
namespace sc = splash_control;

class SplashWindow final : public framework::WindowController {
 public:
  explicit SplashWindow(runtime::WindowSystem& system) : WindowController(system, "SplashStart") {}

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    // The Users check is optional. A thread without a dictionary, or an open that fails, leaves
    // this false and the window still appears. The dictionary is asked for only after
    // has_thread_dictionary() has said yes.
    users_open_ = dictionary::has_thread_dictionary() &&
                  dictionary::thread_dictionary().relations(RecordType::Users).OpenRelated() == 0;
    runtime::WindowSpec spec;
    spec.kind = runtime::WindowKind::dialog;
    spec.size = {204, 94};
    runtime::Control panel = make_control(sc::kPanel, ControlKind::group);
    panel.position = {4, 4, 196, 86};
    spec.controls.push_back(panel);
    runtime::Control product = make_control(sc::kProduct, ControlKind::label, "Brenvik");
    product.position = {20, 24, 164, 24};
    product.font.points = 18;
    product.font.bold = true;
    spec.controls.push_back(product);
    runtime::Control notice = make_control(sc::kNotice, ControlKind::label, kLegalLine);
    notice.position = {20, 66, 164, 10};
    spec.controls.push_back(notice);
    OpenWindow(std::move(spec));
    // The timer counts in hundredths of a second, so 500 gives five seconds.
    window().set_timer(kSplashHundredths);
    // HandleWindowEvent waits for kAlertKey, so each button that should close the window has to be
    // alerted here.
    for (int key : {runtime::key::kMouseLeft, runtime::key::kMouseRight, runtime::key::kMouseLeft2}) {
      window().alert(key);
    }
    BindHelp("V4EZezi08.vev", "");
    return HandlerResult::kGoOn;
  }

  HandlerResult HandleWindowEvent(const runtime::Event& event) override {
    if (event.code == ev::kTimer || event.code == ev::kAlertKey) return HandlerResult::kStop;
    return WindowController::HandleWindowEvent(event);
  }

  HandlerResult TearDown() override {
    if (users_open_) {
      runtime::FileControlBlock& users = dictionary::thread_dictionary().file(RecordType::Users).File();
      // The count is taken first and the error code second, so a count of 0 that comes with an
      // error is not mistaken for an empty table. Both must come before CloseRelated, while the
      // file is still open.
      const bool empty = runtime::file_records(users) == 0 &&
                         runtime::current_thread_context().errors().error_code() == 0;
      runtime::current_thread_context().errors().clear_error();
      dictionary::thread_dictionary().relations(RecordType::Users).CloseRelated();
      users_open_ = false;
      // A frame thread of 0 means there is nobody to post to, so the request is dropped.
      if (empty && system().frame().thread() != 0) {
        system().post(system().frame().thread(),
                      runtime::Event{ev::kAccepted, menu_item::kBrowseOperators, kFromSplash});
      }
    }
    BindHelp("", "");
    return WindowController::TearDown();
  }

 private:
  bool users_open_ = false;
};

}  // namespace

void SplashStart(runtime::WindowSystem& system) {
  SplashWindow window(system);
  window.Run();
}

}  // namespace brenvik::shell
