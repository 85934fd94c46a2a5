// Files for someone to take away: whole under their name or absent, exact
// modes, no link followed, the name checked to reach the file created, and
// what a killed process left removed at the next run.

#include "platform/pending_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_port.h"
#include "support/folder_contents.h"
#include "support/temp_dir.h"

namespace brenvik::platform {
namespace {

using brenvik::testing::names_in;
using brenvik::testing::slurp;
using brenvik::testing::TempDir;

// lstat reports on the name itself, so a link put in the file's place would show the link's own
// mode and not its target's. A missing name gives -1, which no real mode equals.
int mode_of(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// One write call must take the whole text: a short count or -1 both come back as false. The size
// is cast to the signed type so that -1 is compared as a negative number.
bool write_text(int fd, const std::string& text) {
  return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

TEST(PendingFile, NothingIsUnderTheNameUntilTheCommitThenOnlyTheWholeFile) {
  TempDir tmp;
  const std::string path = tmp.file("T4E-2015-ORG-001-12345678.xml");
  std::ofstream(path) << "an earlier return";
  PendingFile f;
  ASSERT_FALSE(f.create(path));
  EXPECT_TRUE(is_pending_file_name(std::filesystem::path(f.temp_path()).filename().string()));
  ASSERT_TRUE(write_text(f.descriptor(), "<Submission/>"));
  EXPECT_EQ(slurp(path), "an earlier return");
  // The text is 13 bytes long, so a stated size of 5 does not match and the commit must fail
  // before the earlier return is replaced.
  EXPECT_EQ(f.commit(std::uint64_t{5}), std::errc::io_error) << "a size short of what was written is refused";
  EXPECT_EQ(slurp(path), "an earlier return");
  EXPECT_EQ(names_in(tmp.path()).size(), 1u) << "the failed commit leaves no temporary file";

  PendingFile g;
  ASSERT_FALSE(g.create(path));
  ASSERT_TRUE(write_text(g.descriptor(), "<Submission/>"));
  ASSERT_FALSE(g.commit(std::uint64_t{13}));
  EXPECT_EQ(slurp(path), "<Submission/>");
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"T4E-2015-ORG-001-12345678.xml"});
}

TEST(PendingFile, AnAbandonedFileLeavesNothing) {
  TempDir tmp;
  {
    // The inner scope destroys f without a commit, so the folder is listed only after the
    // destructor has run.
    PendingFile f;
    ASSERT_FALSE(f.create(tmp.file("report.pdf")));
    ASSERT_TRUE(write_text(f.descriptor(), "%PDF-"));
  }
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

TEST(PendingFile, ModesAreExactWhateverTheUmask) {
  TempDir tmp;
  // A mask of 022 takes the write bits of group and others from a newly created file, while 000
  // takes none. Equal results under both show that the mode does not depend on the mask.
  for (const mode_t mask : {mode_t{000}, mode_t{022}}) {
    for (const unsigned mode : {kPrivateFileMode, kSharedTableMode}) {
      const std::string path = tmp.file("f" + std::to_string(mask) + "-" + std::to_string(mode));
      // The mask belongs to the whole process. It is put back before the first assertion, since a
      // failing ASSERT leaves the test at once and would carry the mask into later tests.
      const mode_t old = ::umask(mask);
      PendingFile f;
      const std::error_code error = f.create(path, mode);
      ::umask(old);
      ASSERT_FALSE(error);
      EXPECT_EQ(mode_of(f.temp_path()), static_cast<int>(mode));
      ASSERT_FALSE(f.commit());
      EXPECT_EQ(mode_of(path), static_cast<int>(mode)) << "umask " << mask;
    }
  }
}

// Someone who can write the folder swaps the temporary file for a link, or
// for a file of their own, between the create and the writer's open by name:
// the open is refused and neither target receives a byte.
TEST(PendingFile, AFileSwappedInUnderTheTemporaryNameIsNeverWrittenNorPutInPlace) {
  TempDir tmp;
  const std::string target = tmp.file("elsewhere.txt");
  std::ofstream(target) << "untouched";
  for (const bool as_link : {true, false}) {
    PendingFile f;
    ASSERT_FALSE(f.create(tmp.file("TERCTTAX.001")));
    // Only the name goes away here. From now on the name and the file that f created are two
    // different things, which the commit has to notice.
    ASSERT_EQ(::unlink(f.temp_path().c_str()), 0);
    if (as_link) {
      ASSERT_EQ(::symlink(target.c_str(), f.temp_path().c_str()), 0);
    } else {
      std::ofstream(f.temp_path()) << "planted";
    }
    FilePort port;
    const std::error_code opened = port.open(f.temp_path(), FileAccess::kReadWrite, FileDisposition::kCreateAlways);
    EXPECT_EQ(opened, as_link ? std::errc::too_many_symbolic_link_levels : std::errc::operation_not_permitted);
    EXPECT_FALSE(port.is_open());
    // Copied before the commit, so that the cleanup does not depend on what temp_path() gives
    // after a refusal.
    const std::string temp = f.temp_path();
    EXPECT_EQ(f.commit(), std::errc::operation_not_permitted) << "what is under the name is not the file created";
    EXPECT_FALSE(std::filesystem::exists(tmp.file("TERCTTAX.001")));
    EXPECT_EQ(slurp(target), "untouched");
    ASSERT_FALSE(temp.empty());
    // Removing a link takes the link and not its target, so elsewhere.txt is still there for the
    // second round.
    std::filesystem::remove(temp);
  }
}

TEST(PendingFile, ANumberedNameIsTakenOnlyWhenFree) {
  TempDir tmp;
  std::ofstream(tmp.file("Report-1.pdf")) << "first";
  PendingFile f;
  ASSERT_FALSE(f.create(tmp.file("Report.pdf")));
  ASSERT_TRUE(write_text(f.descriptor(), "second"));
  // Unlike commit, which replaces an earlier file, commit_as refuses a name in use. The same
  // written content can then go under the next number without being written again.
  EXPECT_EQ(f.commit_as(tmp.file("Report-1.pdf")), std::errc::file_exists);
  EXPECT_TRUE(f.active()) << "the file waits for another name";
  ASSERT_FALSE(f.commit_as(tmp.file("Report-2.pdf")));
  EXPECT_EQ(slurp(tmp.file("Report-1.pdf")), "first");
  EXPECT_EQ(slurp(tmp.file("Report-2.pdf")), "second");
}

// A process killed while writing leaves its temporary file; the next run
// removes it, but never a file of a process still running.
TEST(PendingFile, TheTemporaryFilesOfAKilledProcessAreRemovedAtTheNextRun) {
  TempDir tmp;
  // The pipe holds the parent back until the child has created and written its file. Otherwise the
  // first sweep could run before there was anything to find.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit only, so it never runs the destructor of tmp, which would act
  // on the folder the parent still uses.
  if (child == 0) {
    PendingFile f;
    if (f.create(tmp.file("T4E-2015-ORG-001-1.xml"))) ::_exit(2);
    (void)write_text(f.descriptor(), "<Submission>");
    (void)::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  PendingFile live;
  ASSERT_FALSE(live.create(tmp.file("RCSumsT4E")));
  EXPECT_EQ(remove_abandoned_files(tmp.path()), 0) << "the child still runs";
  // SIGKILL cannot be caught, so no destructor tidies up in the child. Until waitpid collects it,
  // the dead child keeps its process id, hence the second sweep comes after.
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  std::ofstream(tmp.file(".not-ours.part")) << "a file of the office";
  EXPECT_EQ(remove_abandoned_files(tmp.path()), 1);
  const std::string own = std::filesystem::path(live.temp_path()).filename().string();
  // Sorted because the lists are compared in order, and where the generated name falls beside the
  // other is not fixed here.
  std::vector<std::string> expected{".not-ours.part", own};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(tmp.path()), expected) << "this process's own file and the office's stay";
  EXPECT_FALSE(std::filesystem::exists(tmp.file("T4E-2015-ORG-001-1.xml")));
}

}  // namespace
}  // namespace brenvik::platform
