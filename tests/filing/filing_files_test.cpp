// The files a filing run leaves: each whole or absent whatever write fails,
// never written by two runs at once, and never written at all for a return
// the agency would refuse (a business number that fails its check, an e-mail
// address that is not one).

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "support/temp_dir.h"

#include "filing/work_files.h"
#include "platform/file_port.h"
#include "platform/pending_file.h"
#include "small_office.h"

namespace brenvik::filing::testing {
namespace {

class FilingFiles : public SmallOffice {
 protected:
  ~FilingFiles() override { platform::inject_write_fault(0); }

  struct Files {
    std::string xml, interim, summary;
  };
  Files whole_files() { return {bytes_of(xml_path()), bytes_of(interim_path()), bytes_of(summary_path())}; }

  // No temporary file of a run stays in either folder.
  void expect_no_temporary_files() {
    for (const std::string& folder : {work.path(), data.path()})
      for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_FALSE(platform::is_pending_file_name(e.path().filename().string())) << e.path();
  }
  void remove_outputs() {
    for (const std::string& path : {xml_path(), interim_path(), summary_path()}) std::filesystem::remove(path);
  }
};

// Each write of a run fails in turn (as a full disk or a lost device makes
// it): every file is then either whole, as a good run writes it, or absent,
// and a run that answers "written" has all three.
TEST_F(FilingFiles, AWriteThatFailsAnywhereLeavesEachFileWholeOrAbsent) {
  platform::inject_write_fault(0);
  ASSERT_TRUE(run("1").result.ok());
  const std::uint64_t writes = platform::writes_so_far();
  const Files good = whole_files();
  ASSERT_GE(writes, 3u);
  for (std::uint64_t at = 1; at <= writes; ++at) {
    SCOPED_TRACE("write " + std::to_string(at) + " of " + std::to_string(writes) + " fails");
    remove_outputs();
    platform::inject_write_fault(at);
    const FilingRunOutcome out = run("1");
    platform::inject_write_fault(0);
    EXPECT_FALSE(out.result.ok()) << "a run whose write failed is never reported as written";
    const struct {
      std::string path;
      const std::string& whole;
    } files[] = {{xml_path(), good.xml}, {interim_path(), good.interim}, {summary_path(), good.summary}};
    for (const auto& f : files) {
      if (exists(f.path)) {
        EXPECT_TRUE(bytes_of(f.path) == f.whole) << f.path << " is there but not whole";
      }
    }
    EXPECT_FALSE(exists(xml_path()));
    expect_no_temporary_files();
  }
  remove_outputs();
  ASSERT_TRUE(run("1").result.ok());
  EXPECT_TRUE(bytes_of(xml_path()) == good.xml);
}

TEST_F(FilingFiles, TheReturnAndItsWorkFilesAreTheOwnersAloneWhateverTheUmask) {
  for (const mode_t mask : {mode_t{000}, mode_t{022}}) {
    remove_outputs();
    const mode_t old = ::umask(mask);
    const FilingRunOutcome out = run("1");
    ::umask(old);
    ASSERT_TRUE(out.result.ok()) << out.result.reason;
    for (const std::string& path : {xml_path(), interim_path(), summary_path()})
      EXPECT_EQ(mode_of(path), 0600) << path << " under umask " << mask;
  }
}

// A progress that, at one of its calls, starts a second run the way a second
// window or station would, while the first is between its writes.
class SecondRunMidway final : public FilingProgress {
 public:
  SecondRunMidway(std::function<FilingRunOutcome()> second, int at) : second_(std::move(second)), at_(at) {}
  bool Advance(std::uint64_t, std::uint64_t) override {
    if (++calls_ == at_) outcome = second_();
    return true;
  }
  std::optional<FilingRunOutcome> outcome;

 private:
  std::function<FilingRunOutcome()> second_;
  int at_;
  int calls_ = 0;
};

TEST_F(FilingFiles, ASecondRunWhileOneIsInProgressIsToldSoAndTouchesNothing) {
  ASSERT_TRUE(run("1").result.ok());
  const Files good = whole_files();
  ScriptedProgress counting;
  remove_outputs();
  ASSERT_TRUE(run("1", &counting).result.ok());
  const int calls = static_cast<int>(counting.calls.size());
  for (int at = 1; at <= calls; ++at) {
    SCOPED_TRACE("the second run starts at call " + std::to_string(at));
    remove_outputs();
    SecondRunMidway progress([&] {
      NoProgress none;
      return RunInternetFiling(request("1"), {data.file("T4E-2015-ORG-002-11112222.xml"), "11112222"}, none);
    }, at);
    const FilingRunOutcome first = run("1", &progress);
    ASSERT_TRUE(progress.outcome.has_value());
    EXPECT_FALSE(progress.outcome->result.ok());
    EXPECT_NE(progress.outcome->result.reason.find("Another filing run is in progress"), std::string::npos)
        << progress.outcome->result.reason;
    EXPECT_FALSE(exists(data.file("T4E-2015-ORG-002-11112222.xml")));
    ASSERT_TRUE(first.result.ok()) << first.result.reason;
    EXPECT_TRUE(bytes_of(xml_path()) == good.xml);
    EXPECT_TRUE(bytes_of(interim_path()) == good.interim);
    EXPECT_TRUE(bytes_of(summary_path()) == good.summary);
  }
  // Another station holds the run: this one is refused and leaves the
  // files of that run as they are.
  const FilingRunLock other(work.path());
  ASSERT_TRUE(other.held());
  const FilingRunOutcome refused = run("1");
  EXPECT_NE(refused.result.reason.find("Another filing run is in progress"), std::string::npos);
  EXPECT_TRUE(bytes_of(xml_path()) == good.xml);
  EXPECT_TRUE(bytes_of(interim_path()) == good.interim);
}

// Someone who can write the folders swaps each file the run is writing for a
// link to a file of theirs, at each point the run reports its progress: the
// link's target never receives a byte, and no return is put in place that
// is not the whole one.
TEST_F(FilingFiles, AFileSwappedForALinkWhileTheRunWritesNeverCarriesItsData) {
  ASSERT_TRUE(run("1").result.ok());
  const Files good = whole_files();
  ScriptedProgress counting;
  remove_outputs();
  ASSERT_TRUE(run("1", &counting).result.ok());
  const int calls = static_cast<int>(counting.calls.size());
  brenvik::testing::TempDir theirs;
  const std::string target = theirs.file("collected");
  int swapped_runs = 0;
  for (int at = 1; at <= calls; ++at) {
    SCOPED_TRACE("swapped at call " + std::to_string(at));
    remove_outputs();
    std::ofstream(target, std::ios::trunc) << "theirs";
    int swapped = 0;
    SecondRunMidway progress([&] {
      for (const std::string& folder : {work.path(), data.path()})
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
          if (platform::is_pending_file_name(e.path().filename().string())) {
            std::filesystem::remove(e.path());
            std::filesystem::create_symlink(target, e.path());
            ++swapped;
          }
        }
      return FilingRunOutcome{};
    }, at);
    const FilingRunOutcome out = run("1", &progress);
    EXPECT_EQ(bytes_of(target), "theirs") << "the link's target is untouched";
    if (swapped > 0) {
      ++swapped_runs;
      EXPECT_FALSE(out.result.ok()) << "a run whose file was swapped is not reported as written";
    }
    for (const std::string& path : {xml_path(), interim_path(), summary_path()}) {
      EXPECT_FALSE(std::filesystem::is_symlink(path)) << path;
    }
    if (exists(xml_path())) {
      EXPECT_TRUE(bytes_of(xml_path()) == good.xml);
    }
    for (const std::string& folder : {work.path(), data.path()}) {
      for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (platform::is_pending_file_name(e.path().filename().string())) std::filesystem::remove(e.path());
      }
    }
  }
  EXPECT_GT(swapped_runs, 0) << "some call falls while a file is being written";
}

TEST_F(FilingFiles, TheTemporaryFilesOfAKilledRunGoAtTheNextRun) {
  // What a killed process left: its pid has ended (a child that exited).
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::PendingFile a, b;
    if (a.create(xml_path()) || b.create(interim_path())) ::_exit(1);
    ::_exit(0);  // no destructor runs: the files stay, as after kill -9
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  int left = 0;
  for (const std::string& folder : {work.path(), data.path()})
    for (const auto& e : std::filesystem::directory_iterator(folder))
      left += platform::is_pending_file_name(e.path().filename().string()) ? 1 : 0;
  ASSERT_EQ(left, 2);
  ASSERT_TRUE(run("1").result.ok());
  expect_no_temporary_files();
}

// The agency refuses a return whose business number fails its check or
// whose contact e-mail is not name@domain: the run refuses it first, naming
// the payer or the transmitter, and writes nothing.
TEST_F(FilingFiles, ABusinessNumberOrEmailTheAgencyWouldRefuseStopsTheRunNamingWho) {
  struct Case {
    const char* what;
    std::function<void(FilingFiles&)> change;
    std::string named;
  };
  const std::vector<Case> cases = {
      {"business number 0",
       [](FilingFiles& o) { o.edit_payer(o.obrien, [](const RecordView& f) { f.set_decimal("BUSNUMPD7A", Decimal{}); }); },
       "Payer O'Brien & Co (OBRIEN): the business number (PYR:BUSNUMPD7A) holds 000000000, which fails its check digit"},
      {"business number failing its check",
       [](FilingFiles& o) {
         o.edit_payer(o.obrien, [](const RecordView& f) { f.set_decimal("BUSNUMPD7A", Decimal::from_int(1234567890001)); });
       },
       "Payer O'Brien & Co (OBRIEN): the business number (PYR:BUSNUMPD7A) holds 123456789, which fails its check digit"},
      {"e-mail without @",
       [](FilingFiles& o) { o.edit_transmitter([](const RecordView& f) { f.set_text("TECHEMAIL", "not-an-email"); }); },
       "Transmitter: the contact e-mail address (TRA:TECHEMAIL) holds \"not-an-email\", which is not of the form name@domain"},
      {"e-mail without a domain",
       [](FilingFiles& o) { o.edit_transmitter([](const RecordView& f) { f.set_text("TECHEMAIL", "dana@"); }); },
       "TRA:TECHEMAIL) holds \"dana@\""},
      {"e-mail without a name",
       [](FilingFiles& o) { o.edit_transmitter([](const RecordView& f) { f.set_text("TECHEMAIL", "@brenvik.example"); }); },
       "TRA:TECHEMAIL) holds \"@brenvik.example\""},
      {"e-mail with a blank",
       [](FilingFiles& o) { o.edit_transmitter([](const RecordView& f) { f.set_text("TECHEMAIL", "dana smith@brenvik.example"); }); },
       "TRA:TECHEMAIL) holds \"dana smith@brenvik.example\""},
      {"e-mail with a one-label domain",
       [](FilingFiles& o) { o.edit_transmitter([](const RecordView& f) { f.set_text("TECHEMAIL", "dana@localhost"); }); },
       "TRA:TECHEMAIL) holds \"dana@localhost\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove_outputs();
    c.change(*this);
    const FilingRunOutcome out = run("1");
    EXPECT_EQ(out.result.status, FilingStatus::refused);
    bool named = out.result.reason.find(c.named) != std::string::npos;
    for (const std::string& d : out.result.details) named = named || d.find(c.named) != std::string::npos;
    EXPECT_TRUE(named) << out.result.reason;
    EXPECT_FALSE(exists(xml_path()));
    EXPECT_FALSE(exists(interim_path()));
    EXPECT_FALSE(exists(summary_path()));
    edit_payer(obrien, [](const RecordView& f) { f.set_decimal("BUSNUMPD7A", Decimal::from_int(1234567820001)); });
    edit_transmitter([](const RecordView& f) { f.set_text("TECHEMAIL", "dana@brenvik.example"); });
  }
  EXPECT_TRUE(run("1").result.ok());
}

}  // namespace
}  // namespace brenvik::filing::testing
