#pragma once
// Listing reports over real table files, run by a small stand-in for the
// listing frame: it opens the report's files, reads its view, lets the
// report take and process each record, prints the closing band and ends
// the report on a recording sink. What it does not do (progress window,
// preview, copies) the reports do not depend on.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/program_globals.h"
#include "framework/report_file.h"
#include "printing/listing_frame.h"
#include "runtime/file_statements.h"
#include "runtime/report/recording_sink.h"
#include "runtime/report/report_engine.h"
#include "runtime/report/view.h"
#include "support/dictionary_fixture.h"

namespace brenvik::printing::reports::testing {

namespace report = runtime::report;
using dictionary::RecordType;

class FakeListingRun final : public ListingRun {
 public:
  explicit FakeListingRun(ListingReport& report) : report_(report), engine_(report.ReportLayout()) {
    engine_.set_sink(&sink);
  }
  ~FakeListingRun() override {
    for (runtime::FileControlBlock* file : opened_) runtime::file_close(*file);
  }

  void Open(runtime::FileControlBlock& file, bool create_allowed) override {
    framework::OpenReportFile(file, create_allowed, false, 0x42, true);
    opened_.push_back(&file);
  }
  report::ReportEngine& Engine() override { return engine_; }
  report::View& ReportView() override { return *view_; }
  const std::string& Today() const override { return today_; }
  const std::string& StartTime() const override { return time_; }
  long RecordsRead() const override { return view_ ? view_->records_read() : 0; }

  // The whole pass; answers the records the report took.
  int Run(bool second_order = false) {
    report_.OpenFiles(*this);
    view_ = std::make_unique<report::View>(report_.Primary());
    report_.SetUpView(*view_, second_order);
    EXPECT_EQ(view_->open(), 0);
    engine_.set_green_bar(dictionary::globals().green_bar_on_rpt.load() != 0);
    int taken = 0;
    while (view_->next() == 0) {
      if (!report_.TakeRecord(*this)) continue;
      if (taken++ == 0) report_.FillHeading(*this);
      report_.ProcessRecord(*this);
    }
    if (taken == 0) report_.FillHeading(*this);
    if (report_.HasClosingBand()) {
      report::Band closing;
      closing.name = "Closing";
      closing.height = 10;
      closing.add(report::text_control(report::Rect{0, 0, 10, 10}, " "));
      engine_.print(report_.ReportLayout().add_detail(std::move(closing), 0));
    }
    EXPECT_TRUE(engine_.finish().ok);
    view_->close();
    return taken;
  }

  report::View& view() { return *view_; }
  report::RecordingSink sink;

 private:
  ListingReport& report_;
  report::ReportEngine engine_;
  std::unique_ptr<report::View> view_;
  std::vector<runtime::FileControlBlock*> opened_;
  std::string today_ = "5 Mar 2015";
  std::string time_ = "14:30:05";
};

// The texts of a page line by line: texts whose tops lie at one height,
// left to right, joined by "|".
inline std::map<int, std::string> page_lines(const report::PageImage& page) {
  std::map<int, std::vector<const report::TextItem*>> rows;
  for (const report::TextItem* t : page.texts())
    if (t->text.find_first_not_of(' ') != std::string::npos) rows[t->box.y].push_back(t);
  std::map<int, std::string> out;
  for (auto& [y, items] : rows) {
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->box.x < b->box.x; });
    std::string line;
    // Leading blanks of a right-aligned figure do not show.
    for (const report::TextItem* t : items)
      line += (line.empty() ? "" : "|") + t->text.substr(t->text.find_first_not_of(' '));
    out[y] = line;
  }
  return out;
}

inline std::vector<std::string> line_texts(const report::PageImage& page) {
  std::vector<std::string> out;
  for (const auto& [y, line] : page_lines(page)) out.push_back(line);
  return out;
}

inline bool has_text(const report::PageImage& page, const std::string& text) {
  for (const report::TextItem* t : page.texts())
    if (t->text == text) return true;
  return false;
}

// The shaded boxes of a page (green-bar lines), by their tops.
inline std::vector<int> shaded_tops(const report::PageImage& page) {
  std::vector<int> out;
  for (const report::Primitive& p : page.primitives)
    if (const auto* box = std::get_if<report::BoxItem>(&p); box && box->fill && !box->border) out.push_back(box->rect.y);
  return out;
}

class ReportTest : public dictionary::testing::DictionaryTest {
 protected:
  ReportTest() : settings_env("BRENVIK_SYSDIR", sysdir.path()) {
    platform::set_program_dir(BRENVIK_BIN_DIR);
    dictionary::globals().user = 3;
  }

  dictionary::RecordView record(RecordType type) { return fields(type); }

  // Adds a payer; answers its number. `set` fills its fields.
  template <class Set>
  std::int32_t add_payer(const std::string& name, Set set) {
    dictionary::DictionaryFile& p = file(RecordType::Payer);
    EXPECT_EQ(p.Open(), 0);
    EXPECT_EQ(p.PrimeRecord(), 0);
    p.Fields().set_text("SLIPNAME_01", name);
    set(p.Fields());
    EXPECT_EQ(p.Insert(), 0);
    const auto number = static_cast<std::int32_t>(p.Fields().integer("AUTOINC"));
    p.Close();
    return number;
  }
  std::int32_t add_payer(const std::string& name) {
    return add_payer(name, [](const dictionary::RecordView&) {});
  }

  template <class Set>
  void add_employee(std::int32_t payer, const std::string& name, Set set) {
    dictionary::DictionaryFile& e = file(RecordType::Employee);
    EXPECT_EQ(e.Open(), 0);
    EXPECT_EQ(e.PrimeRecord(), 0);
    e.Fields().set_integer("PAYERAUTOINC", payer);
    e.Fields().set_text("NAME_01", name);
    set(e.Fields());
    EXPECT_EQ(e.Insert(), 0);
    e.Close();
  }

  // Tags the payer for the job, for operator `user` (the current one by default).
  void tag(std::int32_t payer, const std::string& name, std::int16_t job, std::int32_t user = 3) {
    dictionary::DictionaryFile& t = file(RecordType::TagFile_);
    EXPECT_EQ(t.Open(), 0);
    EXPECT_EQ(t.PrimeRecord(), 0);
    t.Fields().set_integer("USR", user);
    t.Fields().set_integer("TBL", job);
    t.Fields().set_integer("PTR", payer);
    t.Fields().set_integer("PAYERAUTOINC", payer);
    t.Fields().set_text("SUMNAME", name);
    EXPECT_EQ(t.Insert(), 0);
    t.Close();
  }

  brenvik::testing::TempDir sysdir;
  brenvik::testing::ScopedEnv settings_env;
};

}  // namespace brenvik::printing::reports::testing
