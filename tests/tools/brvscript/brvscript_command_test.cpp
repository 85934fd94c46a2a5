// The brvscript command as a process: the real program started without a
// screen in a working directory and settings directory of the test's own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "support/temp_dir.h"

// Each case starts the built program with posix_spawn, feeds it a script by file or standard
// input, and checks the exit status and captured standard output. `run_brvscript` does the process
// work and returns a `CommandRun`; the fixture supplies the working directory and points
// BRENVIK_SYSDIR at a second one. The child gets this process's environment through `environ`, so
// such settings must be in place before the call. The last case also checks the table files that
// stay behind in the working directory.
extern "C" char** environ;

namespace brenvik::brvscript {
namespace {

// `exit_code` stays -1 when the child could not be started or was ended by a signal. No normal
// exit gives that value, so a check against 0 or 1 then fails.
struct CommandRun {
  int exit_code = -1;
  // Standard output only; standard error is not redirected and goes where the test's own goes.
  std::string out;
};

// Reads bytes unchanged, so the comparisons are exact. A file that cannot be opened gives an empty
// string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs brvscript in `dir` with the arguments, standard input from `input`.
CommandRun run_brvscript(const testing::TempDir& dir, const std::vector<std::string>& args,
                  const std::string& input = "") {
  // Both files lie in the child's working directory, and a second run in the same directory
  // overwrites them.
  const std::string in_path = dir.file("stdin"), out_path = dir.file("stdout");
  // The unnamed stream closes at the end of this statement, so the input is on disk before the
  // child opens it.
  std::ofstream(in_path) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  // O_TRUNC drops the output of an earlier run, as in the help case, which runs the command twice.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The directory changes before the program is executed, so a relative BRVSCRIPT_PATH would be
  // looked up from `dir`.
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  std::vector<std::string> all = {BRVSCRIPT_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer to the strings in `all`, which must not grow or go away until posix_spawn
  // has returned.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  CommandRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, BRVSCRIPT_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself; with no child there is nothing to wait for.
  if (spawned != 0) return run;
  int status = 0;
  // An interrupted wait returns -1 and is tried again. The output is read only after the child has
  // ended, when it is complete.
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = slurp(out_path);
  return run;
}

class BrvscriptCommand : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::TempDir sysdir;
  // Declared after `sysdir` because it takes its path from it; the environment setting is also
  // undone before that directory object goes.
  testing::ScopedEnv env{"BRENVIK_SYSDIR", sysdir.path()};
};

TEST_F(BrvscriptCommand, RunsTheProgramFromAScriptFileAndEndsIt) {
  std::ofstream(dir.file("start.txt")) << "window\nstatus\nmenu File/Exit\n";
  const CommandRun run = run_brvscript(dir, {dir.file("start.txt")});
  EXPECT_EQ(run.exit_code, 0);
  // The canonical path lets the comparison hold where the temporary directory is reached through a
  // symbolic link.
  const std::string data_dir = std::filesystem::canonical(dir.path()).string();
  EXPECT_EQ(run.out, "window \"T4E - 2015\"\nzone 1=\nzone 2= \nzone 3=Data Dir = " + data_dir + "\n");
  // The program's settings went to the settings directory it was given.
  EXPECT_TRUE(std::filesystem::exists(sysdir.file("Norve.ini")));
}

TEST_F(BrvscriptCommand, PrintsTheMessageBoxOfTheStartUp) {
  const std::string missing = dir.file("nowhere");
  // Written before the start, because the message box under test comes up ahead of the first
  // script command.
  std::ofstream(sysdir.file("Norve.ini")) << "[Initialization]\nDataPathBRENVIK15=" << missing << "\n";
  const CommandRun run = run_brvscript(dir, {}, "status\nquit\n");
  EXPECT_EQ(run.exit_code, 0);
  // A line break in the box's text is printed as `|`, which keeps each message on one line.
  EXPECT_EQ(run.out, "message \"Data Directory Not Found\" \"The data directory|" + missing +
                         "/|does not exist.\"\nzone 1=\nzone 2= \nzone 3=Data Dir = " + missing +
                         " (not found)\n");
}

TEST_F(BrvscriptCommand, ReadsStandardInputAndStopsAtTheFirstError) {
  const CommandRun run = run_brvscript(dir, {}, "menu Browse/Nobody\nstatus\n");
  EXPECT_EQ(run.exit_code, 1);
  // The exact match also proves that `status`, after the failed line, printed nothing.
  EXPECT_EQ(run.out, "error: no menu item \"Browse/Nobody\"\n");
}

TEST_F(BrvscriptCommand, HelpListsTheCommandsAndAMissingScriptIsAnError) {
  const CommandRun help = run_brvscript(dir, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* command : {"menu PATH", "toolbar N", "set FIELD TEXT", "answer BUTTON", "quit"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }
  const CommandRun missing = run_brvscript(dir, {dir.file("nowhere.txt")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "error: cannot read the script " + dir.file("nowhere.txt") + "\n");
}

// The office's main road as a person would drive it: a payer made current,
// two recipients with their boxes, the list and the totals; then the files the
// run left are read by the independent checker.
TEST_F(BrvscriptCommand, APayerAndItsRecipientsEnteredThroughTheWindowsLeaveSoundFiles) {
  const CommandRun run = run_brvscript(dir, {},
                                       "menu Browse/Payers\n"
                                       "press Insert\n"
                                       "set PYR:SLIPNAME_01 Acme Widgets\n"
                                       "press OK\n"
                                       "press Select\n"
                                       "status\n"
                                       "menu Browse/T4E Employees\n"
                                       "press Insert\n"
                                       "set EMP:SURNAME_1 Smith\n"
                                       "set EMP:GIVEN_1 Anna\n"
                                       "tab T4E\n"
                                       "set EMP:T4E_15_REGULARBENEFITS 100\n"
                                       "set EMP:T4E_17_EMPLOYMENTBENEFITS 50\n"
                                       "set EMP:T4E_18_TAXEXEMPTBENEFITS 25\n"
                                       "press OK\n"
                                       "press Insert\n"
                                       "set EMP:SURNAME_1 Jones\n"
                                       "set EMP:GIVEN_1 Bo\n"
                                       "tab T4E\n"
                                       "set EMP:T4E_24_NONRESIDENTTAX 7\n"
                                       "press OK\n"
                                       "rows\n"
                                       "press T4E\n"
                                       "show L:ONFILE\n"
                                       "show L:SLIPCOUNT\n"
                                       "quit\n");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("zone 3=Payer = Acme Widgets\n"), std::string::npos) << run.out;
  // Jones was entered second but is listed first, and the highlight is on that row.
  EXPECT_NE(run.out.find("> Jones, Bo\t\n  Smith, Anna\t\n"), std::string::npos) << run.out;
  // Two on file, one slip to print (box 24 alone prints none).
  EXPECT_NE(run.out.find("L:ONFILE=      2\nL:SLIPCOUNT=      1\n"), std::string::npos) << run.out;
  // Counted so that a run that left no tables cannot pass for want of anything to check.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().extension() != ".BQT") continue;
    ++files;
    for (const bqtcheck::Problem& problem : bqtcheck::check_table_file(entry.path().string()))
      ADD_FAILURE() << bqtcheck::format_problem(entry.path().string(), problem);
  }
  EXPECT_GE(files, 3);  // payers, employees, users at least
}

}  // namespace
}  // namespace brenvik::brvscript
