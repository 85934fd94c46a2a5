/*
 * Carries out a script's lines one at a time against a running window system and prints what a
 * user would see. run waits until the program is idle, hands the line to a do_ method and waits
 * again, so a command meets the finished effect of the one before. Most commands look at a
 * snapshot of the topmost window, check the control there, and then change it and post the event a
 * user's action would cause. Answers to dialogs are left with the front end or the printing object
 * beforehand. Text is UTF-8 at the edges and Windows-1252 inside; a false result means an error
 * line has been printed.
 */
#include "script_engine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <thread>

#include "platform/codepage.h"
#include "runtime/key_codes.h"
#include "runtime/text_editing.h"
#include "runtime/window_event.h"
#include "print_progress.h"
#include "script_text.h"
#include "shell/main_menu.h"

namespace brenvik::brvscript {
namespace {

using runtime::Control;
using runtime::ControlKind;
namespace ev = runtime::window_event;
namespace key = runtime::key;

// Nothing ties this text to the chain of commands in run: a command added, renamed or dropped
// there has to be changed here by hand.
constexpr const char* kHelp =
    "brvscript [SCRIPT]: runs Brenvik15 without a screen, driven by the user actions in SCRIPT\n"
    "(standard input without one), one a line; prints what a user would see. Blank lines and\n"
    "lines starting with # are skipped. Exit status 0, or 1 after the first command that cannot\n"
    "be done (it prints error: <why>), including work that shows no progress for 20 seconds.\n"
    "\n"
    "  menu PATH             chooses a menu item: its texts without &, e.g. menu Browse/Operators\n"
    "  toolbar N             press button N (from 1) of the frame's toolbar\n"
    "  window                prints window \"<title of the active window>\"\n"
    "  rows                  prints the active list's rows, cells separated by TAB; the\n"
    "                        highlighted row starts with \"> \", the others with two blanks\n"
    "  row N                 highlights row N (from 1) of the active list\n"
    "  tab TEXT              chooses the tab with that text\n"
    "  set FIELD TEXT        types TEXT into the control and completes it\n"
    "  show FIELD            prints FIELD=<screen text>\n"
    "  check FIELD on|off    ticks or clears a check box, chooses a radio\n"
    "  choose FIELD ITEM     chooses an item of a drop list, a radio of a group, a list row\n"
    "  key NAME              Enter, Escape, Tab, Up, Down, Left, Right, PageUp, PageDown, Home,\n"
    "                        End, Backspace, Delete, Space, Quote, F1 to F12, a letter or\n"
    "                        digit; with Shift+, Ctrl+ or Alt+ before it (Ctrl+Quote: history)\n"
    "  press BUTTON          presses the button with that text (without &)\n"
    "  answer BUTTON         answers the next message box: OK, Yes, No, Abort, Retry, Ignore,\n"
    "                        Cancel or Help; one not answered gets its default button\n"
    "  folder PATH           answers the next folder dialog (no PATH: cancels it)\n"
    "  file PATH             answers the next file dialog (no PATH: cancels it)\n"
    "  preview print|close   answers the next print preview: prints it, or closes it\n"
    "  preview               prints the last preview shown again\n"
    "  printer NAME          answers the next printer dialog with that printer (no NAME:\n"
    "                        cancels it)\n"
    "  status                prints the status bar, zone N=<text> a line each\n"
    "  language              switches the interface language (English to French and back) as\n"
    "                        the File menu's language item does; the menu never offers it\n"
    "  wait                  waits until every procedure thread is idle and no window's timer\n"
    "                        runs (every command does so before it ends); work that shows\n"
    "                        progress is waited for however long it takes\n"
    "  quit                  closes the program as File > Exit does\n"
    "\n"
    "Every message box shown prints message \"<title>\" \"<text>\" (line breaks as |); every\n"
    "help asked for (F1, the Help menu) prints help \"<page>\", or help contents|index|search; every\n"
    "preview prints preview \"<title>\" <n> pages: printed|closed (one not answered is closed);\n"
    "every print job prints print \"<job>\" <n> pages on \"<printer>\": ok or failed <why>.\n"
    "FIELD is a control's use variable (USR:USERNAME; a leading ? and letter case do not\n"
    "matter), or the text of a control without one (a check box, a radio) or of its prompt.\n"
    "Environment: BRENVIK_SYSDIR (the settings directory) and BRENVIK_PRINT_TO, as Brenvik15.\n";

// The result no longer tells which letters were replaced, so letters_without_code has to be given
// the UTF-8 line and not this one.
std::string to_model(std::string_view utf8) { return platform::utf8_to_cp1252(utf8).text; }

// The letters (UTF-8, each once) that Windows-1252 lacks: the program's
// files cannot hold them, so a line with one is refused as the screen's
// entries refuse the letter, never typed in as "?".
std::string letters_without_code(std::string_view utf8) {
  std::string refused;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the letter's length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four. A
    // stray byte from 0x80 to 0xBF counts as one, so the loop moves on whatever the input. A
    // letter cut off at the end is clipped by substr, and i then passes the size and ends the
    // loop.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const std::string_view letter = utf8.substr(i, length);
    if (!platform::utf8_to_cp1252(letter).exact() && refused.find(letter) == std::string::npos) {
      refused += (refused.empty() ? "\"" : " \"") + std::string(letter) + "\"";
    }
    i += length;
  }
  return refused;
}

// The whole trimmed text must be a number: "12" gives 12, while "12x", "+3", an empty text and a
// value too large for int give none. A negative number does parse, so callers test the range
// themselves.
std::optional<int> number_of(std::string_view text) {
  int n = 0;
  const std::string t = trimmed(text);
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (error != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
  return n;
}

// Knows the names of buttons, not which of them a box offers. An unknown name is an error in
// do_answer, while a known one that the box lacks passes here and ends in the box's default.
std::optional<unsigned> button_named(std::string_view name) {
  static const std::pair<const char*, unsigned> kButtons[] = {
      {"OK", runtime::kButtonOk},         {"Yes", runtime::kButtonYes},
      {"No", runtime::kButtonNo},         {"Abort", runtime::kButtonAbort},
      {"Retry", runtime::kButtonRetry},   {"Ignore", runtime::kButtonIgnore},
      {"Cancel", runtime::kButtonCancel}, {"Help", runtime::kButtonHelp},
  };
  for (const auto& [text, bit] : kButtons) {
    if (names(text, name)) return bit;
  }
  return std::nullopt;
}

// "Print Setup ..." may be named with or without its dots.
bool names_menu(std::string_view text, std::string_view name) {
  // The text as it stands is tried first, so a name written with its dots matches without any
  // trimming.
  if (names(text, name)) return true;
  std::string shown = trimmed(without_mnemonic(text));
  while (!shown.empty() && (shown.back() == '.' || shown.back() == ' ')) shown.pop_back();
  // A text made up of dots and blanks has nothing left by now; the test for empty keeps it from
  // matching an empty part of a path, as in "File/".
  return !shown.empty() && names(shown, name);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// 20000 ms reads "20 seconds"; 1500 ms, not a whole number of seconds, stays "1500 ms".
std::string limit_text(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " seconds";
  return std::to_string(limit.count()) + " ms";
}

}  // namespace

const char* script_help() { return kHelp; }

// program_ended is given a time to wait and tells whether the program has ended by then. It may be
// empty, so each use tests it first; without it, Exit and quit count the program as ended at once.
ScriptEngine::ScriptEngine(runtime::WindowSystem& system, runtime::ScriptedFrontEnd& ui,
                           std::ostream& out, std::function<bool(std::chrono::milliseconds)> program_ended)
    : system_(system), ui_(ui), out_(out), program_ended_(std::move(program_ended)) {
  // A script's answer may name a button the box does not have: the box then
  // takes its default rather than failing the program.
  ui_.default_for_unoffered(true);
  // The button is left unnamed in the parameters and not printed: the line shows the title and
  // text alone. one_line is applied because the output is read line by line and a message may hold
  // line breaks.
  ui_.on_message_answered([this](const runtime::MessageBoxRequest& request, unsigned) {
    print("message " + quoted(one_line(request.title)) + " " + quoted(one_line(request.text)));
  });
  ui_.on_help([this](const runtime::HelpRequest& request) {
    switch (request.kind) {
      case runtime::HelpKind::page: print("help " + quoted(request.page)); break;
      case runtime::HelpKind::contents: print("help contents"); break;
      case runtime::HelpKind::index: print("help index"); break;
      case runtime::HelpKind::search: print("help search"); break;
    }
  });
  // Shared with the front end through set_printing below. The engine keeps its own pointer to
  // leave answers in it and to list the previews shown.
  printing_ = std::make_shared<runtime::report::ScriptedPrinting>();
  printing_->on_preview([this](const runtime::report::ScriptedPrinting::PreviewShown& shown) {
    print("preview " + quoted(one_line(shown.title)) + " " + std::to_string(shown.pages) + " pages: " +
          (shown.printed ? "printed" : "closed"));
  });
  printing_->on_printed([this](const runtime::report::PrintJobRequest& job, const runtime::report::SinkStatus& status) {
    // A job may leave its device empty, which stands for the default printer. The name is looked
    // up so that the line names a printer in either case.
    const std::string device = job.printer.device.empty() ? printing_->default_printer() : job.printer.device;
    print("print " + quoted(job.options.name) + " " + std::to_string(job.pages.size()) + " pages on " +
          quoted(device) + ": " + (status.ok ? std::string("ok") : "failed " + one_line(status.message)));
  });
  ui_.set_printing(printing_);
}

// The callbacks set in the constructor capture this, and both the front end and the printing
// object can outlast the engine. Clearing them here keeps a late message or print job from calling
// into a destroyed object.
ScriptEngine::~ScriptEngine() {
  ui_.on_message_answered(nullptr);
  ui_.on_help(nullptr);
  printing_->on_preview(nullptr);
  printing_->on_printed(nullptr);
}

// Takes Windows-1252, the code of the program's own texts, and converts on the way out. The
// callbacks share this stream with the commands, so the lock keeps lines whole. The flush lets a
// reader at the other end of a pipe see a line as soon as it is printed.
void ScriptEngine::print(const std::string& line_cp1252) {
  std::lock_guard lock(out_mutex_);
  out_ << platform::cp1252_to_utf8(line_cp1252) << '\n';
  out_.flush();
}

// Returns false in every case, so a command can print its error and give up in one statement. A
// caller that gets false from a helper that used this must not print a second error.
bool ScriptEngine::fail(const std::string& why) {
  print("error: " + why);
  return false;
}

bool ScriptEngine::settle() {
  // A window whose timer runs is still at work (a report reading its
  // records between ticks): wait for its timer to stop as well. Long work
  // is waited for as a person would, while it shows progress (a progress
  // bar moves, a window opens or closes, a print job writes pages); the
  // limit is on no progress at all.
  using Clock = std::chrono::steady_clock;
  // The first mark is taken before any waiting, so progress made during the first slice already
  // counts.
  std::string mark = progress_mark();
  auto moved = Clock::now();
  for (;;) {
    // The time left runs from the last movement, not from the call. With a limit of 20 seconds, a
    // bar that moves after 15 seconds lets the wait go on until second 35.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moved + idle_limit_ - Clock::now());
    if (left.count() <= 0) break;
    // Waits in slices of at most 50 ms, so that the mark is compared again and again even while a
    // thread stays busy.
    if (system_.wait_all_idle(std::min(left, std::chrono::milliseconds(50)))) {
      if (!timer_running()) return true;
      // All threads are idle but a timer still runs. The short sleep keeps the loop from spinning
      // through the pause between two ticks.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (std::string now = progress_mark(); now != mark) {
      mark = std::move(now);
      moved = Clock::now();
    }
  }
  return fail("a procedure thread made no progress for " + limit_text(idle_limit_));
}

// Builds a text that is compared for equality and never parsed. Window 3 with a bar at 40, window
// 5 without one and 12 pages written give "3:40,;5:;12". A window that opens or closes changes it
// too, because the window numbers are part of it.
std::string ScriptEngine::progress_mark() const {
  std::string mark;
  for (const int window : system_.open_windows()) {
    mark += std::to_string(window) + ':';
    try {
      for (const Control& c : system_.snapshot(window).controls)
        if (c.kind == ControlKind::progress) mark += std::to_string(c.progress) + ',';
    } catch (const std::out_of_range&) {
      // closed meanwhile
    }
    mark += ';';
  }
  // The page count covers the whole process, so a long print job counts as movement even when no
  // window shows a progress bar.
  return mark + std::to_string(pages_written().load());
}

// One window with a running timer is enough. A window that keeps its timer on without showing
// progress therefore holds up settle until the idle limit fails the command.
bool ScriptEngine::timer_running() const {
  for (const int window : system_.open_windows()) {
    try {
      if (system_.snapshot(window).timer_hundredths > 0) return true;
    } catch (const std::out_of_range&) {
      // closed meanwhile
    }
  }
  return false;
}

// Takes the last entry of open_windows as the active window and falls back to the one before it
// when that has just closed. The snapshot is a copy: it does not follow later changes, so code
// that lets the program run in between has to look again. The window may be blocked; usable and
// do_key test for that.
std::optional<ScriptEngine::Target> ScriptEngine::active() {
  const std::vector<int> open = system_.open_windows();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    try {
      return Target{*it, system_.snapshot(*it)};
    } catch (const std::out_of_range&) {
      // closed meanwhile: the next one
    }
  }
  fail("no window is open");
  return std::nullopt;
}

// The pointer leads into the target's snapshot and is good for as long as that target lives. Null
// means no control has this number.
const Control* ScriptEngine::control_in(const Target& target, int number) const {
  for (const Control& c : target.snapshot.controls) {
    if (c.number == number) return &c;
  }
  return nullptr;
}

// Tries three ways in a fixed order: the use variable, the text of a control without one, then a
// prompt. The first hit wins, so a prompt cannot hide a control that carries the name itself. 0
// stands for no match. do_set and do_choose pass quiet, since a miss on their way to a longer name
// is no error yet.
int ScriptEngine::find_field(const Target& target, const std::string& field, bool quiet) {
  const std::vector<Control>& controls = target.snapshot.controls;
  if (const int by_use = runtime::find_use(controls, field); by_use != 0) return by_use;
  // Labels are left out here because a label's text is meant to lead to the control behind it, and
  // tabs because they are chosen through do_tab.
  for (const Control& c : controls) {
    if (c.use.empty() && c.kind != ControlKind::label && c.kind != ControlKind::tab &&
        names(c.text, field)) {
      return c.number;
    }
  }
  // A prompt names the control after it.
  for (std::size_t i = 0; i + 1 < controls.size(); ++i) {
    // The neighbour is the next control in the window's list, whatever its kind. The loop ends one
    // before the last, so i + 1 exists.
    if (controls[i].kind != ControlKind::label) continue;
    std::string prompt = trimmed(without_mnemonic(controls[i].text));
    // One colon is dropped, so the prompt "&Name:" is found as "Name".
    if (!prompt.empty() && prompt.back() == ':') prompt.pop_back();
    if (names(prompt, field)) return controls[i + 1].number;
  }
  if (!quiet) fail("no control " + field + " in window " + quoted(target.snapshot.title));
  return 0;
}

// Reports the first obstacle in this order, so a control that is both hidden and disabled is
// called hidden. With for_text a read-only control is refused as well; choosing and pressing leave
// that test out.
bool ScriptEngine::usable(const Target& target, int number, const std::string& field, bool for_text) {
  const Control* c = control_in(target, number);
  if (c == nullptr) return fail("no control " + field);
  if (target.snapshot.blocked) return fail("window " + quoted(target.snapshot.title) + " is blocked");
  if (!runtime::control_shown(target.snapshot.controls, number)) return fail(field + " is hidden");
  if (!runtime::control_enabled(target.snapshot.controls, number)) return fail(field + " is disabled");
  if (for_text && c->read_only) return fail(field + " is read-only");
  return true;
}

void ScriptEngine::focus_on(const Target& target, int number) {
  // As a click does: the control takes the focus (a selected event) first.
  if (target.snapshot.focus != number && runtime::control_can_focus(target.snapshot.controls, number)) {
    system_.set_user_focus(target.window, number);
  }
}

// The checks go from cheap to costly: blank lines and comments pass first, even after the program
// has ended and even with letters the program cannot hold. False is returned once the error has
// been printed.
bool ScriptEngine::run(const std::string& utf8_line) {
  const std::string line = trimmed(to_model(utf8_line));
  if (line.empty() || line.front() == '#') return true;
  if (const std::string refused = letters_without_code(utf8_line); !refused.empty()) {
    // Written straight to the stream because the refused letters are still UTF-8 and could not
    // survive the conversion in print. The lock has to be taken here for the same reason as there.
    std::lock_guard lock(out_mutex_);
    out_ << "error: " << refused << " cannot be typed: the program's files hold the letters of Windows-1252 only\n";
    out_.flush();
    return false;
  }
  if (ended_) return fail("the program has ended");
  // Splits at the first blank or tab: "set USR:USERNAME Ann" gives the command "set" and the
  // argument "USR:USERNAME Ann". Blanks inside the argument are kept.
  const std::size_t space = line.find_first_of(" \t");
  const std::string command = line.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : trimmed(line.substr(space + 1));
  // Lists the commands that can be refused for a missing argument in the same words. The methods
  // for menu, set, check and choose print their own error, and for folder, file, printer and
  // preview an empty argument has a meaning.
  static const char* const kNeedsArgument[][2] = {
      {"toolbar", "a button number"}, {"row", "a row number"}, {"tab", "a tab's text"},
      {"show", "a field"},            {"key", "a key name"},   {"press", "a button's text"},
      {"answer", "a button's name"},
  };
  for (const auto& [name, what] : kNeedsArgument) {
    if (command == name && argument.empty()) return fail(command + " needs " + what);
  }
  // Waits before the command too, so that its snapshot is not taken halfway through work still
  // going on.
  if (!settle()) return false;
  bool done = false;
  if (command == "menu") done = do_menu(argument);
  else if (command == "toolbar") done = do_toolbar(argument);
  else if (command == "window") done = do_window();
  else if (command == "rows") done = do_rows();
  else if (command == "row") done = do_row(argument);
  else if (command == "tab") done = do_tab(argument);
  else if (command == "set") done = do_set(argument);
  else if (command == "show") done = do_show(argument);
  else if (command == "check") done = do_check(argument);
  else if (command == "choose") done = do_choose(argument);
  else if (command == "key") done = do_key(argument);
  else if (command == "press") done = do_press(argument);
  else if (command == "answer") done = do_answer(argument);
  else if (command == "preview") done = do_preview(argument);
  else if (command == "printer") done = do_printer(argument);
  else if (command == "folder" || command == "file") {
    // Left without a value when there is no path, which cancels the dialog; an empty string would
    // be an answer.
    std::optional<std::string> path;
    if (!argument.empty()) path = argument;
    if (command == "folder") ui_.answer_folder_dialog(path);
    else ui_.answer_file_dialog(path);
    done = true;
  } else if (command == "status") done = do_status();
  else if (command == "language") done = do_language();
  else if (command == "wait") done = true;
  else if (command == "quit") return do_quit();
  else return fail("unknown command " + quoted(command) + " (brvscript --help lists them)");
  if (!done) return false;
  // Waits for what the command set off, so that messages and windows it causes come before the
  // next line is run.
  if (!settle()) return false;
  // Asks without waiting, because a press or a key may have ended the program too. The next
  // command is then refused with a plain reason.
  if (program_ended_ && program_ended_(std::chrono::milliseconds(0))) ended_ = true;
  return true;
}

bool ScriptEngine::do_menu(const std::string& path) {
  if (path.empty()) return fail("menu needs a path, e.g. menu Browse/Operators");
  // found points into this copy, so it has to live until the end of the method.
  const runtime::FrameSnapshot frame = system_.frame().snapshot();
  int parent = 0;
  const runtime::MenuItem* found = nullptr;
  std::size_t from = 0;
  // Goes down one level a turn. For "Browse/Operators" it first looks for Browse among the items
  // with parent 0, then for Operators among those whose parent is Browse's number. Hidden and
  // disabled items are found as well, so that the refusal below can give the reason.
  for (;;) {
    const std::size_t slash = path.find('/', from);
    const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    found = nullptr;
    for (const runtime::MenuItem& item : frame.menu) {
      if (item.parent == parent && item.kind != runtime::MenuItemKind::separator &&
          names_menu(item.text, part)) {
        found = &item;
        break;
      }
    }
    if (found == nullptr) return fail("no menu item " + quoted(path));
    if (slash == std::string::npos) break;
    // A command has no items below it, so a path that goes on after one cannot be met.
    if (found->kind == runtime::MenuItemKind::command) return fail("no menu item " + quoted(path));
    parent = found->number;
    from = slash + 1;
  }
  if (found->kind != runtime::MenuItemKind::command) return fail(quoted(path) + " is a menu, not a command");
  const runtime::MenuOutcome outcome = system_.frame().choose_menu_item(found->number);
  // The refusal comes from the frame; the snapshot taken before the choice supplies the reason.
  // When it shows neither flag, the general message is used.
  if (outcome.choice == runtime::MenuChoice::refused) {
    if (found->disabled) return fail("menu item " + quoted(path) + " is disabled");
    if (found->hidden) return fail("menu item " + quoted(path) + " is hidden");
    return fail("menu item " + quoted(path) + " cannot be chosen now");
  }
  if (outcome.choice == runtime::MenuChoice::standard_action) {
    switch (outcome.action) {
      case runtime::StandardAction::exit:
        // Exit is the model's close request; the program ends after it.
        if (program_ended_ && !program_ended_(idle_limit_)) {
          return fail("the program did not end within " + limit_text(idle_limit_));
        }
        ended_ = true;
        return true;
      case runtime::StandardAction::tile:
      case runtime::StandardAction::cascade:
      case runtime::StandardAction::arrange_icons:
        return true;  // the windows' arrangement: nothing to see without a screen
      default:
        return fail(quoted(path) + " needs a screen");
    }
  }
  return true;
}

// Posts the event to the frame's thread itself, since there is no menu item on offer to choose.
// The switch is done in that thread, and the closing settle in run waits for it.
bool ScriptEngine::do_language() {
  const int thread = system_.frame().thread();
  if (thread == 0) return fail("the frame is not open");
  const runtime::Event event{ev::kAccepted, shell::menu_item::kFileFrench, shell::kRunLanguageSwitch};
  if (!system_.post(thread, event)) return fail("the frame cannot switch the language now");
  return true;
}

bool ScriptEngine::do_toolbar(const std::string& argument) {
  const std::optional<int> n = number_of(argument);
  const runtime::FrameSnapshot frame = system_.frame().snapshot();
  // The test for a value comes before the range, and the range before the index below. N counts
  // the hidden and disabled buttons as well, so a button keeps its place when another one is
  // hidden.
  if (!n || *n < 1 || *n > static_cast<int>(frame.toolbar.size())) {
    return fail("no toolbar button " + argument + " (the toolbar has " +
                std::to_string(frame.toolbar.size()) + ")");
  }
  const runtime::ToolbarButton& button = frame.toolbar[static_cast<std::size_t>(*n - 1)];
  // N is a position; the press goes by the button's own number, which may differ.
  if (!system_.frame().press_toolbar_button(button.number)) {
    if (button.disabled) return fail("toolbar button " + argument + " is disabled");
    if (button.hidden) return fail("toolbar button " + argument + " is hidden");
    return fail("toolbar button " + argument + " cannot be pressed now");
  }
  return true;
}

bool ScriptEngine::do_window() {
  const std::optional<Target> target = active();
  if (!target) return false;
  print("window " + quoted(target->snapshot.title));
  return true;
}

namespace {
// The focused list, else the first one shown.
const Control* active_list(const runtime::WindowSnapshot& s) {
  const Control* first = nullptr;
  for (const Control& c : s.controls) {
    // A hidden list is passed over even when it has the focus. The pointer returned leads into the
    // snapshot passed in.
    if (c.kind != ControlKind::list || !runtime::control_shown(s.controls, c.number)) continue;
    if (c.number == s.focus) return &c;
    if (first == nullptr) first = &c;
  }
  return first;
}
}  // namespace

bool ScriptEngine::do_rows() {
  const std::optional<Target> target = active();
  if (!target) return false;
  const Control* list = active_list(target->snapshot);
  if (list == nullptr) return fail("no list in window " + quoted(target->snapshot.title));
  for (std::size_t i = 0; i < list->items.size(); ++i) {
    // selection counts from 1, so the first row compares as 0 + 1. A selection of 0 marks no row.
    const bool highlighted = static_cast<int>(i) + 1 == list->selection;
    print((highlighted ? "> " : "  ") + list->items[i]);
  }
  return true;
}

bool ScriptEngine::do_row(const std::string& argument) {
  const std::optional<Target> target = active();
  if (!target) return false;
  const Control* list = active_list(target->snapshot);
  if (list == nullptr) return fail("no list in window " + quoted(target->snapshot.title));
  const std::optional<int> n = number_of(argument);
  // N is held against the rows the list holds at this moment, which is why the message speaks of
  // what the list shows.
  if (!n || *n < 1 || *n > static_cast<int>(list->items.size())) {
    return fail("no row " + argument + " (the list shows " + std::to_string(list->items.size()) + ")");
  }
  if (!usable(*target, list->number, "the list", false)) return false;
  focus_on(*target, list->number);
  // The selection is set before the event is posted, because the program may read it while
  // handling the event. If setting it is refused, no event goes out.
  if (!system_.set_user_selection(target->window, list->number, *n) ||
      !system_.post_user_event(target->window, runtime::Event{ev::kNewSelection, list->number, key::kMouseLeft})) {
    return fail("row " + argument + " cannot be highlighted now");
  }
  return true;
}

bool ScriptEngine::do_tab(const std::string& text) {
  const std::optional<Target> target = active();
  if (!target) return false;
  const std::vector<Control>& controls = target->snapshot.controls;
  for (const Control& c : controls) {
    if (c.kind != ControlKind::tab || !names(c.text, text)) continue;
    // The sheet is checked as well as the tab, since the selection and the event below go to the
    // sheet and not to the tab.
    if (!usable(*target, c.number, "tab " + text, false) || !usable(*target, c.parent, "its sheet", false)) {
      return false;
    }
    // Finds the tab's place in its sheet, counted from 1, by asking for tab after tab until tab_at
    // gives 0. For the third tab the index is 3.
    int index = 0;
    for (int i = 1; runtime::tab_at(controls, c.parent, i) != 0; ++i) {
      if (runtime::tab_at(controls, c.parent, i) == c.number) index = i;
    }
    if (!system_.set_user_selection(target->window, c.parent, index) ||
        !system_.post_user_event(target->window, runtime::Event{ev::kNewSelection, c.parent, key::kMouseLeft})) {
      return fail("tab " + text + " cannot be chosen now");
    }
    return true;
  }
  return fail("no tab " + quoted(text) + " in window " + quoted(target->snapshot.title));
}

bool ScriptEngine::do_set(const std::string& argument) {
  const std::optional<Target> target = active();
  if (!target) return false;
  // The field is the shortest run of leading words that names a control.
  const std::vector<std::string> parts = words(argument);
  if (parts.empty()) return fail("set needs a field and a text");
  std::string field;
  // For "Last name Smith" the names tried are "Last" and then "Last name". If the second names a
  // control, "Smith" is the text. The argument may end with the field, and the text is then empty.
  for (std::size_t n = 0; n < parts.size(); ++n) {
    field += (n == 0 ? "" : " ") + parts[n];
    const int number = find_field(*target, field, true);
    if (number == 0) continue;
    std::size_t at = 0;
    // Finds the end of the field in the argument as typed, word after word, instead of joining the
    // rest of parts. Several blanks in a row inside the text are kept that way.
    for (std::size_t w = 0; w <= n; ++w) at = argument.find(parts[w], at) + parts[w].size();
    return set_field(*target, number, field, trimmed(argument.substr(at)));
  }
  return fail("no control " + parts.front() + " in window " + quoted(target->snapshot.title));
}

bool ScriptEngine::set_field(const Target& target, int number, const std::string& field,
                             const std::string& text) {
  const Control* c = control_in(target, number);
  // The number must come from find_field on this same target, because c is used without a test.
  // The kind decides first: drop lists and radio groups are passed on to choose_in, and kinds that
  // take no text are refused before the focus moves.
  switch (c->kind) {
    case ControlKind::combo:
    case ControlKind::option:
      return choose_in(target, number, field, text);
    case ControlKind::entry:
    case ControlKind::spin:
    case ControlKind::text:
      break;
    default:
      return fail(field + " takes no typing");
  }
  if (!usable(target, number, field, true)) return false;
  focus_on(target, number);
  // An entry that wants each keystroke gets them one by one. Others receive the whole text at
  // once, followed by the accepted event that completes it.
  if (c->key_events) return type_into(target, number, text);
  if (!system_.set_user_text(target.window, number, text) ||
      !system_.post_user_event(target.window, runtime::Event{ev::kAccepted, number, 0})) {
    return fail(field + " cannot be typed into now");
  }
  return true;
}

bool ScriptEngine::type_into(const Target& target, int number, const std::string& text) {
  // Key by key, as the entry asked: each keystroke goes to the program,
  // which may complete the text before the next one; the first replaces
  // what the entry held.
  std::shared_ptr<runtime::Window> w = system_.window(target.window);
  if (w == nullptr) return fail("the window closed");
  // With no characters the loop below would do nothing, so an empty text needs a keystroke of its
  // own.
  if (text.empty()) {
    // Clearing is a Backspace over the whole text.
    if (!system_.user_keystroke(target.window, number, "", 1, key::kBackspace)) {
      return fail("the typing was refused");
    }
  }
  bool first = true;
  for (char ch : text) {
    // The program has to finish with the last keystroke before the control is read again, or a
    // completion it makes would be lost.
    if (!settle()) return false;
    if (system_.window(target.window) == nullptr) return fail("the window closed while typing");
    // With a window over the entry and characters still left, the text cannot be completed, so
    // this is an error. After the last character the same state is accepted.
    if (system_.blocked(target.window)) {
      return fail("the typing stopped: another window opened over " + quoted(target.snapshot.title));
    }
    // Read afresh for each character, because the program may have changed the text, the cursor or
    // the selection since.
    const Control now = w->control(number);
    runtime::TextEdit edit{now.text, now.cursor, now.select_end};
    // Marks the whole text, with positions counted from 1: "Smith" is selected from 1 to 5, and
    // typing A leaves "A".
    if (first) edit = {now.text, 1, static_cast<int>(now.text.size())};
    first = false;
    edit = runtime::type_character(edit, ch, now.max_length);
    if (!system_.user_keystroke(target.window, number, edit.text, edit.cursor, key::for_character(ch))) {
      return fail("the typing was refused");
    }
  }

  if (!settle()) return false;
  // The entry is gone, so there is nothing left to send the accepted event to, and the typing
  // counts as done.
  if (system_.window(target.window) == nullptr) return true;  // the typing closed it
  if (system_.blocked(target.window)) {
    // The last keystroke opened a window over the entry: the user goes on there.
    return true;
  }
  if (!system_.post_user_event(target.window, runtime::Event{ev::kAccepted, number, 0})) {
    return fail("the typing could not be completed");
  }
  return true;
}

// Reads without calling usable, so hidden, disabled and blocked controls can be shown too.
bool ScriptEngine::do_show(const std::string& field) {
  const std::optional<Target> target = active();
  if (!target) return false;
  const int number = find_field(*target, field);
  if (number == 0) return false;
  const Control* c = control_in(*target, number);
  std::string shown;
  switch (c->kind) {
    case ControlKind::check:
    case ControlKind::radio:
      shown = c->checked ? "on" : "off";
      break;
    case ControlKind::option:
      // The group's value is the text of its ticked radio. With none ticked, the line ends after
      // the equals sign.
      for (const Control& r : target->snapshot.controls) {
        if (r.kind == ControlKind::radio && r.parent == number && r.checked) shown = without_mnemonic(r.text);
      }
      break;
    case ControlKind::list:
    case ControlKind::combo:
      // A selection of 0 leaves the value empty; a selection of 3 reads items[2].
      if (c->selection > 0) shown = c->items[static_cast<std::size_t>(c->selection - 1)];
      break;
    case ControlKind::sheet: {
      const int tab = runtime::tab_at(target->snapshot.controls, number, c->selection);
      if (const Control* t = control_in(*target, tab)) shown = trimmed(without_mnemonic(t->text));
      break;
    }
    case ControlKind::progress:
      shown = std::to_string(c->progress);
      break;
    default:
      shown = one_line(c->text);
  }
  print(field + "=" + shown);
  return true;
}

bool ScriptEngine::do_check(const std::string& argument) {
  const std::optional<Target> target = active();
  if (!target) return false;
  // The state is the last word, so the field may hold blanks: "Print all on" gives the field
  // "Print all" and the state "on". With a single word the state is empty, and the method stops
  // before it uses last.
  const std::size_t last = argument.find_last_of(" \t");
  const std::string state = last == std::string::npos ? "" : argument.substr(last + 1);
  if (state != "on" && state != "off") return fail("check needs a field and on or off");
  const std::string field = trimmed(argument.substr(0, last));
  const int number = find_field(*target, field);
  if (number == 0 || !usable(*target, number, field, false)) return false;
  const Control* c = control_in(*target, number);
  const bool on = state == "on";
  focus_on(*target, number);
  // A radio is turned off by choosing another one, so "off" is refused. The accepted event goes to
  // the group the radio belongs to, or to the radio itself when it has no parent.
  if (c->kind == ControlKind::radio) {
    if (!on) return fail(field + " is a radio: choose another one of its group");
    if (!system_.set_user_checked(target->window, number, true) ||
        !system_.post_user_event(target->window,
                                 runtime::Event{ev::kAccepted, c->parent != 0 ? c->parent : number, 0})) {
      return fail(field + " cannot be chosen now");
    }
    return true;
  }
  if (c->kind != ControlKind::check) return fail(field + " is no check box");
  // Sets the wanted state instead of toggling. A box that is already in that state still gets the
  // accepted event.
  if (!system_.set_user_checked(target->window, number, on) ||
      !system_.post_user_event(target->window, runtime::Event{ev::kAccepted, number, 0})) {
    return fail(field + " cannot be ticked now");
  }
  return true;
}

bool ScriptEngine::do_choose(const std::string& argument) {
  const std::optional<Target> target = active();
  if (!target) return false;
  const std::vector<std::string> parts = words(argument);
  std::string field;
  // Leaves at least one word for the item: of three words, the first and then the first two are
  // tried as the field. The second half of the condition lets a single word through once, so a
  // known field goes on with an empty item and an unknown one is reported by name.
  for (std::size_t n = 0; n + 1 < parts.size() || (n == 0 && parts.size() == 1); ++n) {
    field += (n == 0 ? "" : " ") + parts[n];
    const int number = find_field(*target, field, true);
    if (number == 0) continue;
    std::size_t at = 0;
    for (std::size_t w = 0; w <= n; ++w) at = argument.find(parts[w], at) + parts[w].size();
    return choose_in(*target, number, field, trimmed(argument.substr(at)));
  }
  return fail(parts.empty() ? "choose needs a field and an item"
                            : "no control " + parts.front() + " in window " + quoted(target->snapshot.title));
}

bool ScriptEngine::choose_in(const Target& target, int number, const std::string& field,
                             const std::string& item) {
  // Covers set on a drop list or radio group as well, since set_field passes those on before it
  // has checked them.
  if (!usable(target, number, field, false)) return false;
  const Control* c = control_in(target, number);
  if (c->kind == ControlKind::option) {
    for (const Control& r : target.snapshot.controls) {
      if (r.kind != ControlKind::radio || r.parent != number || !names(r.text, item)) continue;
      if (!usable(target, r.number, item, false)) return false;
      focus_on(target, r.number);
      // The radio is ticked, but the event names the group, as do_check does for a radio with a
      // parent.
      if (!system_.set_user_checked(target.window, r.number, true) ||
          !system_.post_user_event(target.window, runtime::Event{ev::kAccepted, number, 0})) {
        return fail(item + " cannot be chosen now");
      }
      return true;
    }
    return fail(field + " has no choice " + quoted(item));
  }
  if (c->kind != ControlKind::combo && c->kind != ControlKind::list) {
    return fail(field + " is no drop list, list or radio group");
  }
  for (std::size_t i = 0; i < c->items.size(); ++i) {
    // A row can be named by its whole text or by its first cell, so a row with the cells Smith and
    // Ann answers to "Smith". When several rows match, the first is taken.
    const std::string first_cell = runtime::list_cells(c->items[i]).front();
    if (!names(c->items[i], item) && !names(first_cell, item)) continue;
    // Choosing in a drop list completes it, while moving in a list is a new selection and leaves
    // the row to be acted on later.
    const int code = c->kind == ControlKind::combo ? ev::kAccepted : ev::kNewSelection;
    focus_on(target, number);
    if (!system_.set_user_selection(target.window, number, static_cast<int>(i) + 1) ||
        !system_.post_user_event(target.window, runtime::Event{code, number, 0})) {
      return fail(item + " cannot be chosen now");
    }
    return true;
  }
  return fail(field + " has no item " + quoted(item));
}

bool ScriptEngine::do_key(const std::string& name) {
  const std::optional<int> code = key::parse_name(name);
  if (!code) return fail("no key " + quoted(name) + " (brvscript --help lists them)");
  const std::optional<Target> target = active();
  if (!target) return false;
  if (target->snapshot.blocked) return fail("window " + quoted(target->snapshot.title) + " is blocked");
  // True means the window has dealt with the key, and the entry must then not be changed a second
  // time.
  if (system_.user_key(target->window, *code)) return true;
  // Otherwise it works on the focused entry as it would on the screen.
  const Control* focused = control_in(*target, target->snapshot.focus);
  // Without an entry that can be edited the key has no effect. That is no error, as a user may
  // press any key.
  if (focused == nullptr || focused->kind != ControlKind::entry || focused->read_only) return true;
  runtime::TextEdit edit{focused->text, focused->cursor, focused->select_end};
  std::optional<runtime::TextEdit> after = runtime::edit_with_key(edit, *code);
  const int base = key::base(*code);
  // Keys that edit were handled above; what is left types a character when its code is printable
  // ASCII, 0x20 to 0x7E, and neither Ctrl nor Alt is held.
  if (!after && (*code & (key::kCtrl | key::kAlt)) == 0 && base >= 0x20 && base < 0x7F) {
    // Letter keys carry the code of the capital, so "A" alone types a and "Shift+A" types A.
    const char typed = (base >= 'A' && base <= 'Z' && (*code & key::kShift) == 0)
                           ? static_cast<char>(std::tolower(base))
                           : static_cast<char>(base);
    after = runtime::type_character(edit, typed, focused->max_length);
  }
  if (!after) return true;  // a key with nothing to do here
  if (focused->key_events) {
    if (!system_.user_keystroke(target->window, focused->number, after->text, after->cursor, *code)) {
      return fail("the key was refused");
    }
    return true;
  }
  // The text goes first, because the cursor position belongs to the new text. No accepted event
  // follows: unlike set, a single key does not complete the entry.
  if (!system_.set_user_text(target->window, focused->number, after->text) ||
      !system_.set_user_cursor(target->window, focused->number, after->cursor, 0)) {
    return fail("the key was refused");
  }
  return true;
}

bool ScriptEngine::do_press(const std::string& text) {
  const std::optional<Target> target = active();
  if (!target) return false;
  // Several buttons may share a text, for instance on different tabs. Hidden ones are passed over
  // and remembered, so that the error can tell "is hidden" from "no button".
  bool hidden = false;
  for (const Control& c : target->snapshot.controls) {
    if (c.kind != ControlKind::button || !names(c.text, text)) continue;
    if (!runtime::control_shown(target->snapshot.controls, c.number)) {
      hidden = true;  // another of that text may show
      continue;
    }
    // The first button that shows settles the matter: if it is disabled, the command fails without
    // looking for another.
    if (!usable(*target, c.number, "button " + quoted(text), false)) return false;
    focus_on(*target, c.number);
    if (!system_.post_user_event(target->window, runtime::Event{ev::kAccepted, c.number, 0})) {
      return fail("button " + quoted(text) + " cannot be pressed now");
    }
    return true;
  }
  if (hidden) return fail("button " + quoted(text) + " is hidden");
  return fail("no button " + quoted(text) + " in window " + quoted(target->snapshot.title));
}

bool ScriptEngine::do_answer(const std::string& text) {
  const std::optional<unsigned> button = button_named(text);
  if (!button) return fail("no message box button " + quoted(text));
  // The answer is left for a box still to come, so the line stands in the script before the
  // command that opens it.
  ui_.answer_message_box("", *button);
  return true;
}

bool ScriptEngine::do_preview(const std::string& argument) {
  if (argument.empty()) {
    // Repeats the last preview in the same form as the callback in the constructor; the two lines
    // have to be changed together.
    const auto shown = printing_->previews();
    if (shown.empty()) return fail("no preview was shown");
    print("preview " + quoted(one_line(shown.back().title)) + " " + std::to_string(shown.back().pages) + " pages: " +
          (shown.back().printed ? "printed" : "closed"));
    return true;
  }
  const bool print_it = names(argument, "print");
  if (!print_it && !names(argument, "close")) return fail("preview takes print or close, not " + quoted(argument));
  // As with message boxes, this is set before the command that opens the preview.
  printing_->answer_preview(print_it);
  return true;
}

bool ScriptEngine::do_printer(const std::string& argument) {
  std::optional<runtime::report::PrinterChoice> choice;
  // The name is passed on as typed and not looked up here. An empty choice cancels the dialog.
  if (!argument.empty()) choice = runtime::report::PrinterChoice{argument, runtime::report::kAutoSelectTray};
  printing_->answer_printer_dialog(choice);
  return true;
}

bool ScriptEngine::do_status() {
  const runtime::FrameSnapshot frame = system_.frame().snapshot();
  if (frame.window == 0) return fail("the frame is not open");
  for (std::size_t i = 0; i < frame.status.size(); ++i) {
    // Zones are numbered from 1 in the output, and an empty zone still gets its line.
    print("zone " + std::to_string(i + 1) + "=" + frame.status[i].text);
  }
  return true;
}

bool ScriptEngine::do_quit() {
  const runtime::FrameSnapshot frame = system_.frame().snapshot();
  for (const runtime::MenuItem& item : frame.menu) {
    // Finds Exit by its action and not by its text, so quit works in either interface language.
    if (item.action != runtime::StandardAction::exit) continue;
    if (system_.frame().choose_menu_item(item.number).choice == runtime::MenuChoice::refused) {
      return fail("File > Exit cannot be chosen now");
    }
    // Waits for the end here, because run returns from quit directly and skips the settle that
    // closes other commands.
    if (program_ended_ && !program_ended_(idle_limit_)) {
      return fail("the program did not end within " + limit_text(idle_limit_));
    }
    ended_ = true;
    return true;
  }
  return fail("the frame has no Exit item");
}

}  // namespace brenvik::brvscript
