/*
 * Mirrors the model's frame snapshots in a QMainWindow and sends the user's choices back to the
 * model. apply() compares a snapshot with the last one shown, rebuilds the menu, toolbar or status
 * bar when its structure changed, and otherwise updates the existing widgets. The rebuilds fill
 * the maps from model numbers to Qt objects that the updates read, so a rebuild has to come first.
 * Menu commands pass through choose(), and perform() carries out those the model hands back as
 * standard actions.
 */
#include "gui/frame_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "gui/text_codec.h"
#include "gui/toolbar_icons.h"
#include "runtime/window_event.h"

namespace brenvik::gui {
namespace {

using runtime::MenuItem;
using runtime::MenuItemKind;

// The part of the menu that needs new widgets when it changes.
bool same_structure(const std::vector<MenuItem>& a, const std::vector<MenuItem>& b) {
  // std::equal with both ends given compares the lengths too, so an added or removed item counts
  // as a change. Texts, tips and the hidden and disabled states are left out, as update_menu sets
  // them on the existing actions.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MenuItem& x, const MenuItem& y) {
    return x.number == y.number && x.parent == y.parent && x.kind == y.kind;
  });
}

bool same_buttons(const std::vector<runtime::ToolbarButton>& a,
                  const std::vector<runtime::ToolbarButton>& b) {
  // The icon counts as structure because it is set only when the action is created.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.number == y.number && x.icon == y.icon;
  });
}

// Texts are not compared: apply() writes them with each snapshot.
bool same_widths(const std::vector<runtime::StatusZone>& a, const std::vector<runtime::StatusZone>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.width == y.width; });
}

}  // namespace

// The dialog units come from the application font as it is now; rebuild_status uses them for the
// zone widths later on.
FrameView::FrameView(runtime::WindowSystem& system)
    : system_(system), units_(DialogUnits::for_font(QApplication::font())),
      mdi_(new QMdiArea(this)), toolbar_(new QToolBar(this)) {
  mdi_->setViewMode(QMdiArea::SubWindowView);  // windows, no tab bar
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  toolbar_->setObjectName(QStringLiteral("toolbar"));
  toolbar_->setMovable(false);
  toolbar_->setIconSize(QSize(24, 24));
  addToolBar(toolbar_);
  statusBar()->setSizeGripEnabled(true);
  resize(960, 680);  // the frame's default size; the settings file may place it
  QObject::connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    // Qt passes null when the area has just lost its active window; the model keeps its active
    // child then.
    if (sub == nullptr) return;
    const int window = sub->property("brenvik_window").toInt();
    // A sub-window without the property reads as 0 and is passed over. The comparison with shown_
    // keeps an activation the model already knows from being sent back to it.
    if (window != 0 && window != shown_.active_child) system_.frame().set_active_child(window);
  });
}

void FrameView::apply(const runtime::FrameSnapshot& s) {
  // On the first call shown_ is still an empty snapshot, so shown_once_ forces a build instead of
  // trusting the comparison.
  if (!shown_once_ || !same_structure(s.menu, shown_.menu)) {
    rebuild_menu(s.menu);
  } else if (s.menu != shown_.menu) {
    update_menu(s.menu);
  }
  if (!shown_once_ || !same_buttons(s.toolbar, shown_.toolbar)) {
    rebuild_toolbar(s.toolbar);
  } else if (s.toolbar != shown_.toolbar) {
    update_toolbar(s.toolbar);
  }
  if (!shown_once_ || !same_widths(s.status, shown_.status)) rebuild_status(s.status);
  for (std::size_t i = 0; i < s.status.size() && i < zones_.size(); ++i) {
    zones_[i]->setText(to_qt(s.status[i].text));
  }
  // Stored last, since the comparisons above need the previous snapshot.
  shown_ = s;
  shown_once_ = true;
}

void FrameView::apply_window(const runtime::WindowSnapshot& s) {
  setWindowTitle(to_qt(s.title));
  menuBar()->setEnabled(!s.blocked);
  toolbar_->setEnabled(!s.blocked);
}

void FrameView::rebuild_menu(const std::vector<MenuItem>& items) {
  menuBar()->clear();
  for (auto& [number, menu] : menus_) {
    // clear() takes the actions off the bar but leaves the QMenu objects alive, so they are
    // deleted here. deleteLater waits for the event loop, so that a menu still busy with an event
    // is not destroyed under it.
    if (menu != nullptr) menu->deleteLater();
  }
  menus_.clear();
  actions_.clear();
  for (const MenuItem& item : items) {
    QMenu* parent = nullptr;
    if (item.parent != 0) {
      // The lookup finds only menus built earlier in this loop, so a parent has to stand before
      // its children in the list.
      auto it = menus_.find(item.parent);
      if (it == menus_.end()) continue;  // the model accepts no such item; nothing to hang it on
      parent = it->second;
    }
    const QString text = to_qt(item.text);
    QAction* action = nullptr;
    switch (item.kind) {
      case MenuItemKind::menu:
      case MenuItemKind::submenu: {
        QMenu* menu = parent != nullptr ? parent->addMenu(text) : menuBar()->addMenu(text);
        menus_[item.number] = menu;
        // A menu is recorded by its menuAction as well, which lets update_menu treat menus and
        // commands alike.
        action = menu->menuAction();
        break;
      }
      case MenuItemKind::command: {
        action = parent != nullptr ? parent->addAction(text) : menuBar()->addAction(text);
        // The Edit menu's standard keys show beside its items and work from
        // anywhere in the frame (an entry with the focus takes them first).
        switch (item.action) {
          case runtime::StandardAction::cut: action->setShortcut(QKeySequence::Cut); break;
          case runtime::StandardAction::copy: action->setShortcut(QKeySequence::Copy); break;
          case runtime::StandardAction::paste: action->setShortcut(QKeySequence::Paste); break;
          default: break;
        }
        // Copied for the lambda, which outlives `item` and the list it refers to.
        const int number = item.number;
        QObject::connect(action, &QAction::triggered, this, [this, number] { choose(number); });
        break;
      }
      case MenuItemKind::separator:
        action = parent != nullptr ? parent->addSeparator() : menuBar()->addSeparator();
        break;
    }
    actions_[item.number] = action;
  }
  // New actions have their text but no tips or hidden and disabled states yet.
  update_menu(items);
}

void FrameView::update_menu(const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    QAction* action = menu_action(item.number);
    if (action == nullptr) continue;
    // Some styles draw the text of a separator as a heading, so it is given none.
    if (item.kind != MenuItemKind::separator) action->setText(to_qt(item.text));
    action->setVisible(!item.hidden);
    action->setEnabled(!item.disabled);
    action->setStatusTip(to_qt(item.tip));
    action->setToolTip(to_qt(item.tip));
  }
}

void FrameView::rebuild_toolbar(const std::vector<runtime::ToolbarButton>& buttons) {
  toolbar_->clear();
  buttons_.clear();
  for (const runtime::ToolbarButton& button : buttons) {
    // Created without a text; update_toolbar below fills it in from the tip.
    QAction* action = toolbar_->addAction(toolbar_icon(button.number, button.icon), QString());
    const int number = button.number;
    QObject::connect(action, &QAction::triggered, this,
                     [this, number] { system_.frame().press_toolbar_button(number); });
    buttons_[number] = action;
  }
  update_toolbar(buttons);
}

void FrameView::update_toolbar(const std::vector<runtime::ToolbarButton>& buttons) {
  for (const runtime::ToolbarButton& button : buttons) {
    // at() throws for an unknown number. apply() comes here only when same_buttons has found the
    // numbers unchanged since the last rebuild.
    QAction* action = buttons_.at(button.number);
    action->setToolTip(to_qt(button.tip));
    action->setText(to_qt(button.tip));
    action->setVisible(!button.hidden);
    action->setEnabled(!button.disabled);
  }
}

void FrameView::rebuild_status(const std::vector<runtime::StatusZone>& zones) {
  for (QLabel* label : zones_) {
    // removeWidget only hides the label and takes it out of the layout, so it is deleted
    // separately.
    statusBar()->removeWidget(label);
    delete label;
  }
  zones_.clear();
  for (const runtime::StatusZone& zone : zones) {
    auto* label = new QLabel(statusBar());
    label->setObjectName(QStringLiteral("zone%1").arg(zones_.size() + 1));
    // At 1.5 pixels to a unit, a width of 80 gives a minimum of 120 pixels. Zones with a negative
    // width share the remaining space equally.
    if (zone.width >= 0) {
      label->setMinimumWidth(units_.to_pixels_x(zone.width));
      statusBar()->addWidget(label, 0);
    } else {
      statusBar()->addWidget(label, 1);  // takes what the others leave
    }
    zones_.push_back(label);
  }
}

void FrameView::choose(int number) {
  // The model sees the choice first; only an outcome of standard_action leaves work for the
  // widgets.
  const runtime::MenuOutcome outcome = system_.frame().choose_menu_item(number);
  if (outcome.choice == runtime::MenuChoice::standard_action) perform(outcome.action);
}

void FrameView::perform(runtime::StandardAction action) {
  using runtime::StandardAction;
  // The clipboard actions work on a line edit with the focus; with another widget or none they do
  // nothing.
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  switch (action) {
    case StandardAction::cut:
      if (edit != nullptr) edit->cut();
      break;
    case StandardAction::copy:
      if (edit != nullptr) edit->copy();
      break;
    case StandardAction::paste:
      if (edit != nullptr) edit->paste();
      break;
    case StandardAction::tile: mdi_->tileSubWindows(); break;
    case StandardAction::cascade: mdi_->cascadeSubWindows(); break;
    case StandardAction::arrange_icons: {
      // Minimised windows in a row along the bottom of the area.
      int x = 0;
      for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isMinimized()) continue;
        // Two windows 160 pixels wide land at x = 0 and x = 160, each with its lower edge on that
        // of the viewport.
        sub->move(x, mdi_->viewport()->height() - sub->height());
        x += sub->width();
      }
      break;
    }
    // The model turned Exit into the close request already; print set-up and
    // the help pages belong to their own dialogs, not to the frame.
    default: break;
  }
}

QMenu* FrameView::menu(int number) const {
  auto it = menus_.find(number);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* FrameView::menu_action(int number) const {
  auto it = actions_.find(number);
  return it == actions_.end() ? nullptr : it->second;
}

QAction* FrameView::toolbar_action(int number) const {
  auto it = buttons_.find(number);
  return it == buttons_.end() ? nullptr : it->second;
}

QLabel* FrameView::status_label(int zone) const {
  // Zones count from 1 and the vector from 0: with three zones, 1 to 3 are found and 0 or 4 gives
  // null.
  if (zone < 1 || zone > static_cast<int>(zones_.size())) return nullptr;
  return zones_[static_cast<std::size_t>(zone - 1)];
}

void FrameView::closeEvent(QCloseEvent* event) {
  // The frame's thread decides; the window goes when the model closes it.
  event->ignore();
  const int frame = system_.frame().window();
  if (frame != 0) system_.post_user_event(frame, runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
}

}  // namespace brenvik::gui
