/*
 * Checks reading and writing of INI settings against real files: where a file name leads, how
 * stored text comes back as text, number or decimal, and what a write must leave untouched. The
 * fixture places both the settings directory and the start directory inside a temporary folder, so
 * a bare name resolves to the first and a relative path to the second. Tests store values with
 * put_ini, or lay down exact bytes, and then look either through the reading functions or at the
 * raw file. A failed read falls back to the caller's default, while a failed write is reported.
 */
#include "runtime/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system_dirs.h"
#include "support/temp_dir.h"

namespace brenvik::runtime {
namespace {

using brenvik::testing::ScopedEnv;
using brenvik::testing::TempDir;

// Settings directory and start directory inside a fresh temporary directory;
// the settings directory does not exist until something is written there.
class SettingsFile : public ::testing::Test {
 protected:
  // The temporary folder is declared before the environment override, so it already exists when
  // its path is needed here.
  SettingsFile() : sysdir_env_("BRENVIK_SYSDIR", tmp_.file("sys")) {
    std::filesystem::create_directory(start_dir());
    platform::set_start_dir(start_dir());
  }
  // Runs before the temporary folder goes away, so the start directory is not left pointing at a
  // deleted path for later tests.
  ~SettingsFile() override { platform::set_start_dir(""); }

  std::string sys_dir() const { return tmp_.file("sys"); }
  std::string start_dir() const { return tmp_.file("start"); }

  // Binary mode leaves line ends as they are, so tests can compare them byte for byte. A file that
  // cannot be opened reads as empty text.
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static void write(const std::string& path, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next call. Earlier content is replaced.
    std::ofstream(path, std::ios::binary) << text;
  }

  TempDir tmp_;
  ScopedEnv sysdir_env_;
};

TEST_F(SettingsFile, WhereFilesLive) {
  struct Case {
    std::string file;
    std::string path;
  };
  // Leading ./ parts are dropped, even when repeated or followed by extra slashes, but ../ is kept
  // as written. An absolute path is used unchanged, and an empty name gives an empty path.
  const std::vector<Case> cases = {
      {"Norve.ini", sys_dir() + "/Norve.ini"},
      {"./Brenvik15.INI", start_dir() + "/Brenvik15.INI"},
      {".//./Brenvik15.INI", start_dir() + "/Brenvik15.INI"},
      {"conf/a.ini", start_dir() + "/conf/a.ini"},
      {"../a.ini", start_dir() + "/../a.ini"},
      {"/etc/x.ini", "/etc/x.ini"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(settings_file_path(c.file), c.path) << c.file;
}

TEST_F(SettingsFile, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(get_ini("Global", "DefaultProv", "**", "Norve.ini"), "**");
  EXPECT_FALSE(std::filesystem::exists(sys_dir())) << "reading creates nothing";

  ASSERT_TRUE(put_ini("Global", "DefaultCountry", "CAN", "Norve.ini"));
  EXPECT_EQ(get_ini("Global", "DefaultProv", "**", "Norve.ini"), "**");
  EXPECT_EQ(get_ini("Initialization", "DefaultCountry", "x", "Norve.ini"), "x");
  // Section and key match whatever their case.
  EXPECT_EQ(get_ini("global", "DEFAULTCOUNTRY", "x", "Norve.ini"), "CAN");
  EXPECT_EQ(get_ini("Global", "DefaultCountry", "x", "Other.ini"), "x");
  EXPECT_EQ(get_ini("Global", "DefaultCountry", "x", ""), "x");
}

TEST_F(SettingsFile, FirstWriteCreatesThePrivateSettingsDirectory) {
  ASSERT_TRUE(put_ini("Initialization", "DataPathBRENVIK15", "/data/", "Norve.ini"));
  struct stat st{};
  ASSERT_EQ(::stat(sys_dir().c_str(), &st), 0);
  // The mask removes the file type bits, leaving the permissions: full access for the owner and
  // none for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(slurp(sys_dir() + "/Norve.ini"), "[Initialization]\nDataPathBRENVIK15=/data/\n");
}

TEST_F(SettingsFile, RelativeNamesUseTheStartDirectory) {
  ASSERT_TRUE(put_ini("Main", "X", "10", "./Brenvik15.INI"));
  EXPECT_EQ(slurp(start_dir() + "/Brenvik15.INI"), "[Main]\nX=10\n");
  EXPECT_EQ(get_ini("main", "x", "", "./Brenvik15.INI"), "10");
  // A relative name goes to the start directory, so the settings directory is not created as a
  // side effect.
  EXPECT_FALSE(std::filesystem::exists(sys_dir()));
}

TEST_F(SettingsFile, QuotesAndBlanks) {
  // Blanks around keys and values are dropped, while those inside a value stay. A matching pair of
  // quotes is removed and protects the blanks within; a single quote is ordinary text. For the
  // number, the quotes come off first and the blanks inside them are then ignored, giving 5.
  write(tmp_.file("q.ini"),
        "[S]\r\n  padded   =   value with  inner   blanks   \r\n"
        "quoted=\"  kept  \"\r\nhalf=\"open\r\nnumber= \" 5 \" \r\n");
  EXPECT_EQ(get_ini("S", "padded", "", tmp_.file("q.ini")), "value with  inner   blanks");
  EXPECT_EQ(get_ini("S", "quoted", "", tmp_.file("q.ini")), "  kept  ");
  EXPECT_EQ(get_ini("S", "half", "", tmp_.file("q.ini")), "\"open");
  EXPECT_EQ(get_ini_number("S", "number", -1, tmp_.file("q.ini")), 5);
}

TEST_F(SettingsFile, UpdateInPlaceKeepsEverythingElse) {
  const std::string path = tmp_.file("Norve.ini");
  write(path,
        "; Office settings\r\n"
        "[Initialization]\r\n"
        "DataPathBRENVIK15=C:/old/\r\n"
        "\r\n"
        "[Global]\r\n"
        "; reseller\r\n"
        "Quil=0\r\n"
        "GreenBar = 1\r\n");
  // The names differ in case from those in the file. The existing line is matched, and keeps its
  // own spelling and the blanks around its equals sign.
  ASSERT_TRUE(put_ini("GLOBAL", "greenbar", "0", path));
  ASSERT_TRUE(put_ini("Initialization", "DataPathBRENVIK15", "/new/", path));
  // A new key joins the end of its section's entries, before the blank line that separates it from
  // the next section.
  ASSERT_TRUE(put_ini("Initialization", "Added", "yes", path));
  // A new section is added at the end after a blank line, with the \r\n line ends the file already
  // uses.
  ASSERT_TRUE(put_ini("Main", "Width", "640", path));
  EXPECT_EQ(slurp(path),
            "; Office settings\r\n"
            "[Initialization]\r\n"
            "DataPathBRENVIK15=/new/\r\n"
            "Added=yes\r\n"
            "\r\n"
            "[Global]\r\n"
            "; reseller\r\n"
            "Quil=0\r\n"
            "GreenBar = 0\r\n"
            "\r\n"
            "[Main]\r\n"
            "Width=640\r\n");
}

TEST_F(SettingsFile, FailedWritesLeaveTheFileAlone) {
  const std::string path = tmp_.file("Norve.ini");
  const std::string original = "[Global]\nQuil=1\n";
  write(path, original);
  std::error_code error;
  // A line break in a value would let it write a section header of its own, so it is refused
  // before the file is touched.
  EXPECT_FALSE(put_ini("Global", "Quil", "2\n[Evil]", path, error));
  EXPECT_EQ(error, std::errc::invalid_argument);
  EXPECT_FALSE(put_ini("", "Quil", "2", path, error));
  EXPECT_EQ(error, std::errc::invalid_argument);
  EXPECT_FALSE(put_ini("Global", "Quil", "2", "", error));
  EXPECT_EQ(error, std::errc::invalid_argument);
  EXPECT_EQ(slurp(path), original);

  // The settings directory is created on demand, but a missing folder in an explicit path is an
  // error and stays missing.
  EXPECT_FALSE(put_ini("Global", "Quil", "2", tmp_.file("nodir/x.ini"), error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("nodir")));

  std::filesystem::create_directory(tmp_.file("adir"));
  EXPECT_FALSE(put_ini("Global", "Quil", "2", tmp_.file("adir"), error));
  EXPECT_EQ(error, std::errc::is_a_directory);

  // A file that exists but cannot be read is not replaced by one holding
  // only the new key.
  ASSERT_EQ(::mkfifo(tmp_.file("fifo.ini").c_str(), 0600), 0);
  // Opening a fifo for plain blocking reading waits until a writer appears, so this test also
  // depends on the write and the read below returning without one.
  EXPECT_FALSE(put_ini("Global", "Quil", "2", tmp_.file("fifo.ini"), error));
  // Some error must be set, but which one is left open.
  EXPECT_TRUE(error);
  EXPECT_TRUE(std::filesystem::is_fifo(tmp_.file("fifo.ini")));
  EXPECT_EQ(get_ini("Global", "Quil", "dflt", tmp_.file("fifo.ini")), "dflt");
}

TEST_F(SettingsFile, UnusableSettingsDirectoryIsReported) {
  // A plain file takes the directory's name, so it can be neither created nor used. The write says
  // so, and the read quietly gives its default.
  write(sys_dir(), "a file where the directory should be");
  std::error_code error;
  EXPECT_FALSE(put_ini("Global", "Quil", "1", "Norve.ini", error));
  EXPECT_EQ(error, std::errc::not_a_directory);
  EXPECT_EQ(get_ini("Global", "Quil", "d", "Norve.ini"), "d");
}

TEST_F(SettingsFile, NumericSettings) {
  struct Case {
    const char* stored;
    std::int64_t number;
  };
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, while 1.4 gives 1. Leading zeros
  // do not make a number octal, so 0183 is 183. Text that is not wholly a number, including an
  // exponent or a thousands comma, gives 0.
  const std::vector<Case> cases = {
      {"12", 12},   {" 7 ", 7},        {"abc", 0},    {"", 0},      {"1.6", 2},
      {"-3", -3},   {"12abc", 0},      {"2.5", 3},    {"-2.5", -3}, {"1.4", 1},
      {"+4", 4},    {"0183", 183}, {"1e3", 0},   {"1,000", 0},
      {"\"5\"", 0},  // written quoted, so it reads back with its quotes: not a number
      {"99999999999999999999", 0},  // beyond int64
  };
  const std::string path = tmp_.file("n.ini");
  for (const Case& c : cases) {
    ASSERT_TRUE(put_ini("Global", "N", c.stored, path)) << c.stored;
    // The default of 99 appears in no row, so a 0 shows that the key was found but its value could
    // not be used. An empty value counts as found too.
    EXPECT_EQ(get_ini_number("Global", "N", 99, path), c.number) << "'" << c.stored << "'";
  }
  EXPECT_EQ(get_ini_number("Global", "Missing", 183, path), 183);
  EXPECT_EQ(get_ini_number("Global", "N", 4, tmp_.file("none.ini")), 4);
}

TEST_F(SettingsFile, DecimalSettings) {
  const std::string path = tmp_.file("d.ini");
  ASSERT_TRUE(put_ini("G", "Rate", " 1.25 ", path));
  ASSERT_TRUE(put_ini("G", "Bad", "1.2.3", path));
  EXPECT_EQ(get_ini_decimal("G", "Rate", Decimal::from_int(7), path), Decimal::of(125, 2));
  // A stored value that is not a number gives zero, not the default of 7; the default is for a
  // missing key.
  EXPECT_EQ(get_ini_decimal("G", "Bad", Decimal::from_int(7), path), Decimal{});
  EXPECT_EQ(get_ini_decimal("G", "None", Decimal::from_int(7), path), Decimal::from_int(7));
}

// Eight writers, each with its own keys, and a reader that must never see a
// torn file: every key written survives, and every value read is complete.
TEST_F(SettingsFile, ConcurrentWritersLoseNoKey) {
  constexpr int kThreads = 8;
  constexpr int kKeys = 50;
  const std::string file = "Shared.ini";
  auto value_of = [](int t, int k) { return "value-" + std::to_string(t) + "-" + std::to_string(k); };

  std::atomic<bool> done{false};
  std::atomic<int> bad_reads{0};
  std::thread reader([&] {
    while (!done.load()) {
      // Writer 3 puts its key 10 in section T3, since 3 % 4 is 3. Until then the default is a
      // correct answer; afterwards only the whole value is.
      const std::string v = get_ini("T3", "K3_10", "none", file);
      if (v != "none" && v != value_of(3, 10)) ++bad_reads;
    }
  });
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    // The writer's number is captured by value because the loop variable moves on while the thread
    // runs. Everything else is shared by reference and outlives the threads, which are joined
    // below.
    writers.emplace_back([&, t] {
      for (int k = 0; k < kKeys; ++k) {
        // Writers 1 and 5 both use section T1, for example, so they change the same part of the
        // same file. Their keys carry the writer's number and never clash, so a missing key means
        // one write overwrote another.
        const std::string section = "T" + std::to_string(t % 4);  // shared sections
        if (!put_ini(section, "K" + std::to_string(t) + "_" + std::to_string(k), value_of(t, k),
                     file)) {
          ++failures;
        }
      }
    });
  }
  // The writers are joined before the flag is set, so the reader keeps reading until the last
  // write is done and can then leave its loop.
  for (std::thread& w : writers) w.join();
  done = true;
  reader.join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(bad_reads.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      EXPECT_EQ(get_ini("T" + std::to_string(t % 4), "K" + std::to_string(t) + "_" + std::to_string(k),
                        "lost", file),
                value_of(t, k));
    }
  }
  // After 400 writes the directory must hold the settings file alone, so a lock file left there
  // would fail this check as well.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(sys_dir())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

}  // namespace
}  // namespace brenvik::runtime
