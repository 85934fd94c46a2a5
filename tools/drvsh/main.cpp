// drvsh: exercises a table driver library the way the program reaches it,
// one command a line on stdin, one answer line on stdout.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "drvsh/drvsh_session.h"
#include "runtime/driver_library.h"

namespace {

// Printed as it stands for --help. The modes, default waits and error codes named here are set in
// other files of the tool, for instance the mode 42 in Command and the 1 second of "hold" in
// Session::run, so changes there have to be carried over by hand.
constexpr const char* kHelp = R"(usage: drvsh [--driver PATH] [--owner TEXT] [--help]

Reads one command a line from stdin and answers each with one line on
stdout, starting "ok" (with the answer, if any) or "err CODE TEXT". The
commands go through the program's file statements into the BRISQUET entry of
the driver library (default: ../lib/libbqtdrv.so beside this program), on one
record type: ID LONG, NAME STRING(20), AMOUNT DECIMAL(7,2); key KID on ID
(unique, primary), key KNAME on NAME and ID (duplicates, no case).
With --owner every open gives the file that owner (password): the driver
stores it enciphered, and refuses it ("err 36") to any other owner.

  open FILE [MODE]      open FILE (MODE in hex, default 42); created when missing
  close                 close the file
  add ID NAME AMOUNT    add a record
  get ID                read by KID; prints "ok ID NAME AMOUNT"
  put ID NAME AMOUNT    read record ID by KID, then write it with these values
  delete ID             read record ID by KID, then delete it
  set KID|KNAME [VALUE] key order from the start, or from VALUE
  next, previous        read on in the order set; "err 33" at the end
  records               prints "ok N"
  hold ID [SECONDS]     read record ID by KID and hold it; waits up to
                        SECONDS (default 1) for another holder
  release               release the held record
  lock [SECONDS]        lock the file; with SECONDS give up after them (32)
  unlock                unlock the file
  logout                start a transaction on the file
  commit, rollback      end it
  stream, flush         batch writes, and write them out
  send TEXT             the driver's SEND; prints "ok ANSWER"
  sleep MS              wait MS milliseconds
  quit                  end (as does the end of the input)

NAME is one word of at most 20 characters; AMOUNT has at most two places
and is printed with two. Blank lines and lines starting with # are skipped.
A line that cannot be parsed answers "err 78" and reaches no driver.
)";

}  // namespace

// The exit status tells only whether the tool could start: 2 for a bad argument, 1 for a driver
// entry that cannot be loaded, otherwise 0, even when commands were answered with "err".
int main(int argc, char** argv) {
  std::string driver = brenvik::runtime::installed_driver_library("libbqtdrv.so");
  std::string owner;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    // Without a value after it, the option matches neither test and is reported as an unknown
    // argument. When given twice, the last value counts.
    if (arg == "--driver" && i + 1 < argc) {
      driver = argv[++i];
      continue;
    }
    if (arg == "--owner" && i + 1 < argc) {
      owner = argv[++i];
      continue;
    }
    std::fprintf(stderr, "drvsh: unknown argument %s (try --help)\n", arg.c_str());
    return 2;
  }
  const brenvik::runtime::DriverLoad load = brenvik::runtime::load_driver_entry(driver, "BRISQUET");
  // Checked before the session is built, since the session stores the entry in its control block
  // and would call through it.
  if (load.entry == nullptr) {
    std::fprintf(stderr, "drvsh: %s\n", load.error.c_str());
    return 1;
  }
  const brenvik::runtime::DriverEntry entry = load.entry;
  {
    // Lives in a block of its own, so its destructor rolls back and destroys the file before main
    // returns, while the driver library is still whole. An owner left empty means that no owner is
    // given.
    brenvik::drvsh::Session session(entry, owner);
    std::string line;
    // The end of the input stops the loop just as "quit" does, and a last line without a line
    // break is still carried out.
    while (std::getline(std::cin, line)) {
      bool quit = false;
      const std::string answer = session.run_line(line, quit);
      // Blank lines and comments give an empty answer and print nothing, so a reader matching
      // answers to commands must not count them.
      if (!answer.empty()) {
        std::fputs(answer.c_str(), stdout);
        std::fputc('\n', stdout);
        // Pushes the answer out at once; into a pipe it would otherwise wait in the buffer, and a
        // script that reads before it sends its next command would hang.
        std::fflush(stdout);
      }
      // Tested after printing, so "quit" gets its "ok" too.
      if (quit) break;
    }
  }
  // The library stays loaded: its objects may still be torn down at exit.
  return 0;
}
