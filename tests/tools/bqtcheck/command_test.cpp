// The command's usage, its I/O errors and its exit status over several files.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "command_runner.h"
#include "drivers/table/cipher/builtin_cipher.h"
#include "drivers/table/cipher/crypto_key_cache.h"
#include "table_fixture.h"

namespace brenvik::bqtcheck {
namespace {

using namespace fixture;

TEST(Command, HelpPrintsUsageAndExitsZero) {
  const CommandResult result = run_bqtcheck({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  // Searching for the line instead of comparing the whole output lets the help text say more
  // around it.
  EXPECT_NE(result.out.find("usage: bqtcheck [--tables | --structure] [--owner TEXT [--cipher builtin|rc4]] FILE..."),
            std::string::npos);
  EXPECT_EQ(result.err, "");
}

TEST(Command, UsageErrorsExitTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // The last case names a file this test never creates. A failure to open it would also exit 2, so
  // the search for "usage:" below is what shows that the cipher name was refused.
  const std::vector<Case> cases = {{"no file", {}},
                                   {"unknown option", {"--frobnicate"}},
                                   {"owner without its text", {"--owner"}},
                                   {"unknown cipher", {"--owner", "x", "--cipher", "des", "f.bqt"}}};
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
  const std::vector<Case> cases = {
      {"missing file", dir.file("missing.bqt"), "file: cannot open: No such file or directory"},
      {"directory", dir.path(), "file: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandResult result = run_bqtcheck({c.path});
    EXPECT_EQ(result.exit_code, 2);
    // Comparing the whole text also proves that an I/O error does not bring up the usage text,
    // although it shares exit status 2 with usage errors.
    EXPECT_EQ(result.err, "bqtcheck: " + c.path + ": " + c.what + "\n");
  }
}

TEST(Command, ChecksEveryFileAndExitsOneWhenAnyIsDamaged) {
  testing::TempDir dir;
  const std::string sound = dir.file("sound.bqt"), damaged = dir.file("damaged.bqt");
  write_file(sound, build(two_levels()));
  Bytes bad = build(one_leaf());
  // Offset 14 holds the first of the four signature bytes, so "bRsQ" becomes "XRsQ" while the rest
  // of the file stays sound.
  bad[14] = 'X';
  write_file(damaged, bad);
  // With a sound file on each side of the damaged one, a status taken from just the first or just
  // the last file would be 0 and fail the test.
  const CommandResult result = run_bqtcheck({sound, damaged, sound});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "bqtcheck: " + damaged + ": header: signature is not \"bRsQ\": not a table file\n");
  EXPECT_EQ(result.err, "");
}

TEST(Command, AnUnreadableFileOutranksADamagedOne) {
  testing::TempDir dir;
  const std::string damaged = dir.file("damaged.bqt");
  write_file(damaged, Bytes(100, 0));
  // The damaged file comes first, so its status 1 must be raised to 2 by the missing one, and its
  // report must still be printed.
  const CommandResult result = run_bqtcheck({damaged, dir.file("missing.bqt")});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.out.find(damaged + ": header: file is 100 bytes"), std::string::npos);
}

// The fixture's bytes enciphered unit by unit as the engine writes them.
Bytes enciphered(Bytes bytes, table::UnitCipher& cipher) {
  // The cipher is given each unit's offset in the file. Bytes after the last full 64 would stay
  // plain, but two_levels() builds 1536 bytes, exactly 24 units.
  for (std::size_t at = 0; at + 64 <= bytes.size(); at += 64)
    cipher.encipher(at, std::as_writable_bytes(std::span<std::uint8_t>(bytes).subspan(at)).first<64>());
  return bytes;
}

TEST(Command, AnEncipheredFileIsSoundOnlyGivenItsOwnerAndCipher) {
  testing::TempDir dir;
  const std::string builtin_path = dir.file("builtin.bqt"), rc4_path = dir.file("rc4.bqt");
  table::BuiltInCipher builtin("Owner 7");
  write_file(builtin_path, enciphered(build(two_levels()), builtin));
  const table::AcquiredKey key = table::acquire_crypto_key({}, "Owner 7");
  // Stops the test here on failure, since the cipher below is built from key.entry.
  ASSERT_EQ(key.answer, 0);
  table::CryptoCipher rc4(key.entry);
  write_file(rc4_path, enciphered(build(two_levels()), rc4));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
  };
  // The first case passes no --cipher, so it also pins the built-in cipher as the default. The
  // last three read the header wrongly and must count as damage, status 1, not as an I/O error.
  const std::vector<Case> cases = {
      {"built-in with its owner", {"--owner", "Owner 7", builtin_path}, 0},
      {"rc4 with its owner", {"--owner", "Owner 7", "--cipher", "rc4", rc4_path}, 0},
      {"no owner", {builtin_path}, 1},
      {"owner in another case", {"--owner", "owner 7", builtin_path}, 1},
      {"the other cipher", {"--owner", "Owner 7", "--cipher", "rc4", builtin_path}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandResult result = run_bqtcheck(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.out << result.err;
    if (c.exit_code == 1) {
      EXPECT_NE(result.out.find("header:"), std::string::npos);
    }
    // The owner text must not be echoed in the report, whether the file passes or not.
    EXPECT_EQ(result.out.find("Owner 7"), std::string::npos);
  }
}

}  // namespace
}  // namespace brenvik::bqtcheck
