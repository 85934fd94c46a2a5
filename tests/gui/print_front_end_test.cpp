// Printing through the Qt front end, asked from procedure threads as the
// program asks: previews answered by the user, print jobs written to a
// folder of PDFs, the no-printer failure, the printer dialog, and requests
// left open when the front end goes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <optional>

#include "gui/print/page_previewer.h"
#include "gui/print/print_to_folder.h"
#include "gui/print/qt_print_front_end.h"
#include "gui/text_codec.h"
#include "gui_fixture.h"
#include "gui/print/pdf_reader.h"
#include "runtime/report/print_requests.h"
#include "runtime/threads.h"
#include "runtime/window_front_end.h"

namespace brenvik::gui {
namespace {

namespace rr = runtime::report;
using testing::pump_until;

// Pages are numbered from 1 and each carries its number in its text, so a test can tell from the
// PDF which page arrived. They are shared as const, so nobody changes a page once it is listed.
std::vector<rr::SharedPage> listing_pages(int count) {
  std::vector<rr::SharedPage> pages;
  for (int n = 1; n <= count; ++n) {
    rr::PageImage page;
    page.number = n;
    rr::TextItem text;
    text.box = {500, 500, 4000, 200};
    text.text = "Payer status page " + std::to_string(n);
    page.primitives.emplace_back(text);
    pages.push_back(std::make_shared<const rr::PageImage>(std::move(page)));
  }
  return pages;
}

// Runs `ask` on a procedure thread of its own; the answer comes while the
// test pumps the GUI thread.
template <class T>
class Asking {
 public:
  // A promise cannot be copied, so the lambda holds it through a shared_ptr and stays copyable
  // itself. The future is taken before the thread starts.
  explicit Asking(std::function<T()> ask) {
    auto promise = std::make_shared<std::promise<T>>();
    // Shared, because get() on a plain future would use it up, and the destructor still asks
    // answered() afterwards.
    answer_ = promise->get_future().share();
    thread_ = runtime::start_thread([promise, ask = std::move(ask)] { promise->set_value(ask()); });
  }
  // A test that failed half way leaves a window asking: it is closed, so
  // the thread ends and the failure is reported rather than a hang.
  ~Asking() {
    // After a normal get() the answer is there and only the join remains. Otherwise the asking
    // thread still waits for the GUI thread, and joining without closing its window would block
    // both for good.
    if (!answered()) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(w)) {
          dialog->reject();
        } else if (dynamic_cast<PagePreviewer*>(w) != nullptr) {
          w->close();
        }
      }
      // Closing a window only starts the answer on its way, so the GUI events have to run until it
      // arrives.
      pump_until([&] { return answered(); });
    }
    // The ask lambdas capture test locals by reference, so the thread must have ended before the
    // test's scope goes.
    runtime::join_thread(thread_);
  }
  bool answered() const { return answer_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
  // Pumps until the answer is there.
  T get() {
    EXPECT_TRUE(pump_until([&] { return answered(); }));
    return answer_.get();
  }

 private:
  std::shared_future<T> answer_;
  int thread_ = 0;
};

// Sets or clears BRENVIK_PRINT_TO for one test.
class PrintToScope {
 public:
  // qgetenv gives an empty value both for an unset variable and for one set to nothing, so had_
  // keeps the difference for the destructor. An empty folder clears the variable.
  explicit PrintToScope(const QString& folder) : saved_(qgetenv(kPrintToVariable)), had_(qEnvironmentVariableIsSet(kPrintToVariable)) {
    if (folder.isEmpty()) {
      qunsetenv(kPrintToVariable);
    } else {
      qputenv(kPrintToVariable, folder.toLocal8Bit());
    }
  }
  ~PrintToScope() {
    if (had_) {
      qputenv(kPrintToVariable, saved_);
    } else {
      qunsetenv(kPrintToVariable);
    }
  }

 private:
  QByteArray saved_;
  bool had_;
};

class PrintFrontEndTest : public testing::GuiTest {
 protected:
  // The request comes from another thread, so the window appears only while events are pumped. The
  // list is read anew on each try, and the last entry is taken once it is visible. Without any
  // window the result is null, so callers check it before use.
  PagePreviewer* previewer() {
    PagePreviewer* found = nullptr;
    EXPECT_TRUE(pump_until([&] {
      const auto open = front_end->print_windows().previewers();
      found = open.empty() ? nullptr : open.back();
      return found != nullptr && found->isVisible();
    }));
    return found;
  }
  // Called inside the asking lambdas, so the queue is built on the procedure thread that makes the
  // request.
  rr::PreviewRequest preview(int pages) { return {"Report Preview", rr::PageQueue(listing_pages(pages)), 0}; }
};

TEST_F(PrintFrontEndTest, TheFrontEndOffersPrinting) {
  ASSERT_NE(system.front_end(), nullptr);
  EXPECT_NE(system.front_end()->printing(), nullptr);
}

TEST_F(PrintFrontEndTest, APreviewShowsThePagesAndAnswersWhatTheUserChose) {
  struct Case {
    const char* what;
    std::function<void(PagePreviewer&)> take;
    bool printed;
  };
  // Four ways for the window to end, of which only the print button may answer true.
  const Case cases[] = {
      {"Print", [](PagePreviewer& p) { p.button("print")->click(); }, true},
      {"Close", [](PagePreviewer& p) { p.button("close")->click(); }, false},
      {"Escape", [](PagePreviewer& p) { QTest::keyClick(&p, Qt::Key_Escape); }, false},
      {"window closed", [](PagePreviewer& p) { p.close(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so each round's thread is joined before the next preview opens and
    // previewer() cannot pick up an older request.
    Asking<bool> asking([&] { return rr::preview_pages(system, preview(4)); });
    PagePreviewer* shown = previewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "Report Preview");
    EXPECT_EQ(shown->page_count(), 4);
    // The asking call must still be waiting while the preview is shown. An early answer would make
    // the later check of the user's choice worthless.
    EXPECT_FALSE(asking.answered());
    c.take(*shown);
    EXPECT_EQ(asking.get(), c.printed);
    // The window goes once answered.
    EXPECT_TRUE(pump_until([&] { return front_end->print_windows().previewers().empty(); }));
  }
}

TEST_F(PrintFrontEndTest, ThePreviewBlocksOnlyTheAskingThreadsWindows) {
  // -1 means no answer yet, then 0 or 1. It is atomic because the asker's thread writes it while
  // the GUI thread reads, and it is declared before the asker so that it outlives that thread.
  std::atomic<int> answer{-1};
  // The asking window previews from its own loop when its button is pressed.
  testing::ModelThread asker(system, testing::window_spec("Payer status", runtime::WindowKind::child),
                             [&](const runtime::Event& e, runtime::WindowLoop&) {
                               if (e.code == runtime::window_event::kAccepted)
                                 answer = rr::preview_pages(system, preview(1)) ? 1 : 0;
                               return runtime::Handled::kContinue;
                             });
  testing::ModelThread other(system, testing::window_spec("Recipients", runtime::WindowKind::child));
  ASSERT_TRUE(system.post(asker.thread(), runtime::Event{runtime::window_event::kAccepted, 1, 0}));
  PagePreviewer* shown = previewer();
  ASSERT_NE(shown, nullptr);
  // The asker's window is blocked as long as its preview is open, while the window of the other
  // thread stays usable.
  EXPECT_TRUE(system.blocked(asker.window()));
  EXPECT_FALSE(system.blocked(other.window()));
  shown->button("print")->click();
  ASSERT_TRUE(pump_until([&] { return answer != -1; }));
  EXPECT_EQ(answer, 1);
  EXPECT_FALSE(system.blocked(asker.window()));
}

TEST_F(PrintFrontEndTest, AJobGoesToTheFolderAsOnePdfWithItsPages) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Declared after the folder, so the variable is restored before the folder it names is removed.
  PrintToScope print_to(folder.path());
  rr::PrintJobRequest job;
  job.options.name = "RptPayerStatus";
  job.pages = rr::PageQueue(listing_pages(3));
  // The same request is printed twice: the second job must become RptPayerStatus-2.pdf with its
  // own 3 pages, neither replacing the first file nor adding to it.
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    Asking<rr::SinkStatus> asking([&] { return rr::print_job(system, job); });
    const rr::SinkStatus status = asking.get();
    ASSERT_TRUE(status.ok) << status.message;
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("RptPayerStatus-%1.pdf").arg(n));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(testing::pdf_pages(pdf), 3);
    EXPECT_TRUE(testing::pdf_text(pdf).contains("Payer status page 3"));
  }
}

TEST_F(PrintFrontEndTest, AFolderMakesNoCopiesSoTheCopiesArePages) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  PrintToScope print_to(folder.path());
  // The answer false tells the report side to send the copies as pages: two pages in two copies
  // make the four counted at the end.
  Asking<bool> copies([&] { return rr::printer_makes_copies(system, ""); });
  EXPECT_FALSE(copies.get());

  // A report's sink on a thread that wants two collated copies.
  Asking<rr::SinkStatus> asking([&] {
    // Set inside the lambda, so that it happens on the asking thread and before the sink is made
    // there.
    rr::thread_printer().copies = 2;
    rr::FrontEndPrintSink sink(system);
    rr::PageQueue queue;
    for (const rr::SharedPage& page : listing_pages(2)) queue.append(page);
    return rr::print_pages(queue, sink, {"Copies", 2, true});
  });
  const rr::SinkStatus status = asking.get();
  ASSERT_TRUE(status.ok) << status.message;
  const QString pdf = QDir(folder.path()).filePath("Copies-1.pdf");
  EXPECT_EQ(testing::pdf_pages(pdf), 4);
}

TEST_F(PrintFrontEndTest, WithoutPrinterOrFolderTheJobFailsWithTheNoPrinterMessage) {
  // The outcome depends on the machine, so the test runs only where Qt finds no printer at all.
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
  // The braces matter: with round brackets this line would declare a function and leave the
  // variable as it was. The empty string clears it, so no folder takes the job.
  PrintToScope print_to{QString()};
  rr::PrintJobRequest job;
  job.options.name = "RptPayerStatus";
  job.pages = rr::PageQueue(listing_pages(2));
  Asking<rr::SinkStatus> asking([&] { return rr::print_job(system, job); });
  const rr::SinkStatus status = asking.get();
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message, rr::kNoPrinterMessage);

  // Without a printer the queries still have to answer, with empty values, and not leave the
  // asking thread waiting.
  Asking<std::string> default_printer([&] { return rr::default_printer(system); });
  EXPECT_EQ(default_printer.get(), "");
  Asking<std::vector<std::string>> names([&] { return rr::printer_names(system); });
  EXPECT_TRUE(names.get().empty());
  Asking<bool> copies([&] { return rr::printer_makes_copies(system, ""); });
  EXPECT_FALSE(copies.get());
}

TEST_F(PrintFrontEndTest, TheQueriesAnswerOnTheGuiThreadToo) {
  // Asked directly from the GUI thread with nothing pumping events, so an answer that had to pass
  // through the event loop would never come.
  rr::PrintFrontEnd* printing = system.front_end()->printing();
  ASSERT_NE(printing, nullptr);
  // Compared with what Qt reports, so the test holds on machines with and without printers.
  EXPECT_EQ(printing->default_printer(), from_qt(QPrinterInfo::defaultPrinterName()));
  EXPECT_EQ(printing->printer_names().size(), static_cast<std::size_t>(QPrinterInfo::availablePrinterNames().size()));
}

TEST_F(PrintFrontEndTest, ThePrinterDialogCancelledAnswersNothing) {
  // The answer is an optional: a cancelled dialog gives no value, which differs from a choice with
  // an empty printer name.
  Asking<std::optional<rr::PrinterChoice>> asking(
      [&] { return rr::printer_dialog(system, rr::PrinterDialogRequest{"", rr::kAutoSelectTray, 0}); });
  QWidget* dialog = nullptr;
  // As with previews, the dialog is created while events are pumped, so the list is read again on
  // each try.
  ASSERT_TRUE(pump_until([&] {
    const auto open = front_end->print_windows().printer_dialogs();
    dialog = open.empty() ? nullptr : open.back();
    return dialog != nullptr && dialog->isVisible();
  }));
  static_cast<QDialog*>(dialog)->reject();
  EXPECT_FALSE(asking.get().has_value());
}

TEST_F(PrintFrontEndTest, ThePrinterDialogConfirmedWithoutAnyPrinterChoosesNothing) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
  // The request names a printer this machine does not have. Confirming must not hand that name
  // back as if it had been chosen.
  Asking<std::optional<rr::PrinterChoice>> asking(
      [&] { return rr::printer_dialog(system, rr::PrinterDialogRequest{"Office laser", 2, 0}); });
  QWidget* dialog = nullptr;
  ASSERT_TRUE(pump_until([&] {
    const auto open = front_end->print_windows().printer_dialogs();
    dialog = open.empty() ? nullptr : open.back();
    return dialog != nullptr && dialog->isVisible();
  }));
  static_cast<QDialog*>(dialog)->accept();
  EXPECT_FALSE(asking.get().has_value());
}

TEST_F(PrintFrontEndTest, APreviewOpenWhenTheFrontEndGoesAnswersNotPrinted) {
  Asking<bool> asking([&] { return rr::preview_pages(system, preview(2)); });
  // Waiting for the window makes sure the request is truly open when the front end is destroyed on
  // the next line.
  ASSERT_NE(previewer(), nullptr);
  front_end.reset();
  // Destroying the front end has to answer the open request with false, or the asking thread would
  // wait forever.
  EXPECT_FALSE(asking.get());
}

TEST_F(PrintFrontEndTest, RequestsAfterTheFrontEndWentAreNotLost) {
  // The model still holds the printing of a front end that has gone.
  std::shared_ptr<runtime::FrontEnd> held = system.front_end();
  // The fixture's owner lets go, but held keeps the model's object alive, so printing() must still
  // be usable and not null.
  front_end.reset();
  ASSERT_NE(held->printing(), nullptr);
  std::promise<rr::SinkStatus> done;
  std::future<rr::SinkStatus> status = done.get_future();
  // The promise is moved in, so the callee alone decides its fate. Destroyed without a value, it
  // makes get() throw a future_error at once where a kept one would block this thread.
  held->printing()->print_job(rr::PrintJobRequest{}, std::move(done));
  // Dropped: the asker takes a broken promise as a failed job.
  EXPECT_THROW(status.get(), std::future_error);
  // A query after the end gives an empty name and does not wait for a front end that can no longer
  // answer.
  EXPECT_EQ(held->printing()->default_printer(), "");
}

}  // namespace
}  // namespace brenvik::gui
