// The command's usage, its I/O errors and its exit status over several files.

#include <gtest/gtest.h>

#include <string>

#include "command_runner.h"
#include "table_fixture.h"

namespace brenvik::bqtcheck {
namespace {

using namespace fixture;

TEST(Command, HelpPrintsUsageAndExitsZero) {
  const CommandResult result = run_bqtcheck({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("usage: bqtcheck [--tables | --structure] FILE..."), std::string::npos);
  EXPECT_EQ(result.err, "");
}

TEST(Command, UsageErrorsExitTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // Both cases end before a table file is looked at: one names none, the other gives an option the
  // usage text does not list.
  const std::vector<Case> cases = {{"no file", {}}, {"unknown option", {"--frobnicate"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandResult result = run_bqtcheck(c.args);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("usage:"), std::string::npos);
    EXPECT_EQ(result.out, "");
  }
}

TEST(Command, UnreadableFilesExitTwo) {
  testing::TempDir dir;
  struct Case {
    const char* name;
    std::string path;
    const char* what;
  };
  // The second path exists but is a directory, so it gets a text of its own and not the system's
  // error for a failed open.
  const std::vector<Case> cases = {
      {"missing file", dir.file("missing.bqt"), "file: cannot open: No such file or directory"},
      {"directory", dir.path(), "file: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandResult result = run_bqtcheck({c.path});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "bqtcheck: " + c.path + ": " + c.what + "\n");
  }
}

TEST(Command, ChecksEveryFileAndExitsOneWhenAnyIsDamaged) {
  testing::TempDir dir;
  const std::string sound = dir.file("sound.bqt"), damaged = dir.file("damaged.bqt");
  write_file(sound, build(two_levels()));
  Bytes bad = build(one_leaf());
  // Byte 14 belongs to the signature, so this one change turns a sound file into "not a table
  // file".
  bad[14] = 'X';
  write_file(damaged, bad);
  // The damaged file stands between two sound ones, so the status cannot come from the first or
  // the last file alone. The exact comparison of the output also shows that sound files print
  // nothing.
  const CommandResult result = run_bqtcheck({sound, damaged, sound});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "bqtcheck: " + damaged + ": header: signature is not \"bRsQ\": not a table file\n");
  EXPECT_EQ(result.err, "");
}

TEST(Command, AnUnreadableFileOutranksADamagedOne) {
  testing::TempDir dir;
  const std::string damaged = dir.file("damaged.bqt");
  // 100 bytes are fewer than the 512 of the header, so the length is what gets reported.
  write_file(damaged, Bytes(100, 0));
  // The damaged file alone would give status 1; the missing one raises it to 2, while the damage
  // found before it is still printed.
  const CommandResult result = run_bqtcheck({damaged, dir.file("missing.bqt")});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.out.find(damaged + ": header: file is 100 bytes"), std::string::npos);
}

}  // namespace
}  // namespace brenvik::bqtcheck
