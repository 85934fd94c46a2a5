// drvdev: plays a development tool over a driver library's interface
// routine, one command a line on stdin; with --qt its dialogs are the
// drivers' windows on the screen.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "devtool/devtool_player.h"
#include "drivers/base/dev_windows.h"
#include "gui/application.h"
#include "runtime/driver_library.h"
#include "runtime/threads.h"
#include "runtime/window_system.h"

namespace {

// The defaults named in this text are set separately at the top of main, so a change to one needs
// the other. As a raw string it ends at the first closing parenthesis followed by a double quote,
// a pair the text must therefore not contain.
constexpr const char* kHelp = R"(usage: drvdev [--driver PATH [--entry NAME --routine NAME]] [--qt] [--help]

Works the table driver library (default: ../lib/libbqtdrv.so beside this
program) as a development tool does: through the interface object its
interface routine BQT_DrvGetInterface hands out. Another driver library names
its entry and routine (libtextdrv.so: ASCII and ASC_DrvGetInterface,
libbindrv.so: DOS and DOS_DrvGetInterface). One command a line on
stdin; each answer starts "ok" or "err".

  interface               the interface's kind tests, usage, file mask and type
  import [NAME]           SEND "IMPORTFILE" on a file without a declaration
                          (the file dialog when there is no NAME, the pick
                          list when NAME holds several tables); prints the
                          description: fields, memos, keys, and the file's
                          name ("create" when the FILE was given CREATE)
  pick A|B|C              the pick list over these entries
  options TITLE           the options dialog (file, owner, driver string)
  file TITLE              the file dialog
  builder [STRING]        the driver-string builder over STRING
  encryption [STRING]     the builder's encryption-only form
  answer file PATH [OWNER]
  answer pick N|cancel    without --qt: the answer of the next dialog

Without --qt no window is shown: a dialog with no answer given is cancelled,
a warning box is printed, and the builder answers Cancel. With --qt the
options dialog's "..." button opens the file dialog in the folder of the
file named.
)";

// Feeds stdin to one Player until the input ends or a line is exactly "quit". With a blank before
// it, "quit" reaches the player and is answered as an unknown command. Failed commands are only
// printed: the result is 0 in either case.
int play(brenvik::drivers::DriverInterface& interface, brenvik::runtime::DriverEntry entry,
         brenvik::devtool::ScriptDialogs* scripted) {
  brenvik::devtool::Player player(interface, entry, scripted);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    const std::string answer = player.run_line(line);
    if (!answer.empty()) {
      std::fputs((answer + "\n").c_str(), stdout);
      // Flushed after each answer, so that a program driving this one through a pipe can read it
      // before sending its next line.
      std::fflush(stdout);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string driver = brenvik::runtime::installed_driver_library("libbqtdrv.so");
  bool qt = false;
  std::string entry_name = "BRISQUET";
  std::string routine_name = "BQT_DrvGetInterface";
  // An option that takes a value counts only when another argument follows it. A trailing
  // "--driver" therefore falls through to the unknown-argument branch and ends with status 2.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--driver" && i + 1 < argc) {
      driver = argv[++i];
    } else if (arg == "--entry" && i + 1 < argc) {
      entry_name = argv[++i];
    } else if (arg == "--routine" && i + 1 < argc) {
      routine_name = argv[++i];
    } else if (arg == "--qt") {
      qt = true;
    } else {
      std::fprintf(stderr, "drvdev: unknown argument %s (try --help)\n", arg.c_str());
      return 2;
    }
  }
  const brenvik::runtime::DriverLoad load = brenvik::runtime::load_driver_entry(driver, entry_name);
  // The entry loader hands out no library handle. RTLD_NOLOAD gets one for the copy already in
  // memory and never loads the library itself, so the interface routine comes from the same
  // instance as the entry. A failed load gives null here and ends in the same message as a missing
  // routine.
  void* library = load.entry != nullptr ? ::dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD) : nullptr;
  using Routine = brenvik::drivers::DriverInterface* (*)();
  const auto routine = library != nullptr ? reinterpret_cast<Routine>(::dlsym(library, routine_name.c_str())) : nullptr;
  if (routine == nullptr) {
    std::fprintf(stderr, "drvdev: %s offers no interface routine\n", driver.c_str());
    return 1;
  }
  // Stays in use until the release call at the end of main, which both the windowed and the
  // scripted way reach.
  brenvik::drivers::DriverInterface* interface = routine();
  int rc = 0;
  if (qt) {
    brenvik::runtime::WindowSystem system;
    rc = brenvik::gui::run_application(argc, argv, system, [&](brenvik::runtime::WindowSystem& s) {
      // The windows belong to a procedure thread of the runtime, as the
      // program's do.
      int played = 1;
      // The thread works on locals of this function by reference, among them the result, so it has
      // to be joined before they go out of scope.
      const int thread = brenvik::runtime::start_thread([&] {
        brenvik::drivers::WindowDevDialogs dialogs(s);
        brenvik::drivers::install_dev_dialogs(&dialogs);
        played = play(*interface, load.entry, nullptr);
        // Uninstalled while the object still exists; otherwise the drivers would be left with a
        // pointer to a destroyed one.
        brenvik::drivers::install_dev_dialogs(nullptr);
      });
      brenvik::runtime::join_thread(thread);
      return played;
    });
  } else {
    // The same object is installed for the drivers and handed to the player: the player queues the
    // answers that the drivers' dialogs then take. In the windowed case the player gets null and
    // refuses "answer" lines.
    brenvik::devtool::ScriptDialogs dialogs;
    brenvik::drivers::install_dev_dialogs(&dialogs);
    rc = play(*interface, load.entry, &dialogs);
    brenvik::drivers::install_dev_dialogs(nullptr);
  }
  interface->release();
  // The library stays loaded: its objects may still be torn down at exit.
  return rc;
}
