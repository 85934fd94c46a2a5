#pragma once
// The commands of a brvscript script, done on a running program's window
// model through the scripted front end, as a user would do them on the
// screen. One command a line (script_help lists them); each one waits until
// every procedure thread is idle again. A command that cannot be done prints
// "error: <why>" and answers false.
//
// The active window is the newest open window (the frame when nothing else
// is open). A FIELD is a control of the active window named by its use
// variable ("USR:USERNAME", a leading "?" and letter case ignored), else by
// its own text (check boxes, radios, option groups, drop lists, ...), else by
// the text of the prompt just before it in tab order; texts compare without
// their "&" marks, blanks around them and letter case.
//
// Texts: the script and the output are UTF-8; the model's texts are
// Windows-1252 and are converted at this edge.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/report/scripted_printing.h"
#include "runtime/scripted_front_end.h"
#include "runtime/window_system.h"

namespace brenvik::brvscript {

const char* script_help();

class ScriptEngine {
 public:
  // `program_ended` waits up to its argument for the program to end and
  // answers whether it did. The engine answers message boxes (unanswered
  // ones with their default button) and prints each one shown.
  ScriptEngine(runtime::WindowSystem& system, runtime::ScriptedFrontEnd& ui, std::ostream& out,
               std::function<bool(std::chrono::milliseconds)> program_ended);
  // Stops printing message boxes; end the program first (run_script does).
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // One line (UTF-8); blank lines and lines starting with '#' do nothing.
  bool run(const std::string& line);
  // After quit (or the program ended by itself) no command but blank ones
  // can be done.
  bool ended() const { return ended_; }

  // Previews, printer dialogs and print jobs of the program.
  runtime::report::ScriptedPrinting& printing() { return *printing_; }

  // For limits in tests.
  void set_idle_limit(std::chrono::milliseconds limit) { idle_limit_ = limit; }

 private:
  struct Target {
    int window = 0;
    runtime::WindowSnapshot snapshot;
  };

  bool fail(const std::string& why);
  void print(const std::string& line_cp1252);
  bool settle();
  // What changes while work goes on: the open windows, their progress bars,
  // the pages print jobs have written.
  std::string progress_mark() const;
  bool timer_running() const;
  std::optional<Target> active();
  // The control a FIELD names; 0 (and an error) for none.
  int find_field(const Target& target, const std::string& field, bool quiet = false);
  const runtime::Control* control_in(const Target& target, int number) const;
  bool usable(const Target& target, int number, const std::string& field, bool for_text);
  void focus_on(const Target& target, int number);

  bool do_menu(const std::string& path);
  bool do_toolbar(const std::string& argument);
  bool do_window();
  bool do_rows();
  bool do_row(const std::string& argument);
  bool do_tab(const std::string& text);
  bool do_set(const std::string& argument);
  bool set_field(const Target& target, int number, const std::string& field, const std::string& text);
  bool type_into(const Target& target, int number, const std::string& text);
  bool do_show(const std::string& field);
  bool do_check(const std::string& argument);
  bool do_choose(const std::string& argument);
  bool choose_in(const Target& target, int number, const std::string& field, const std::string& item);
  bool do_key(const std::string& name);
  bool do_press(const std::string& text);
  bool do_answer(const std::string& text);
  bool do_preview(const std::string& argument);
  bool do_printer(const std::string& argument);
  bool do_status();
  bool do_language();
  bool do_quit();

  runtime::WindowSystem& system_;
  runtime::ScriptedFrontEnd& ui_;
  std::shared_ptr<runtime::report::ScriptedPrinting> printing_;
  std::ostream& out_;
  std::function<bool(std::chrono::milliseconds)> program_ended_;
  std::mutex out_mutex_;
  std::chrono::milliseconds idle_limit_ = runtime::ScriptedFrontEnd::kIdleLimit;
  bool ended_ = false;
};

}  // namespace brenvik::brvscript
