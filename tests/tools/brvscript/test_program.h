/*
 * Builds a complete program in memory that scripts can drive without a real desktop. test_program
 * runs the frame's loop on one thread; accepting Test there starts another thread in
 * run_test_form, which opens the window laid out by test_form_spec and serves its buttons and
 * keystrokes until it closes. Handlers are registered before run() is called, because run() does
 * not return until the window is closed, and they refer to locals of the function that runs the
 * loop. Results with no control of their own, such as a chosen folder or a print status, go into
 * the read-only folder entry, where a script can show them.
 */
#pragma once
// A small program for the script language: a frame with a menu, a toolbar
// and a status bar, whose Browse > Test item opens a form on a thread of its
// own with a control of every kind the language works on.

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/file_dialog.h"
#include "runtime/report/print_requests.h"
#include "runtime/message_box.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "runtime/window_loop.h"
#include "runtime/window_system.h"

namespace brenvik::brvscript::testing {

using runtime::Control;
using runtime::ControlKind;
using runtime::Event;
using runtime::Handled;
namespace ev = runtime::window_event;

// Menu items and controls.
enum : int {
  // Menu items are negative and controls and toolbar buttons positive, so a loop's on_accepted can
  // take any of them by number without a clash.
  kFileMenu = -2, kExit = -3, kBrowseMenu = -4, kOperators = -5, kTest = -6, kTile = -7,
  // The second toolbar button is this number plus one. Scripts count buttons by position instead,
  // so "toolbar 1" means 3001.
  kToolbarFirst = 3001,
};
// Counts up from 1, as 0 stands for no parent in placed. The numbers hold within one window: in
// the province browse, 1 and 2 are its list and its button.
enum : int {
  kSheet = 1, kGeneral, kNotes, kNamePrompt, kName, kProvince, kActive, kType, kOriginal, kAmended,
  kLanguage, kList, kMemo, kOk, kCancel, kDelete, kBrowse, kSlow, kFolder, kSpin, kPreview, kPrinter, kTicks,
  kLongWork, kWorkBar,
};

// The parent decides when a control can be reached. One on a tab is hidden while another tab
// shows, a radio belongs to its option group, and 0 puts the control on the window itself.
inline Control placed(int number, ControlKind kind, std::string text, int parent = 0) {
  Control c = runtime::make_control(number, kind, std::move(text));
  c.parent = parent;
  return c;
}

// The script cases quote these texts, start values and flags, so changing one here changes
// expected output there.
inline runtime::WindowSpec test_form_spec() {
  runtime::WindowSpec spec;
  spec.title = "Test Form";
  spec.kind = runtime::WindowKind::dialog;
  spec.modal = true;
  Control name = placed(kName, ControlKind::entry, "", kGeneral);
  name.use = "TST:NAME";
  Control province = placed(kProvince, ControlKind::entry, "", kGeneral);
  // Written with the leading ? on purpose of the lookup: scripts find this entry as L:PROV, just
  // as they find TST:NAME with or without it.
  province.use = "?L:PROV";
  // Makes the entry report while it is being typed in, which the completion in run_test_form
  // depends on.
  province.key_events = true;
  Control type = placed(kType, ControlKind::option, "Type", kGeneral);
  type.use = "TST:TYPE";
  Control original = placed(kOriginal, ControlKind::radio, "&Original", kType);
  original.checked = true;
  Control language = placed(kLanguage, ControlKind::combo, "", kGeneral);
  language.use = "TST:LANG";
  language.items = {"English", "French"};
  // Selections count from 1, so this is English; the same holds for the list below, where 1 is
  // Alberta.
  language.selection = 1;
  Control list = placed(kList, ControlKind::list, "", kGeneral);
  list.use = "TST:LIST";
  list.columns = {{"Name", 60, "@s20"}, {"Code", 20, "@s2"}};
  // A tab parts the cells of a row, in the order of the columns above.
  list.items = {"Alberta\tAB", "British Columbia\tBC", "Ontario\tON"};
  list.selection = 1;
  list.first_row = 1;
  list.position.height = 50;
  Control memo = placed(kMemo, ControlKind::text, "", kNotes);
  memo.use = "TST:MEMO";
  Control spin = placed(kSpin, ControlKind::spin, "3", kGeneral);
  spin.use = "TST:COPIES";
  spin.range_low = 1;
  spin.range_high = 9;
  Control ok = placed(kOk, ControlKind::button, "&OK");
  // Enter presses this button, and Escape the one marked as escape button below, whichever control
  // has the focus when a script sends the key.
  ok.default_button = true;
  Control cancel = placed(kCancel, ControlKind::button, "Cancel");
  cancel.escape_button = true;
  Control del = placed(kDelete, ControlKind::button, "&Delete");
  del.disabled = true;
  Control folder = placed(kFolder, ControlKind::entry, "", kGeneral);
  folder.use = "TST:FOLDER";
  // Bars typing, not the program: a script's set is refused, while the handlers still fill the
  // entry through set_text.
  folder.read_only = true;
  // Parents come before the controls placed on them. OK, Cancel and Delete have no parent and stay
  // reachable on both tabs, whereas Browse... sits on General and is hidden once Notes is shown.
  // The label "&Name:" is what lets a script say "set Name Bob".
  spec.controls = {placed(kSheet, ControlKind::sheet, ""),
                   placed(kGeneral, ControlKind::tab, "&General", kSheet),
                   placed(kNotes, ControlKind::tab, "&Notes", kSheet),
                   placed(kNamePrompt, ControlKind::label, "&Name:", kGeneral),
                   name,
                   province,
                   placed(kActive, ControlKind::check, "&Active", kGeneral),
                   type,
                   original,
                   placed(kAmended, ControlKind::radio, "&Amended", kType),
                   language,
                   list,
                   spin,
                   memo,
                   folder,
                   ok,
                   cancel,
                   del,
                   placed(kBrowse, ControlKind::button, "&Browse...", kGeneral),
                   placed(kSlow, ControlKind::button, "S&low", kGeneral),
                   placed(kPreview, ControlKind::button, "Pre&view", kGeneral),
                   placed(kPrinter, ControlKind::button, "P&rinter...", kGeneral),
                   placed(kTicks, ControlKind::button, "T&icks", kGeneral),
                   placed(kLongWork, ControlKind::button, "Long &Work", kGeneral),
                   placed(kWorkBar, ControlKind::progress, "", kGeneral)};
  return spec;
}

// The province entry completes what was typed with the first code it begins.
inline void complete_province(runtime::Window& window) {
  // In capitals, because typed letters are raised before they are compared. The order counts too:
  // the first code that fits wins.
  static const std::vector<std::string> kCodes = {"AB", "BC", "ON", "QC"};
  const Control entry = window.control(kProvince);
  // The cursor counts from 1 and stands after the last typed letter, so what lies beyond it is
  // left out as an earlier completion. With "BC" and the cursor at 2, one letter was typed and the
  // prefix is "B"; a cursor of 0 takes the whole text.
  const std::size_t typed = entry.cursor > 0 ? static_cast<std::size_t>(entry.cursor - 1) : entry.text.size();
  const std::string prefix = entry.text.substr(0, typed);
  for (const std::string& code : kCodes) {
    // An empty prefix would fit the first code and make the entry impossible to clear. The length
    // test keeps code[i] below within the code.
    if (prefix.empty() || code.size() < prefix.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      same = same && std::toupper(static_cast<unsigned char>(prefix[i])) == code[i];
    }
    if (!same) continue;
    // For a typed "b" the text becomes "BC", the cursor 2 and the selection's end 2: the added "C"
    // is selected, so the next keystroke replaces it. If no code fits, this is not reached and the
    // text stays as typed.
    window.change_control(kProvince, [&](Control& c) {
      c.text = code;
      c.cursor = static_cast<int>(prefix.size()) + 1;
      c.select_end = static_cast<int>(code.size());
    });
    return;
  }
}

// A modal browse of the codes on the form's thread: Select takes the
// highlighted one into the entry.
inline void browse_provinces(runtime::WindowSystem& system, runtime::Window& form) {
  runtime::WindowSpec spec;
  spec.title = "Browse Provinces";
  spec.modal = true;
  Control list = placed(1, ControlKind::list, "");
  list.items = {"AB\tAlberta", "BC\tBritish Columbia", "QC\tQuebec"};
  list.selection = 1;
  spec.controls = {list, placed(2, ControlKind::button, "&Select")};
  // A second loop nested in the form's handler, on the same thread: the form's keystroke is not
  // finished until this window closes.
  runtime::WindowLoop loop(system, system.open_window(spec));
  loop.on_accepted(2, [&] {
    const Control chosen = loop.window().control(1);
    // The selection counts from 1 and the vector from 0. With row 3 chosen, items[2] is
    // "QC\tQuebec" and its first cell, "QC", goes into the form.
    form.set_text(kProvince, runtime::list_cells(chosen.items[static_cast<std::size_t>(chosen.selection - 1)]).front());
    loop.close();
  });
  loop.run();
}

inline void run_test_form(runtime::WindowSystem& system) {
  runtime::WindowLoop loop(system, system.open_window(test_form_spec()));
  runtime::Window& window = loop.window();
  loop.on(ev::kNewSelection, kProvince, [&](const Event&) {
    // Copied before completion rewrites the entry, as the comparison below needs the text as it
    // was typed.
    const std::string typed = window.control(kProvince).text;
    complete_province(window);
    // Text that completion left unchanged opens the browse: "b" turns into "BC" and goes on, "z"
    // stays "z" and brings up the list. Empty text is left alone, so clearing the entry opens
    // nothing.
    if (!typed.empty() && window.control(kProvince).text == typed) browse_provinces(system, window);
    return Handled::kContinue;
  });
  loop.on_accepted(kOk, [&] {
    runtime::MessageBoxRequest box;
    box.title = "Saved";
    box.text = "Name: " + window.control(kName).text + "\nProvince: " + window.control(kProvince).text;
    runtime::message_box(system, box);
  });
  loop.on_accepted(kCancel, [&] {
    runtime::MessageBoxRequest box;
    box.title = "Close?";
    box.text = "Leave the form?";
    box.buttons = runtime::kButtonYes | runtime::kButtonNo;
    // With No as the default, a script that gives no answer keeps the form open; it takes "answer
    // yes" to leave.
    box.default_button = runtime::kButtonNo;
    if (runtime::message_box(system, box) == runtime::kButtonYes) loop.close();
  });
  loop.on_accepted(kBrowse, [&] {
    runtime::FileDialogRequest request;
    request.title = "Choose a folder";
    // An empty result means the dialog was cancelled, so the path is read only when there is one.
    if (auto path = runtime::file_dialog(system, request)) window.set_text(kFolder, *path);
    else window.set_text(kFolder, "(cancelled)");
  });
  // Blocks the form's thread and shows no progress meanwhile, which is what the busy-thread test
  // needs.
  loop.on_accepted(kSlow, [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); });
  // Two pages previewed and, when asked, printed under the form's name.
  loop.on_accepted(kPreview, [&] {
    runtime::report::PageQueue queue;
    for (int n = 1; n <= 2; ++n) {
      runtime::report::PageImage page;
      page.number = n;
      queue.append(std::move(page));
    }
    // A preview closed without printing ends here and leaves the folder entry as it was.
    if (!runtime::report::preview_pages(system, {"Test Preview", queue})) return;
    runtime::report::FrontEndPrintSink sink(system);
    const runtime::report::SinkStatus status =
        runtime::report::print_pages(queue, sink, {window.control(kName).text, 1, false});
    // On failure the sink's own message is shown, so a script can read why the job did not print.
    window.set_text(kFolder, status.ok ? "printed" : status.message);
  });
  // Work done on the window's timer, as a report reads its records: five
  // ticks, then the timer stops.
  int ticks = 0;
  loop.on_accepted(kTicks, [&] {
    // Reset at the press, so that a second press counts to five again instead of going on from the
    // old count.
    ticks = 0;
    window.set_timer(1);
  });
  loop.on(ev::kTimer, [&](const Event&) {
    // On the fifth tick the timer is stopped before the result is written; left running, it would
    // keep the window busy with nothing more to do.
    if (++ticks == 5) {
      window.set_timer(0);
      window.set_text(kFolder, "ticked " + std::to_string(ticks));
    }
    return Handled::kContinue;
  });
  // Two seconds of work that moves its progress bar every 20 ms.
  loop.on_accepted(kLongWork, [&] {
    for (int step = 1; step <= 100; ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      window.change_control(kWorkBar, [step](Control& c) { c.progress = step; });
    }
    window.set_text(kFolder, "worked");
  });
  loop.on_accepted(kPrinter, [&] {
    const auto chosen = runtime::report::printer_dialog(system, {});
    // The choice is kept for this thread, so a later Preview in the same form prints on it, while
    // a form on another thread keeps its own printer.
    if (chosen) runtime::report::thread_printer().device = chosen->device;
    window.set_text(kFolder, chosen ? chosen->device : "(cancelled)");
  });
  loop.run();
}

// The program: the frame on its first thread, each form on one of its own.
inline int test_program(runtime::WindowSystem& system) {
  // Guards forms, which the frame's thread adds to and the calling thread reads.
  std::mutex mutex;
  std::vector<int> forms;
  const int frame_thread = runtime::start_thread([&] {
    runtime::Frame& frame = system.frame();
    frame.add_menu_item({.number = kFileMenu, .kind = runtime::MenuItemKind::menu, .text = "&File"});
    // Exit and Tile carry a standard action, so the frame's loop needs no handler for them, unlike
    // Test.
    frame.add_menu_item({.number = kExit, .parent = kFileMenu, .text = "E&xit",
                         .action = runtime::StandardAction::exit});
    frame.add_menu_item({.number = kBrowseMenu, .kind = runtime::MenuItemKind::menu, .text = "&Browse"});
    frame.add_menu_item({.number = kOperators, .parent = kBrowseMenu, .text = "&Operators", .disabled = true});
    frame.add_menu_item({.number = kTest, .parent = kBrowseMenu, .text = "&Test ..."});
    frame.add_menu_item({.number = kTile, .parent = kBrowseMenu, .text = "&Tile",
                         .action = runtime::StandardAction::tile});
    frame.add_toolbar_button({.number = kToolbarFirst, .tip = "Insert"});
    frame.add_toolbar_button({.number = kToolbarFirst + 1, .tip = "Delete", .disabled = true});
    frame.set_status_zones({-1, 100});
    runtime::WindowSpec spec;
    spec.title = "Test Frame";
    spec.kind = runtime::WindowKind::frame;
    runtime::WindowLoop loop(system, system.open_window(spec));
    loop.on_accepted(kTest, [&] {
      std::lock_guard lock(mutex);
      // The form gets a thread of its own so that the frame's loop goes on serving the menu while
      // it is open. The thread number is kept for the join at the end.
      forms.push_back(runtime::start_thread([&system] { run_test_form(system); }));
    });
    loop.on_accepted(kToolbarFirst, [&] { frame.set_status_text(2, "insert pressed"); });
    loop.on(ev::kOpenWindow, [&](const Event&) {
      frame.set_status_text(1, "Ready");
      return Handled::kContinue;
    });
    loop.run();
  });
  // The frame goes first: once its thread has ended no further form can be started, so the list
  // copied next is complete.
  runtime::join_thread(frame_thread);
  std::vector<int> started;
  {
    std::lock_guard lock(mutex);
    // Copied under the lock and joined outside it, so the mutex is not held while forms take their
    // time to close.
    started = forms;
  }
  for (int thread : started) runtime::join_thread(thread);
  return 0;
}

}  // namespace brenvik::brvscript::testing
