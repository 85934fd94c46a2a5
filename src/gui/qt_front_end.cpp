/*
 * Turns the model's notices into Qt widgets. Bridge posts each notice to the GUI thread, where
 * QtFrontEnd reads a fresh snapshot for a window and builds, updates or deletes the matching entry
 * of windows_, keyed by the model's window number. The user's closing, focus and clipboard actions
 * go the other way, into the WindowSystem. Message boxes, file dialogs and menus are kept apart in
 * boxes_ and answer through promises. Teardown has to cut the bridge off first, then drop queued
 * calls, then delete the widgets.
 */
#include "gui/qt_front_end.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "gui/frame_placement.h"
#include "gui/frame_view.h"
#include "gui/help_window.h"
#include "gui/message_box_view.h"
#include "gui/print/qt_print_front_end.h"
#include "gui/program_icon.h"
#include "gui/text_codec.h"
#include "gui/window_clicks.h"
#include "gui/window_view.h"
#include "platform/system_dirs.h"
#include "runtime/window_event.h"
#include "runtime/window_front_end.h"

namespace brenvik::gui {
namespace {

// The close box of a child or dialog asks the window's thread; the window
// goes when the model closes it.
template <class Base>
class ClosingByRequest final : public Base {
 public:
  template <class... Args>
  explicit ClosingByRequest(std::function<void()> request, Args&&... args)
      : Base(std::forward<Args>(args)...), request_(std::move(request)) {}

 protected:
  // Ignoring the event keeps the window open. It goes later, when the model's own closing reaches
  // closed() and the entry is erased.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    request_();
  }

 private:
  std::function<void()> request_;
};

}  // namespace

// What the model talks to. It may be called on any thread and may outlive
// the front end (the model keeps a reference); once cut off it drops what
// it is told, and a dropped message box answers its default button.
class QtFrontEnd::Bridge final : public runtime::FrontEnd {
 public:
  Bridge(QtFrontEnd* owner, QObject* context, std::shared_ptr<QtPrintFrontEnd> printing)
      : owner_(owner), context_(context), printing_(std::move(printing)) {}

  // Just the number travels; the state is read when the call runs, so a late call applies the
  // newest snapshot.
  void window_opened(int window) override { queue([window](QtFrontEnd& f) { f.opened(window); }); }
  void window_changed(int window) override { queue([window](QtFrontEnd& f) { f.changed(window); }); }
  void window_closed(int window) override { queue([window](QtFrontEnd& f) { f.closed(window); }); }
  void frame_changed() override { queue([](QtFrontEnd& f) { f.frame_changed(); }); }
  // The move-only promise goes into a shared pointer so that the queued callable can be copied. If
  // the call is dropped, the waiting side sees a broken promise.
  void show_message_box(const runtime::MessageBoxRequest& request,
                        std::promise<unsigned> answer) override {
    auto promise = std::make_shared<std::promise<unsigned>>(std::move(answer));
    queue([request, promise](QtFrontEnd& f) { f.message_box(request, promise); });
  }
  void show_file_dialog(const runtime::FileDialogRequest& request,
                        std::promise<std::optional<std::string>> answer) override {
    auto promise = std::make_shared<std::promise<std::optional<std::string>>>(std::move(answer));
    queue([request, promise](QtFrontEnd& f) { f.file_dialog(request, promise); });
  }

  void show_help(const runtime::HelpRequest& request) override {
    queue([request](QtFrontEnd& f) { f.help(request); });
  }

  void clipboard_changed(const std::string& text) override {
    queue([text](QtFrontEnd&) {
      const QString shown = to_qt(text);
      // setText() raises dataChanged, which hands the text back to the model; comparing first
      // keeps an equal text from going round again.
      if (QApplication::clipboard()->text() != shown) QApplication::clipboard()->setText(shown);
    });
  }

  void show_popup_menu(const runtime::PopupMenuRequest& request, std::promise<int> answer) override {
    auto promise = std::make_shared<std::promise<int>>(std::move(answer));
    queue([request, promise](QtFrontEnd& f) { f.popup_menu(request, promise); });
  }

  void beep(int) override {
    queue([](QtFrontEnd&) { QApplication::beep(); });
  }

  runtime::report::PrintFrontEnd* printing() override { return printing_.get(); }

  // Blocks while queue() is posting, so afterwards no thread posts to the context any more.
  void cut_off() {
    printing_->cut_off();
    std::lock_guard lock(mutex_);
    owner_ = nullptr;
    context_ = nullptr;
  }

 private:
  void queue(std::function<void(QtFrontEnd&)> work) {
    std::lock_guard lock(mutex_);
    if (context_ == nullptr) return;
    // A call still queued when the context goes is dropped with it.
    QtFrontEnd* owner = owner_;
    // Posted with the mutex still held, so cut_off() cannot slip in between the null test and the
    // use of the context.
    QMetaObject::invokeMethod(context_, [owner, work = std::move(work)] { work(*owner); },
                              Qt::QueuedConnection);
  }

  std::mutex mutex_;
  QtFrontEnd* owner_;
  QObject* context_;
  const std::shared_ptr<QtPrintFrontEnd> printing_;  // cut off with the bridge
};

// One open child or dialog. The destructor's body runs before the members go, so the shell, and
// the content inside it, are deleted while the view still exists. For a dialog, shell and content
// are the same widget.
struct QtFrontEnd::Shown {
  QPointer<QWidget> shell;  // the sub window or dialog; the area may delete a sub window first
  QWidget* content = nullptr;
  std::unique_ptr<WindowView> view;
  ~Shown() { delete shell.data(); }
};

QtFrontEnd::QtFrontEnd(runtime::WindowSystem& system)
    : system_(system), frame_(std::make_unique<FrameView>(system)),
      context_(std::make_unique<QObject>()) {
  // Asked again for each window that opens; a hidden frame is no parent, so the window then stands
  // alone.
  print_windows_ = std::make_unique<PrintWindows>([this]() -> QWidget* {
    return frame_ && frame_->isVisible() ? frame_.get() : nullptr;
  });
  placement_ = std::make_unique<FramePlacementKeeper>(system_.frame(), *frame_);
  printing_ = std::make_shared<QtPrintFrontEnd>(context_.get(), print_windows_.get());
  bridge_ = std::make_shared<Bridge>(this, context_.get(), printing_);
  // Every window, child and dialog carries the program's own icon.
  QApplication::setWindowIcon(program_icon());
  // context_ is the receiver here and for the clipboard, so resetting it ends both connections
  // before the widgets are torn down.
  QObject::connect(qApp, &QApplication::focusChanged, context_.get(),
                   [this](QWidget*, QWidget* now) { focus_moved(now); });
  // The desktop's clipboard is the program's (a lookup entry pastes from it).
  const auto take_clipboard = [this] {
    system_.set_user_clipboard_text(from_qt(QApplication::clipboard()->text()));
  };
  QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, context_.get(), take_clipboard);
  take_clipboard();
  // Attached before the state is read, so a change in between is queued and not lost. If the frame
  // is then reported twice, opened() passes the second report on to changed().
  system_.attach(bridge_);
  // What the model holds already (a front end attached late).
  frame_changed();
  if (const int frame = system_.frame().window(); frame != 0) opened(frame);
}

// The order matters. The bridge is cut off before context_ goes, or another thread could post to a
// destroyed object. Print windows, boxes and window entries go before the frame that may be their
// parent, and placement_ before the frame it was given by reference. A different front end
// attached meanwhile is left in place.
QtFrontEnd::~QtFrontEnd() {
  if (system_.front_end() == bridge_) system_.attach(nullptr);
  bridge_->cut_off();
  context_.reset();  // drops what is still queued
  print_windows_.reset();  // a preview still open answers "not printed", a printer dialog "cancelled"
  for (QPointer<QWidget>& box : boxes_) delete box.data();
  windows_.clear();
  help_.reset();
  placement_.reset();
  frame_.reset();
}

QWidget* QtFrontEnd::window_widget(int window) const {
  // frame_window_ is 0 while no frame is open, so without the first test 0 would find the frame.
  if (window != 0 && window == frame_window_) return frame_.get();
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second->shell.data();
}

WindowView* QtFrontEnd::window_view(int window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second->view.get();
}

QWidget* QtFrontEnd::control_widget(int window, int control) const {
  WindowView* view = window_view(window);
  return view == nullptr ? nullptr : view->control_widget(control);
}

void QtFrontEnd::set_frame_closed_handler(std::function<void()> handler) {
  frame_closed_ = std::move(handler);
}

// A number already shown is treated as a change, and changed() sends an unknown one here; the
// tests are opposite, so the two do not call each other in circles.
void QtFrontEnd::opened(int window) {
  if (window == frame_window_ || windows_.count(window) != 0) return changed(window);
  runtime::WindowSnapshot s;
  try {
    s = system_.snapshot(window);
  } catch (const std::out_of_range&) {
    return;  // closed before the GUI thread came to it
  }
  if (s.kind == runtime::WindowKind::frame) {
    frame_window_ = window;
    frame_->apply_window(s);
    frame_->show();
    return;
  }
  auto shown = std::make_unique<Shown>();
  const auto request_close = [this, window] {
    system_.post_user_event(window, runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
  };
  if (s.kind == runtime::WindowKind::child) {
    auto* sub = new ClosingByRequest<QMdiSubWindow>(request_close);
    // The Shown entry owns the sub window and deletes it, so closing must not.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    shown->content = new QWidget;
    sub->setWidget(shown->content);
    sub->setProperty("brenvik_window", window);
    frame_->mdi_area().addSubWindow(sub);
    shown->shell = sub;
  } else {
    // A dialog is not minimised or maximised: its frame has a title and a close box only.
    auto* dialog = new ClosingByRequest<QWidget>(request_close, frame_.get(),
                                                 Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint);
    shown->content = dialog;
    shown->shell = dialog;
  }
  shown->view = std::make_unique<WindowView>(system_, window, *shown->content);
  new WindowClicks(system_, window, *shown->content);  // owned by the widget
  shown->view->apply(s);
  shown->shell->setWindowTitle(to_qt(s.title));
  shown->content->setMinimumSize(shown->view->content_size());
  // Sized first, so that shell minus content gives the room for title and borders. With a shell of
  // 320x240, content of 312x210 and a target of 400x300, the shell grows by 88x90 to 408x330,
  // which leaves the content its 400x300. For a dialog the two are one widget, which takes the
  // target size itself.
  shown->shell->adjustSize();
  if (s.size.width > 0 || s.size.height > 0) {
    const QSize target = shown->view->model_content_size(s.size);
    shown->shell->resize(shown->shell->size() + (target - shown->content->size()));
  }
  shown->shell->show();
  // Size changes after the first layout are the user's.
  QMetaObject::invokeMethod(context_.get(), [this, window] {
    // Looked up by number, since the window may be closed before this queued call runs.
    if (WindowView* view = window_view(window)) view->start_reporting_size();
  }, Qt::QueuedConnection);
  // Entered before frame_changed(), which looks for the active child in this table.
  windows_.emplace(window, std::move(shown));
  // A child opened while the frame update ran is made active now.
  if (s.kind == runtime::WindowKind::child) frame_changed();
}

void QtFrontEnd::changed(int window) {
  runtime::WindowSnapshot s;
  try {
    s = system_.snapshot(window);
  } catch (const std::out_of_range&) {
    return;
  }
  if (window == frame_window_) {
    frame_->apply_window(s);
    return;
  }
  auto it = windows_.find(window);
  if (it == windows_.end()) return opened(window);
  Shown& shown = *it->second;
  shown.view->apply(s);
  shown.shell->setWindowTitle(to_qt(s.title));
  shown.content->setMinimumSize(shown.view->content_size());
}

// The frame is hidden, not deleted, and its number set to 0, so opened() can show the same widget
// for a later frame window. Other windows go with their entry; an unknown number erases nothing.
void QtFrontEnd::closed(int window) {
  if (window != 0 && window == frame_window_) {
    frame_window_ = 0;
    frame_->hide();
    if (frame_closed_) frame_closed_();
    return;
  }
  windows_.erase(window);
}

void QtFrontEnd::frame_changed() {
  const runtime::FrameSnapshot s = system_.frame().snapshot();
  frame_->apply(s);
  placement_->apply(s);
  auto it = windows_.find(s.active_child);
  // The active child may not be built yet, or there may be none; opened() calls this method again
  // once a child is in the table.
  if (it == windows_.end()) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(it->second->shell.data());
  if (sub != nullptr && frame_->mdi_area().activeSubWindow() != sub) {
    frame_->mdi_area().setActiveSubWindow(sub);
  }
}

void QtFrontEnd::message_box(const runtime::MessageBoxRequest& request,
                             std::shared_ptr<std::promise<unsigned>> answer) {
  // Closed boxes leave null pointers, which are swept out whenever a new one opens.
  std::erase_if(boxes_, [](const QPointer<QWidget>& box) { return box.isNull(); });
  QWidget* parent = frame_->isVisible() ? frame_.get() : nullptr;
  boxes_.emplace_back(show_message_box(parent, request, std::move(answer)));
}

void QtFrontEnd::file_dialog(const runtime::FileDialogRequest& request,
                             std::shared_ptr<std::promise<std::optional<std::string>>> answer) {
  std::erase_if(boxes_, [](const QPointer<QWidget>& box) { return box.isNull(); });
  QWidget* parent = frame_->isVisible() ? frame_.get() : nullptr;
  const QString start = to_qt(request.start_folder.empty() ? platform::start_dir() : request.start_folder);
  auto* dialog = new QFileDialog(parent, to_qt(request.title), start, to_qt(request.filter));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  switch (request.kind) {
    case runtime::FileDialogKind::folder:
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly);
      break;
    case runtime::FileDialogKind::open_file: dialog->setFileMode(QFileDialog::ExistingFile); break;
    case runtime::FileDialogKind::save_file:
      dialog->setFileMode(QFileDialog::AnyFile);
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      break;
  }
  // Modeless to Qt, as message boxes are: the model blocks the asking thread.
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
    const QStringList chosen = dialog->selectedFiles();
    // Accepting with nothing selected answers the same as cancelling: nullopt.
    if (result == QDialog::Accepted && !chosen.isEmpty()) {
      answer->set_value(from_qt(chosen.front()));
    } else {
      answer->set_value(std::nullopt);
    }
  });
  dialog->show();
  boxes_.emplace_back(dialog);
}

void QtFrontEnd::popup_menu(const runtime::PopupMenuRequest& request, std::shared_ptr<std::promise<int>> answer) {
  std::erase_if(boxes_, [](const QPointer<QWidget>& box) { return box.isNull(); });
  auto* menu = new QMenu(frame_->isVisible() ? frame_.get() : nullptr);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu can be answered by a choice or by its hiding. The shared flag lets the first one
  // through, since a second set_value() would throw.
  auto answered = std::make_shared<bool>(false);
  for (std::size_t i = 0; i < request.items.size(); ++i) {
    const runtime::PopupItem& item = request.items[i];
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(to_qt(item.text));
    action->setEnabled(!item.disabled);
    // Answers count from 1, separators included, and 0 means dismissed: with Cut, a separator and
    // Paste, choosing Paste answers 3.
    const int choice = static_cast<int>(i) + 1;
    QObject::connect(action, &QAction::triggered, menu, [answer, answered, choice] {
      if (*answered) return;
      *answered = true;
      answer->set_value(choice);
    });
  }
  // Hidden without a choice: dismissed. The choice's signal comes after the
  // hiding, so the answer waits for it.
  QObject::connect(menu, &QMenu::aboutToHide, menu, [answer, answered] {
    // Posted to qApp, not to the menu, which deletes itself on closing and would take a pending
    // call with it.
    QMetaObject::invokeMethod(qApp, [answer, answered] {
      if (*answered) return;
      *answered = true;
      answer->set_value(0);
    }, Qt::QueuedConnection);
  });
  menu->popup(QCursor::pos());
  boxes_.emplace_back(menu);
}

void QtFrontEnd::help(const runtime::HelpRequest& request) {
  // Made at the first request and kept, so later requests go to the same window.
  if (!help_) help_ = std::make_unique<HelpWindow>();
  help_->show_request(request);
}

void QtFrontEnd::focus_moved(QWidget* now) {
  // Focus may land on a part inside a control, so the climb goes up to the nearest widget marked
  // as one. A null widget, when focus leaves the program, reports nothing.
  for (QWidget* w = now; w != nullptr; w = w->parentWidget()) {
    const QVariant control = w->property("brenvik_control");
    if (!control.isValid()) continue;
    if (WindowView* view = window_view(w->property("brenvik_window").toInt())) {
      view->user_focus(control.toInt());
    }
    return;
  }
}

}  // namespace brenvik::gui
