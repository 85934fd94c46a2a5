#pragma once
// The application frame on screen: a QMainWindow holding the multi-document
// area of the child windows, the menu bar built from the model's menu items,
// the toolbar and the status bar zones. The user's choices go to the model
// (Frame::choose_menu_item, press_toolbar_button); the close box becomes a
// close request to the frame window. Lives on the GUI thread.

#include <QMainWindow>
#include <functional>
#include <map>

#include "gui/dialog_units.h"
#include "runtime/window_frame.h"
#include "runtime/window_system.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace brenvik::gui {

class FrameView final : public QMainWindow {
 public:
  explicit FrameView(runtime::WindowSystem& system);

  QMdiArea& mdi_area() { return *mdi_; }
  void apply(const runtime::FrameSnapshot& snapshot);
  // The frame window's own state: its title, and whether it is blocked (a
  // modal window or message box of the frame's thread holds the menus).
  void apply_window(const runtime::WindowSnapshot& snapshot);
  const runtime::FrameSnapshot& shown() const { return shown_; }

  // Null when the model has no such item, button or zone.
  QMenu* menu(int number) const;
  QAction* menu_action(int number) const;  // a command's action, a menu's menuAction
  QToolBar* toolbar() const { return toolbar_; }
  QAction* toolbar_action(int number) const;
  QLabel* status_label(int zone) const;  // zones from 1

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void rebuild_menu(const std::vector<runtime::MenuItem>& items);
  void update_menu(const std::vector<runtime::MenuItem>& items);
  void rebuild_toolbar(const std::vector<runtime::ToolbarButton>& buttons);
  void update_toolbar(const std::vector<runtime::ToolbarButton>& buttons);
  void rebuild_status(const std::vector<runtime::StatusZone>& zones);
  void choose(int number);
  void perform(runtime::StandardAction action);

  runtime::WindowSystem& system_;
  DialogUnits units_;
  QMdiArea* mdi_;
  QToolBar* toolbar_;
  runtime::FrameSnapshot shown_;
  bool shown_once_ = false;
  std::map<int, QMenu*> menus_;
  std::map<int, QAction*> actions_;
  std::map<int, QAction*> buttons_;
  std::vector<QLabel*> zones_;
};

}  // namespace brenvik::gui
