// The PDF sink read back: texts where they were placed, in their size and
// alignment, as real text; pages as queued; boxes, lines and shades drawn.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <string>

#include "gui/print/pdf_sink.h"
#include "gui/print/print_to_folder.h"
#include "gui/print/pdf_reader.h"
#include "runtime/report/page_queue.h"
#include "runtime/report/report_engine.h"
#include "support/temp_dir.h"

namespace brenvik::gui {
namespace {

namespace rr = runtime::report;
using testing::find_word;
using testing::pdf_words;
using testing::points;

// Builds one text primitive for a page. Boxes are in thousandths of an inch, the unit points()
// converts from. The string holds single code page bytes, not UTF-8, and offset is given only by
// the decimal cases, where it counts from the box's left edge.
rr::TextItem text(rr::Rect box, std::string t, rr::Font font, rr::Alignment a = rr::Alignment::left, int offset = 0) {
  rr::TextItem item;
  item.box = box;
  item.text = std::move(t);
  item.font = std::move(font);
  item.alignment = a;
  item.decimal_offset = offset;
  return item;
}

const rr::Font kArial10{"Arial", 10, false, false};

class PdfSinkTest : public ::testing::Test {
 protected:
  QString pdf(const std::string& name) const { return QString::fromStdString(dir.file(name)); }

  // Prints the pages as one job into `name`.
  QString print(const std::vector<rr::PageImage>& pages, const std::string& name = "out.pdf", int copies = 1) {
    // All pages go through one queue as one job. A failed job is only recorded here and the path
    // is returned all the same, so the caller's reading then finds no words and fails too.
    rr::PageQueue queue;
    for (const rr::PageImage& p : pages) queue.append(p);
    PdfSink sink(pdf(name));
    const rr::SinkStatus status = rr::print_pages(queue, sink, rr::JobOptions{"Test", copies, true});
    EXPECT_TRUE(status.ok) << status.message;
    return pdf(name);
  }

  // Google Test makes a new fixture for each test, so every test has its own folder and "out.pdf"
  // cannot meet the file of another one.
  brenvik::testing::TempDir dir;
};

TEST_F(PdfSinkTest, ATextIsFoundWhereItWasPlacedInItsFontSize) {
  struct Case {
    rr::Rect box;
    const char* word;
    rr::Font font;
  };
  // The four cases share one page, so a font set for one text must not carry over to the next.
  // Delta sits near the lower edge: y 10500 is 756 points on a page 792 high.
  const Case cases[] = {
      {{1000, 1000, 3000, 200}, "Alpha", kArial10},
      {{3000, 2000, 3000, 200}, "Bravo", rr::Font{"Courier New", 12, false, false}},
      {{5000, 3000, 3000, 400}, "Charlie", rr::Font{"Arial", 20, true, false}},
      {{250, 10500, 3000, 200}, "Delta", rr::Font{"Arial", 8, false, true}},
  };
  rr::PageImage page;
  for (const Case& c : cases) page.primitives.emplace_back(text(c.box, c.word, c.font));
  const auto words = pdf_words(print({page}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto w = find_word(words, c.word);
    ASSERT_TRUE(w.has_value());
    // Alpha at 1000 must start at 72 points, Charlie at 5000 at 360. The slack covers the gap
    // between a text's origin and the box pdftotext reports.
    EXPECT_NEAR(w->x_min, points(c.box.x), 1.0);
    EXPECT_NEAR(w->y_min, points(c.box.y), 1.5);
    // A word's box is the font's ascent and descent: a little more than its size.
    EXPECT_GT(w->height(), c.font.points * 1.0);
    // For the 10-point word this allows a height between 10 and 12.5 points, so a text drawn in
    // the wrong size falls outside.
    EXPECT_LT(w->height(), c.font.points * 1.25);
  }
}

TEST_F(PdfSinkTest, RightCentreAndDecimalAlignmentHoldWithTheRealFonts) {
  rr::PageImage page;
  page.primitives.emplace_back(text({2000, 1000, 1500, 150}, "1,234.50", kArial10, rr::Alignment::right));
  page.primitives.emplace_back(text({0, 2000, 8500, 150}, "Middle", kArial10, rr::Alignment::centre));
  // With the box at 4000 and an offset of 1000 the decimal point belongs at x 5000, whatever
  // number of digits stands before it.
  page.primitives.emplace_back(text({4000, 3000, 2000, 150}, "7.25", kArial10, rr::Alignment::decimal, 1000));
  page.primitives.emplace_back(text({4000, 3200, 2000, 150}, "1,000.25", kArial10, rr::Alignment::decimal, 1000));
  const auto words = pdf_words(print({page}));
  const auto right = find_word(words, "1,234.50");
  const auto middle = find_word(words, "Middle");
  const auto small = find_word(words, "7.25");
  const auto large = find_word(words, "1,000.25");
  ASSERT_TRUE(right && middle && small && large);
  // The box runs from 2000 to 3500, so the last digit must end at 252 points.
  EXPECT_NEAR(right->x_max, points(3500), 1.0);
  // The box is as wide as the paper, 0 to 8500, so the word's middle belongs at 4250, which is 306
  // points.
  EXPECT_NEAR((middle->x_min + middle->x_max) / 2, points(4250), 1.0);
  // Both points at x 5000: the same digits after them end in the same place.
  EXPECT_NEAR(small->x_max, large->x_max, 0.3);
  // "1,000" is wider than "7", and since both end at the same point the longer number must begin
  // further left, here by more than 10 points.
  EXPECT_GT(small->x_min, large->x_min + 10);
}

TEST_F(PdfSinkTest, TextIsRealTextWithTheAccentsOfItsCodePage) {
  rr::PageImage page;
  page.primitives.emplace_back(text({1000, 1000, 3000, 150}, "15 Ao\xFBt 2015", kArial10));
  // The literal is split after \xE9 because a hex escape takes every hex digit that follows: the
  // "e" of "es" would otherwise become part of the number.
  page.primitives.emplace_back(text({1000, 1200, 3000, 150}, "Donn\xE9" "es - Modifi\xE9", kArial10));
  const QString all = testing::pdf_text(print({page}));
  EXPECT_TRUE(all.contains(QStringLiteral("15 Août 2015"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("Données - Modifié"))) << all.toStdString();
}

TEST_F(PdfSinkTest, ThePagesAreTheQueuesOnLetterPaper) {
  rr::Layout layout;
  // The body is 9000 high and a band 1000, so a page holds nine lines. Twenty lines make pages of
  // 9, 9 and 2, which puts Line10 first on page 2.
  layout.body = rr::Rect{250, 1000, 8000, 9000};
  rr::Band band;
  band.name = "line";
  band.height = 1000;
  int n = 0;
  // The lambda counts its own calls, so the number in the text tells which printing of the band it
  // came from. It holds n by reference, so n has to outlive the engine's printing.
  band.add(rr::value_control(rr::Rect{0, 0, 3000, 200}, [&] { return rr::FieldValue{"Line" + std::to_string(++n)}; }));
  rr::Band& detail = layout.add_detail(band, 0);
  rr::Band footer;
  // The footer has its own place at y 10500, below the body, which ends at 10000, so it takes no
  // room from the nine lines.
  footer.place = rr::Rect{250, 10500, 8000, 200};
  footer.add(rr::page_number_control(rr::Rect{0, 0, 1000, 200}, "Page "));
  layout.page_footer = footer;
  rr::PageQueue queue;
  rr::ReportEngine engine(layout);
  engine.set_preview(&queue);
  for (int i = 0; i < 20; ++i) engine.print(detail);
  engine.end_last_page();
  ASSERT_EQ(queue.size(), 3u);

  // The same queue is printed twice, so printing must not use it up. With two copies the file has
  // six pages, and finding Line10 on page 2 and the number 3 on page 3 also shows the order 1 2 3
  // 1 2 3: copies page by page would put page 1 there again.
  for (int copies : {1, 2}) {
    const QString file = pdf("queue" + std::to_string(copies) + ".pdf");
    PdfSink sink(file);
    ASSERT_TRUE(rr::print_pages(queue, sink, rr::JobOptions{"Queue", copies, true}).ok);
    EXPECT_EQ(testing::pdf_pages(file), 3 * copies);
    const auto words = pdf_words(file);
    EXPECT_TRUE(find_word(words, "Line10", 2).has_value());
    EXPECT_TRUE(find_word(words, "3", 3).has_value());  // "Page 3"
  }
  // Letter paper is 8.5 by 11 inches, at 72 points an inch 612 by 792.
  const QString info = testing::run("pdfinfo", {pdf("queue1.pdf")});
  EXPECT_TRUE(info.contains(QRegularExpression(R"(Page size:\s+612 x 792 pts \(letter\))"))) << info.toStdString();
}

TEST_F(PdfSinkTest, BoxesLinesAndShadesAreDrawn) {
  rr::PageImage page;
  page.primitives.emplace_back(rr::BoxItem{rr::Rect{1000, 1000, 6500, 2000}, rr::kBlack, std::nullopt, 20});
  page.primitives.emplace_back(rr::BoxItem{rr::Rect{1000, 4000, 6500, 146}, std::nullopt, rr::kGreenBarGrey, 10});
  page.primitives.emplace_back(rr::LineItem{rr::Point{1000, 5000}, rr::Point{7500, 5000}, rr::kBlack, 20});
  page.primitives.emplace_back(text({1200, 1200, 4000, 200}, "Name & Address", rr::Font{"Arial", 12, true, false}));
  page.primitives.emplace_back(text({1200, 4010, 4000, 125}, "A shaded line", rr::Font{"Courier New", 8, false, false}));
  const QString file = print({page});
  // At 100 dots per inch one pixel is 10 thousandths, so a probe's pixel is the page position
  // divided by ten and the 8500 by 11000 page becomes 850 by 1100.
  const QImage image = testing::pdf_picture(file, QString::fromStdString(dir.file("page")), 100);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 850);
  EXPECT_EQ(image.height(), 1100);
  auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)); };
  EXPECT_LT(grey(100, 200), 100);   // the box's top border (y 1000, 20 wide)
  EXPECT_LT(grey(100, 250), 100);   // its left border
  EXPECT_GT(grey(400, 250), 240);   // inside it, paper
  // The probe at x 7000 lies inside the shaded box but well to the right of its words, so it meets
  // the shade and no letter.
  EXPECT_NEAR(grey(700, 401), 233, 6);  // the shade
  EXPECT_LT(grey(400, 500), 100);   // the line at y 5000
  EXPECT_GT(grey(400, 600), 240);   // paper below
  // For a look by eye: BRENVIK_TEST_SAMPLES names a folder to keep the page in.
  if (const QByteArray keep = qgetenv("BRENVIK_TEST_SAMPLES"); !keep.isEmpty()) {
    image.save(QString::fromUtf8(keep) + "/pdf_sink_sample.png");
    // QFile::copy refuses to replace a file, so the sample of an earlier run has to go first.
    QFile::remove(QString::fromUtf8(keep) + "/pdf_sink_sample.pdf");
    QFile::copy(file, QString::fromUtf8(keep) + "/pdf_sink_sample.pdf");
  }
}

TEST_F(PdfSinkTest, AFileThatCannotBeWrittenFailsTheJobAndLeavesNothing) {
  // The missing folder must be noticed when the job begins, before any page is drawn.
  PdfSink sink(pdf("no-such-folder/out.pdf"));
  const rr::SinkStatus status = sink.begin_job(rr::JobOptions{"Test", 1, false});
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("cannot be written"), std::string::npos);

  PdfSink aborted(pdf("aborted.pdf"));
  // This job begins and takes a page without trouble, so the missing file at the end is the work
  // of abort_job and not of an early failure.
  ASSERT_TRUE(aborted.begin_job(rr::JobOptions{"Test", 1, false}).ok);
  ASSERT_TRUE(aborted.page(rr::PageImage{}).ok);
  aborted.abort_job();
  EXPECT_FALSE(QFileInfo::exists(pdf("aborted.pdf")));
}

// Lists every entry, temporary files included, which is what the "leaves nothing" checks rely on.
// The order is unspecified, so compare whole lists only where at most one name is expected.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

// Forty lines from y 200 to 9950. The full-disk test needs a PDF that outgrows 4096 bytes, so keep
// the page well filled.
rr::PageQueue a_page_of_text() {
  rr::PageImage page;
  for (int i = 0; i < 40; ++i)
    page.primitives.emplace_back(text({500, 200 + i * 250, 7000, 200}, "Line " + std::to_string(i), kArial10));
  rr::PageQueue queue;
  queue.append(page);
  return queue;
}

// A full disk used to leave a cut PDF reported as printed. Every write is
// checked and the file's length with it: the job fails with the system's
// reason and leaves nothing, neither under the name nor under a temporary
// one. The disk is a small tmpfs where the test may mount one, else the
// file-size limit makes the writes fail as a full disk does.
TEST_F(PdfSinkTest, AFullDiskFailsTheJobWithTheReasonAndLeavesNothing) {
  const std::string small = dir.fresh_sub("small");
  // Mounting needs privileges a test run often lacks, so a refusal is no failure but selects the
  // file-size limit below.
  const bool mounted = ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4k") == 0;
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Going over the file-size limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write return an error that the sink can report.
  auto* old_handler = ::signal(SIGXFSZ, SIG_IGN);
  if (!mounted) {
    rlimit limit = old_limit;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // at the end without privileges.
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  // Both sinks run under the same shortage, each with its own queue, and are destroyed at the end
  // of their round.
  for (const bool numbered : {false, true}) {
    SCOPED_TRACE(numbered ? "print to folder" : "one file");
    rr::PageQueue queue = a_page_of_text();
    std::unique_ptr<rr::PrintSink> sink;
    if (numbered) {
      sink = std::make_unique<FolderPdfSink>(QString::fromStdString(small));
    } else {
      sink = std::make_unique<PdfSink>(QString::fromStdString(small + "/RptPayerStatus.pdf"));
    }
    const rr::SinkStatus status = rr::print_pages(queue, *sink, rr::JobOptions{"RptPayerStatus", 1, false});
    EXPECT_FALSE(status.ok) << "a cut PDF must never be reported as printed";
    EXPECT_NE(status.message.find("could not be written"), std::string::npos) << status.message;
    // The wording comes from the system: a full tmpfs gives "No space left on device", the limit
    // "File too large".
    EXPECT_NE(status.message.find(mounted ? "space" : "large"), std::string::npos)
        << "the system's reason: " << status.message;
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(names_in(small).empty()) << names_in(small).front();
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  // The mount goes before the fixture's folder does, since a mount point cannot be removed. No
  // sink is alive here that could keep it busy.
  if (mounted) ::umount(small.c_str());
}

// A job killed while it wrote leaves only its temporary file, never a PDF
// under a name; the next job in the folder removes it.
TEST_F(PdfSinkTest, WhatAKilledJobLeftGoesWithTheNextJob) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // What a job's begin leaves on the disk, and nothing more (no Qt in a
    // forked child).
    platform::PendingFile file;
    // create gives a true value on failure, so exit status 1 tells the parent that no temporary
    // file was made. _exit runs no destructors, which leaves the file lying as a kill would.
    if (file.create(dir.file("RptPayerStatus.pdf"))) ::_exit(1);
    ::_exit(0);  // as kill -9: nothing is cleaned up
  }
  int status = 0;
  // The child must have ended before the folder is listed, or its file might not be there yet.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> left = names_in(dir.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(platform::is_pending_file_name(left[0])) << left[0];
  rr::PageQueue queue = a_page_of_text();
  PdfSink sink(pdf("RptPayerStatus.pdf"));
  ASSERT_TRUE(rr::print_pages(queue, sink, rr::JobOptions{"RptPayerStatus", 1, false}).ok);
  // One exact name proves two things: the leftover was removed, and the new job's own temporary
  // file did not stay beside the PDF.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"RptPayerStatus.pdf"});
}

TEST_F(PdfSinkTest, APdfIsItsOwnersAloneWhateverTheUmask) {
  // A file created with 0666 would end as 0666 under the first mask and 0644 under the second, so
  // 0600 in both rounds cannot come from the umask. The name uses the decimal value: 022 gives
  // u18.pdf.
  for (const mode_t mask : {mode_t{000}, mode_t{022}}) {
    const std::string name = "u" + std::to_string(mask) + ".pdf";
    const mode_t old = ::umask(mask);
    rr::PageQueue queue = a_page_of_text();
    PdfSink sink(pdf(name));
    const rr::SinkStatus status = rr::print_pages(queue, sink, rr::JobOptions{"Test", 1, false});
    ::umask(old);
    // The umask is put back before this check, since a failing ASSERT returns at once and would
    // leave it changed for later tests.
    ASSERT_TRUE(status.ok) << status.message;
    struct stat st{};
    ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions together with the setuid, setgid
    // and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "umask " << mask;
  }
}

// Gives the folder tests a suite name of their own while they keep the helpers and the temporary
// folder.
class PrintToFolderTest : public PdfSinkTest {};

TEST_F(PrintToFolderTest, JobsBecomeNumberedPdfsThatNeverReplaceAFile) {
  brenvik::testing::ScopedEnv env(kPrintToVariable, dir.path());
  {
    // Number 1 is taken beforehand, so the first job has to pass over it. The inner block closes
    // the file, which puts its content on the disk before a job runs.
    QFile existing(pdf("RptPayerStatus-1.pdf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
  }
  const auto sink = print_to_folder_sink();
  ASSERT_NE(sink, nullptr);
  rr::PageImage page;
  page.primitives.emplace_back(text({1000, 1000, 3000, 150}, "Hello", kArial10));
  rr::PageQueue queue;
  queue.append(page);
  // Two jobs of the same name through one sink must take numbers 2 and 3.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(rr::print_pages(queue, *sink, rr::JobOptions{"RptPayerStatus", 1, false}).ok);
  // A job name is no path: the slashes become underscores, so the file is .._a_b-1.pdf inside the
  // folder and not something above it.
  ASSERT_TRUE(rr::print_pages(queue, *sink, rr::JobOptions{"../a/b", 1, false}).ok);
  QFile kept(pdf("RptPayerStatus-1.pdf"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep"));
  for (const char* name : {"RptPayerStatus-2.pdf", "RptPayerStatus-3.pdf", ".._a_b-1.pdf"}) {
    EXPECT_EQ(testing::pdf_pages(pdf(name)), 1) << name;
    EXPECT_TRUE(find_word(pdf_words(pdf(name)), "Hello").has_value()) << name;
  }
}

TEST_F(PrintToFolderTest, OnlyASetVariableSendsJobsToAFolder) {
  brenvik::testing::ScopedEnv env(kPrintToVariable, std::nullopt);
  EXPECT_EQ(print_to_folder_sink(), nullptr);
  // A variable set to an empty string counts as not set. The two scopes end in reverse order, so
  // the value from before the test comes back last.
  brenvik::testing::ScopedEnv empty(kPrintToVariable, std::string());
  EXPECT_EQ(print_to_folder_sink(), nullptr);
}

TEST_F(PrintToFolderTest, AFolderThatCannotTakeTheFileFailsTheJob) {
  QFile file(pdf("plain-file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // One folder does not exist and the other is a plain file. Both must fail at begin_job with a
  // message.
  for (const std::string& folder : {dir.file("missing"), dir.file("plain-file")}) {
    FolderPdfSink sink(QString::fromStdString(folder));
    const rr::SinkStatus status = sink.begin_job(rr::JobOptions{"Job", 1, false});
    EXPECT_FALSE(status.ok) << folder;
    EXPECT_FALSE(status.message.empty());
  }
  // A job that does not end leaves no file, not even an empty one under a
  // name (a kill during a job left a 0-byte PDF).
  FolderPdfSink sink(QString::fromStdString(dir.path()));
  ASSERT_TRUE(sink.begin_job(rr::JobOptions{"Job", 1, false}).ok);
  EXPECT_FALSE(QFileInfo::exists(pdf("Job-1.pdf"))) << "no name is taken before the job ends";
  sink.abort_job();
  EXPECT_FALSE(QFileInfo::exists(pdf("Job-1.pdf")));
  // The listing also shows that the aborted job left no temporary file, which the check for
  // Job-1.pdf alone would miss.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"plain-file"});
}

// Slashes and backslashes become underscores, a name of only dots or blanks falls back to Report,
// and other bytes are decoded from the code page, so \xE9 becomes é.
TEST(JobFileName, KeepsAJobNameInsideItsFolder) {
  EXPECT_EQ(job_file_name("RptPayerStatus"), "RptPayerStatus");
  EXPECT_EQ(job_file_name("a/b\\c"), "a_b_c");
  EXPECT_EQ(job_file_name(".."), "Report");
  EXPECT_EQ(job_file_name("   "), "Report");
  EXPECT_EQ(job_file_name("Relev\xE9"), QStringLiteral("Relevé"));
}

}  // namespace
}  // namespace brenvik::gui
