#pragma once
// A small listing report over the payer file, run by the listing frame on a
// procedure thread of its own, with the scripted front end answering its
// message boxes and previews and keeping its print jobs.
//
// The frame's timer never fires on its own here (the clock is a fake that
// does not move): the test hands the report its ticks one by one, so that a
// Cancel lands between two known ticks.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "dictionary/file_places.h"
#include "framework/error_reporter.h"
#include "printing/listing_frame.h"
#include "printing/listing_progress.h"
#include "runtime/report/print_requests.h"
#include "runtime/report/scripted_printing.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "support/dictionary_fixture.h"
#include "support/fake_clock.h"
#include "support/scripted_front_end.h"
#include "support/scripted_printing.h"
#include "support/temp_dir.h"

namespace brenvik::printing::testing {

namespace report = runtime::report;
using dictionary::RecordType;

// Payers listed by name, ten lines to a page, a count of them in the footer
// of a group that holds the whole report.
class PayerList final : public ListingReport {
 public:
  static constexpr int kLinesPerPage = 10;

  PayerList() {
    layout_.body = report::Rect{0, 1000, report::kLetterWidth, 100 * kLinesPerPage};
    report::Band header;
    header.name = "heading";
    header.place = report::Rect{0, 0, report::kLetterWidth, 500};
    header.add(report::text_control(report::Rect{0, 0, 3000, 200}, "Payers"));
    header.add(report::value_control(report::Rect{5000, 0, 3000, 200}, [this] { return report::FieldValue(today_); }));
    layout_.page_header = std::move(header);
    report::Group all;
    all.name = "all";
    report::Band footer;
    footer.name = "totals";
    footer.height = 100;
    report::Total count;
    count.kind = report::Total::Kind::count;
    footer.add(report::total_control(report::Rect{0, 0, 3000, 100}, count)).with_picture("@n5");
    all.footer = std::move(footer);
    layout_.groups.push_back(std::move(all));
    report::Band line;
    line.name = "line";
    line.height = 100;
    line.add(report::shaded_box_control(report::Rect{0, 0, 8000, 100})).named("bar");
    line.green_bar = report::GreenBar{"bar", 2};
    line.add(report::value_control(report::Rect{0, 0, 4000, 100}, [] {
      return report::FieldValue(dictionary::thread_dictionary().file(RecordType::Payer).Fields().text("SLIPNAME_01"));
    }));
    layout_.add_detail(std::move(line), 1);
  }

  bool closing_band = false;
  bool print_lines = true;
  bool counts_records = false;
  int fail_at = 0;  // the record (from 1) whose work throws; 0: none
  std::string filter;
  // What the frame asked for, as SetUpView saw it.
  std::vector<bool> second_order_asked;
  bool previews = true;
  int copies = 1;
  bool collates = false;
  std::string texts_file = "WIN.INI";
  // Per record: the name printed.
  std::vector<std::string> printed;

  std::string Name() const override { return "RptTestPayers"; }
  report::Layout& ReportLayout() override { return layout_; }
  void OpenFiles(ListingRun& run) override {
    dictionary::DictionaryFile& payer = payers();
    payer.Instance().set_file_name(dictionary::file_place(RecordType::Payer));
    run.Open(payer.File(), true);
  }
  runtime::FileControlBlock& Primary() override { return payers().File(); }
  void SetUpView(report::View& view, bool second_order) override {
    second_order_asked.push_back(second_order);
    view.set_order(&payers().Key(second_order ? "KEYUSER" : "KEYSUMNAME"));
    view.set_filter(filter);
  }
  void ProcessRecord(ListingRun& run) override {
    if (static_cast<int>(printed.size()) + 1 == fail_at) throw std::runtime_error("the record's work failed");
    printed.push_back(payers().Fields().text("SLIPNAME_01"));
    if (print_lines) run.Engine().print(layout_.detail("line"));
  }
  void FillHeading(ListingRun& run) override { today_ = run.Today(); }
  bool HasClosingBand() const override { return closing_band; }
  bool Previews() const override { return previews; }
  std::string DisplayTextsFile() const override { return texts_file; }
  std::string PrimaryLabel() const override { return "Payer"; }
  bool ProgressCountsRecords() const override { return counts_records; }
  int Copies() const override { return copies; }
  bool Collates() const override { return collates; }

 private:
  static dictionary::DictionaryFile& payers() { return dictionary::thread_dictionary().file(RecordType::Payer); }

  report::Layout layout_;
  std::string today_;
};

class ListingTest : public dictionary::testing::DictionaryTest {
 protected:
  ListingTest() {
    framework::error_reporter().SetMessageBox(framework::window_message_boxes(system_));
    printing_->on_printed([this](const report::PrintJobRequest&, const report::SinkStatus& status) {
      std::lock_guard lock(mutex_);
      (status.ok ? printed_ : failed_).push_back(status.message);
    });
    EXPECT_EQ(file(RecordType::Payer).Open(), 0);
  }
  ~ListingTest() override {
    file(RecordType::Payer).Close();
    framework::error_reporter().SetMessageBox(nullptr);
  }

  // Payers "P000" ... in name order.
  void add_payers(int count) {
    dictionary::DictionaryFile& payer = file(RecordType::Payer);
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(payer.PrimeRecord(), 0);
      char name[16];
      std::snprintf(name, sizeof name, "P%03d", i);
      payer.Fields().set_text("SLIPNAME_01", name);
      // Identifiers run the other way, so that the two orders differ.
      payer.Fields().set_text("USER_ID", std::to_string(9000 - i));
      ASSERT_EQ(payer.Insert(), 0);
    }
  }

  // Starts the report on a thread of its own; runs `before` there first and
  // `after` once the report has returned (more runs on the same thread).
  int start(PayerList& list, std::function<void()> after = {}) {
    done_ = false;
    thread_ = runtime::start_thread([this, &list, after] {
      dictionary::InitDictionary();
      responses_.push_back(RunListingReport(system_, list));
      thread_response_ = framework::thread_response();
      if (after) after();
      dictionary::KillDictionary();
      done_ = true;
    });
    return thread_;
  }

  // The progress window once the report has read its first record; 0 when
  // the pass already ended.
  int progress_window() {
    for (;;) {
      if (done_) return 0;
      const int w = system_.top_window(thread_);
      if (w != 0 && system_.idle(thread_)) return w;
      system_.wait_idle(thread_, std::chrono::milliseconds(10));
    }
  }
  // One tick of the report's timer; false once the pass has ended.
  bool tick() {
    if (progress_window() == 0) return false;
    system_.post(thread_, runtime::Event{runtime::window_event::kTimer, 0, 0});
    return progress_window() != 0;
  }
  void run_out() {
    for (int i = 0; i < 100000 && tick(); ++i) {
    }
    finish();
  }
  void finish() { runtime::join_thread(thread_); }

  // The jobs the printer took, and the failures of those it refused.
  std::size_t jobs_printed() const {
    std::lock_guard lock(mutex_);
    return printed_.size();
  }
  std::vector<std::string> jobs_failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
  }
  // The job printed last.
  report::PrintJobRequest last_job() const {
    const std::vector<report::PrintJobRequest> jobs = printing_->print_jobs();
    EXPECT_FALSE(jobs.empty());
    return jobs.empty() ? report::PrintJobRequest{} : jobs.back();
  }
  void refuse_jobs(std::string why) {
    printing_->on_print_job([why](const report::PrintJobRequest&) { return report::SinkStatus::failure(why); });
  }

  void press_cancel() { ASSERT_TRUE(ui_->accept(progress_window(), kProgressCancel)); }

  // Every text of every page printed, page by page.
  static std::vector<std::vector<std::string>> page_texts(const report::PageQueue& pages) {
    std::vector<std::vector<std::string>> out;
    for (const report::SharedPage& page : pages) {
      out.emplace_back();
      for (const report::TextItem* text : page->texts()) out.back().push_back(text->text);
    }
    return out;
  }

  brenvik::testing::TempDir sysdir;
  brenvik::testing::ScopedEnv sysdir_env{"BRENVIK_SYSDIR", sysdir.path()};
  fakes::FakeClock clock_;
  platform::ScopedClock clock_scope_{clock_};
  runtime::WindowSystem system_;
  std::shared_ptr<fakes::ScriptedFrontEnd> ui_ = fakes::ScriptedFrontEnd::attach_to(system_);
  std::shared_ptr<report::ScriptedPrinting> printing_ = fakes::attach_printing(*ui_);
  mutable std::mutex mutex_;
  std::vector<std::string> printed_;
  std::vector<std::string> failed_;
  int thread_ = 0;
  std::atomic<bool> done_{false};
  std::vector<std::uint8_t> responses_;
  std::uint8_t thread_response_ = 0;
};

}  // namespace brenvik::printing::testing
