#pragma once
// The application frame: its menu, toolbar and status bar, and which child
// window is active (and so which thread the toolbar works for). Any thread
// may call it; changes are reported to the front end, coalesced.

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/event_queue.h"
#include "runtime/menu.h"
#include "runtime/status_bar.h"
#include "runtime/toolbar.h"

namespace brenvik::runtime {

class WindowSystem;

// Where the frame window stands on the screen, in pixels.
struct FramePlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  friend bool operator==(const FramePlacement&, const FramePlacement&) = default;
};

struct FrameSnapshot {
  int window = 0;  // 0 until the frame window opens
  int thread = 0;
  int active_child = 0;
  std::vector<MenuItem> menu;
  std::vector<ToolbarButton> toolbar;
  std::vector<StatusZone> status;
  // The place the program asked for, and a count of its asks: a front end
  // applies it when the count moved.
  std::optional<FramePlacement> placement;
  int placement_asks = 0;
};

enum class MenuChoice {
  refused,          // unknown, not a command, hidden or disabled
  standard_action,  // the front end performs `action` itself
  posted,           // an accepted event went to the frame's thread
};

struct MenuOutcome {
  MenuChoice choice = MenuChoice::refused;
  StandardAction action = StandardAction::none;
  friend bool operator==(const MenuOutcome&, const MenuOutcome&) = default;
};

class Frame {
 public:
  explicit Frame(WindowSystem& system) : system_(system) {}
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  int window() const;
  int thread() const;
  // The active child window and its thread; 0 when no child is open.
  int active_child() const;
  int active_child_thread() const;
  // The user brought a child to the front; false for a window that is not an
  // open child.
  bool set_active_child(int window);

  // Menu: see menu.h. Setters throw std::out_of_range for an unknown item.
  void add_menu_item(MenuItem item);
  MenuItem menu_item(int number) const;
  void set_menu_text(int number, std::string text);
  void set_menu_hidden(int number, bool hidden);
  void set_menu_disabled(int number, bool disabled);
  void remove_standard_action(int number);
  // The user chose an item; refused while the frame window is blocked (a
  // modal window or message box of the frame's thread). Exit becomes a close request to the frame window
  // (answered as standard_action exit, the front end has nothing to do).
  MenuOutcome choose_menu_item(int number);

  // Toolbar: see toolbar.h.
  void add_toolbar_button(ToolbarButton button);
  ToolbarButton toolbar_button(int number) const;
  void set_toolbar_hidden(int number, bool hidden);
  void set_toolbar_disabled(int number, bool disabled);
  // The user pressed a button: an accepted event of its number goes to the
  // frame's thread. False for an unknown, hidden or disabled button, when
  // the frame is not open, or while the frame window is blocked.
  bool press_toolbar_button(int number);
  // For the frame's accepted handler: an accepted event of a toolbar button,
  // while a child of another thread is active, is posted to that thread;
  // true when it was (the frame is then done with it).
  bool hand_to_active_child(const Event& event);

  // Status bar: see status_bar.h.
  void set_status_zones(const std::vector<int>& widths);
  void set_status_text(int zone, std::string text);
  std::string status_text(int zone) const;

  // Placement: the program puts the frame where it stood (a change for the
  // front end); the front end reports where the user put it (no notice).
  // The place is what was last set either way, nullopt before either.
  void set_placement(FramePlacement placement);
  void set_user_placement(FramePlacement placement);
  std::optional<FramePlacement> placement() const;

  // What the front end shows; taking it re-arms the change notice.
  FrameSnapshot snapshot() const;

 private:
  friend class WindowSystem;
  void frame_opened(int window, int thread);
  void child_opened(int window, int thread);
  void window_closed(int window);
  template <class F>
  void change(F&& edit);

  WindowSystem& system_;
  mutable std::mutex mutex_;
  int window_ = 0;
  int thread_ = 0;
  std::vector<std::pair<int, int>> children_;  // (window, thread), the active one last
  Menu menu_;
  Toolbar toolbar_;
  StatusBar status_;
  std::optional<FramePlacement> placement_;
  int placement_asks_ = 0;
};

}  // namespace brenvik::runtime
