// The lookupgen command: sound sources give two tables alike but for their
// descriptions; bad sources fail with the line named and leave the tables
// already written untouched.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "lookup_reader.h"
#include "support/temp_dir.h"

// POSIX leaves it to the program to declare this variable; it hands the child the test's own
// environment.
extern "C" char** environ;

namespace brenvik::lookupgen::testing {
namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the command could not be started or was ended by a signal, which
// matches none of the codes the tests expect.
struct Result {
  int exit_code = -1;
  std::string err;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class LookupgenCommand : public ::testing::Test {
 protected:
  std::string source(const std::string& name, const std::string& text) {
    const std::string path = dir_.file(name);
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // closed before the command reads it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs the real command as a child process, waits for it to end and returns its exit code with
  // what it wrote to standard error.
  Result run(std::vector<std::string> args) {
    const std::string err_path = dir_.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sending descriptor 2 to a file means nothing has to be drained while the child runs, and
    // truncating it drops the messages of an earlier run in the same test.
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), LOOKUPGEN_PATH);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so they are taken after the program path is
    // inserted, and args must not change until the spawn is done.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Result result;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, LOOKUPGEN_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without a child there is nothing to wait for.
    if (spawned != 0) return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    result.err = slurp(err_path);
    return result;
  }
  std::string out() const { return dir_.file("out"); }
  std::vector<std::string> out_entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out())) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before being compared. Listing
    // everything also shows up a stray file left beside the tables.
    std::sort(names.begin(), names.end());
    return names;
  }

  brenvik::testing::TempDir dir_;
};

TEST_F(LookupgenCommand, WritesBothTablesFromTheSources) {
  const std::string a = source("a.txt", "topic 1\n1|USA|United States|\xC3\x89tats-Unis\n4|CAN|Canada|Canada\n");
  const std::string b = source("b.txt", "topic 4\n183|BC|British Columbia|Colombie-Britannique\n");
  const Result r = run({out(), a, b});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(out_entries(), (std::vector<std::string>{"English.BQT", "French.BQT"}));
  // Index 0 is English and 1 French, following the order of the names in the loop below.
  std::vector<Row> rows[2];
  int i = 0;
  for (const char* name : {"English.BQT", "French.BQT"}) {
    const std::string path = out() + "/" + name;
    // Each problem is reported as a failure of its own without stopping the test.
    for (const bqtcheck::Problem& problem : bqtcheck::check_table_file(path))
      ADD_FAILURE() << bqtcheck::format_problem(path, problem);
    LookupReader reader(path);
    ASSERT_EQ(reader.open_error(), 0);
    rows[i++] = reader.all(LookupReader::kByNumber);
  }
  ASSERT_EQ(rows[0].size(), 3u);
  ASSERT_EQ(rows[1].size(), 3u);
  EXPECT_EQ(rows[0][0].desc, "United States");
  EXPECT_EQ(rows[1][0].desc, "\xC9tats-Unis");
  // In number order the entries are 1, 4 and 183, so index 2 is the one from the second source.
  EXPECT_EQ(rows[1][2].number, 183);
  EXPECT_EQ(rows[1][2].topic, 4);
  EXPECT_EQ(rows[1][2].code, "BC");
}

TEST_F(LookupgenCommand, BadSourcesFailNamingTheLineAndLeaveTheTablesAsTheyWere) {
  const std::string good = source("good.txt", "topic 1\n1|USA|United States|Etats-Unis\n");
  ASSERT_EQ(run({out(), good}).exit_code, 0);
  // Taken after a good run, so that the failing runs below have a table they could damage.
  const std::string english_before = slurp(out() + "/English.BQT");
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"topic 1\n1|USA|United States|Etats-Unis\n\n2|usa|America|Amerique\n",
       "lookupgen: {bad}:4: code \"usa\" is already given in topic 1 at {bad}:2\n"},
      {"topic 1\n1|USA|United States|Etats-Unis\n2|GBR United Kingdom\n",
       "lookupgen: {bad}:3: expected NUMBER|CODE|English|French, found 2 fields\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string bad = source("bad.txt", c.text);
    const Result r = run({out(), bad});
    EXPECT_EQ(r.exit_code, 1);
    std::string expected = c.message;
    // The first message names the path twice, hence the loop. Each search starts again from the
    // front, so it ends only because the path does not itself contain the mark.
    for (auto at = expected.find("{bad}"); at != std::string::npos; at = expected.find("{bad}"))
      expected.replace(at, 5, bad);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(slurp(out() + "/English.BQT"), english_before);
    EXPECT_EQ(out_entries(), (std::vector<std::string>{"English.BQT", "French.BQT"}));
  }
}

TEST_F(LookupgenCommand, AnEntryNumberGivenInTwoSourcesFails) {
  const std::string a = source("a.txt", "topic 1\n4|CAN|Canada|Canada\n");
  const std::string b = source("b.txt", "# provinces\ntopic 4\n4|ON|Ontario|Ontario\n");
  const Result r = run({out(), a, b});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "lookupgen: " + b + ":3: entry number 4 is already given at " + a + ":2\n");
  // No run came before this one, so a table found here would have been written from refused
  // sources.
  EXPECT_FALSE(fs::exists(out() + "/English.BQT"));
}

TEST_F(LookupgenCommand, UsageErrorsExitTwo) {
  // Exit code 2 sets a wrong command line apart from bad sources, which give 1. An output
  // directory without any source is still a usage error.
  EXPECT_EQ(run({}).exit_code, 2);
  EXPECT_EQ(run({out()}).exit_code, 2);
}

}  // namespace
}  // namespace brenvik::lookupgen::testing
