#pragma once
// The Qt front end of the window model. Made on the GUI thread (the one
// that runs the Qt event loop), it attaches itself to the window system;
// every notice from the model, on whatever thread, is queued to the GUI
// thread, where a fresh snapshot is taken when the queued call runs (so a
// burst of changes costs one update). User actions go back to the model,
// which posts the events to the owning threads: no program code runs on the
// GUI thread. Printing (previews, print jobs, the printer dialog) is its
// QtPrintFrontEnd's. Destroying it (on the GUI thread) detaches it; message
// boxes still waiting then answer their default button, file and printer
// dialogs cancelled, previews not printed.

#include <QPointer>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/file_dialog.h"
#include "runtime/help_request.h"
#include "runtime/message_box.h"
#include "runtime/popup_menu.h"
#include "runtime/window_system.h"

class QObject;
class QWidget;

namespace brenvik::gui {

class FramePlacementKeeper;
class FrameView;
class HelpWindow;
class PrintWindows;
class QtPrintFrontEnd;
class WindowView;

class QtFrontEnd {
 public:
  explicit QtFrontEnd(runtime::WindowSystem& system);
  ~QtFrontEnd();
  QtFrontEnd(const QtFrontEnd&) = delete;
  QtFrontEnd& operator=(const QtFrontEnd&) = delete;

  FrameView& frame_view() { return *frame_; }
  // The widget that shows a model window (the frame window's is the frame
  // view); null for a window not shown.
  QWidget* window_widget(int window) const;
  WindowView* window_view(int window) const;
  QWidget* control_widget(int window, int control) const;

  // The previews and printer dialogs open now.
  PrintWindows& print_windows() { return *print_windows_; }

  // The help viewer, made at the first help asked for; null before.
  HelpWindow* help_window() const { return help_.get(); }

  // Called on the GUI thread when the model closes the frame window.
  void set_frame_closed_handler(std::function<void()> handler);

 private:
  class Bridge;
  struct Shown;

  void opened(int window);
  void changed(int window);
  void closed(int window);
  void frame_changed();
  void focus_moved(QWidget* now);
  void help(const runtime::HelpRequest& request);
  void message_box(const runtime::MessageBoxRequest& request,
                   std::shared_ptr<std::promise<unsigned>> answer);
  void popup_menu(const runtime::PopupMenuRequest& request, std::shared_ptr<std::promise<int>> answer);
  void file_dialog(const runtime::FileDialogRequest& request,
                   std::shared_ptr<std::promise<std::optional<std::string>>> answer);

  runtime::WindowSystem& system_;
  std::unique_ptr<FrameView> frame_;
  std::unique_ptr<FramePlacementKeeper> placement_;
  std::unique_ptr<QObject> context_;  // queued calls run against it
  std::unique_ptr<PrintWindows> print_windows_;
  std::shared_ptr<QtPrintFrontEnd> printing_;
  std::shared_ptr<Bridge> bridge_;
  std::map<int, std::unique_ptr<Shown>> windows_;
  std::unique_ptr<HelpWindow> help_;
  std::vector<QPointer<QWidget>> boxes_;  // deleted with the front end, answering their default
  int frame_window_ = 0;
  std::function<void()> frame_closed_;
};

}  // namespace brenvik::gui
