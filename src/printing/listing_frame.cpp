// The listing frame. One ListingFrame is one run: every flag of the pass
// (cancelled by the user, partial preview, report opened, files opened) is a
// member of it, so nothing carries over to the next run on the thread.
//
// The run, in order:
//   1. Texts, the printer's copy count back to 1, the response cancelled.
//   2. The report's files, each once; one that was open already stays open.
//   3. The progress window, quick scan on, the start time noted.
//   4. The pass on the window's timer, 25 records a tick; Cancel (or
//      Escape, or closing the window) asks, and may end the pass with a
//      preview of the pages so far.
//   5. The report opens at the first record taken (or after the pass).
//   6. The closing band, for a report that has one.
//   7. Preview, or 8. direct print; 9. the pages printed as the report
//      closes, the files this run opened closed, the thread's response set.

#include "printing/listing_frame.h"

#include "framework/interface_language.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dictionary/program_globals.h"
#include "framework/error_reporter.h"
#include "framework/message_numbers.h"
#include "framework/procedure_names.h"
#include "framework/report_copies.h"
#include "framework/report_file.h"
#include "framework/request_bytes.h"
#include "platform/clock.h"
#include "printing/listing_progress.h"
#include "printing/listing_texts.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/key_codes.h"
#include "runtime/message_box.h"
#include "runtime/report/print_requests.h"
#include "runtime/thread_context.h"
#include "runtime/window_event.h"
#include "runtime/window_loop.h"
#include "runtime/window_system.h"

namespace brenvik::printing {
namespace {

namespace ev = runtime::window_event;
using framework::kRequestCancelled;
using framework::kRequestCompleted;
using runtime::report::PrinterSettings;

constexpr int kRecordsPerTick = 25;
constexpr int kTimerHundredths = 1;
// Read-write, deny none.
constexpr std::int32_t kSharedMode = 0x42;
constexpr const char* kHelpFile = "V4Ezezi08.vev";
constexpr const char* kPreviewTitle = "Report Preview";
constexpr const char* kPrintFailedTitle = "Print Error";
// The frame's own detail band that makes the last group footer print.
constexpr const char* kClosingBand = "listing frame: closing band";

runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }

std::string clock_time_text() {
  const std::int32_t hundredths = platform::current_clock().hundredths_since_midnight();
  const int seconds = hundredths / 100;
  char text[12];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
  return text;
}

// Keys and presses left in the thread's queue from before the run (a late
// Escape of an earlier window) must not cancel this one; whatever else is
// queued (a close request of the program's end) is kept, in order.
void empty_keyboard_buffer() {
  runtime::EventQueue& queue = runtime::current_thread_context().events();
  std::vector<runtime::Event> kept;
  while (std::optional<runtime::Event> event = queue.try_take()) {
    if (event->code != ev::kAccepted && event->code != ev::kAlertKey) kept.push_back(*event);
  }
  for (const runtime::Event& event : kept) queue.post(event);
}

class ListingFrame final : public ListingRun {
 public:
  ListingFrame(runtime::WindowSystem& system, ListingReport& report)
      : system_(system), report_(report), engine_(report.ReportLayout()), sink_(system) {}

  ~ListingFrame() override { CloseFiles(); }

  std::uint8_t Run();

  // ---- ListingRun ----
  void Open(runtime::FileControlBlock& file, bool create_allowed) override;
  runtime::report::ReportEngine& Engine() override { return engine_; }
  runtime::report::View& ReportView() override {
    if (!view_) throw std::logic_error(report_.Name() + ": the view is made once the files are open");
    return *view_;
  }
  const std::string& Today() const override { return today_; }
  const std::string& StartTime() const override { return start_time_; }
  long RecordsRead() const override { return view_ ? view_->records_read() : 0; }

 private:
  enum class Read { taken, end, failed };
  struct OpenedFile {
    runtime::FileControlBlock* file;
    bool by_this_run;
  };

  void Pass();
  runtime::Handled OnOpen();
  runtime::Handled OnTick();
  runtime::Handled OnCancel();
  runtime::Handled EndPass();
  Read ReadTaken();
  void ShowProgress();
  void ShowCount();
  void OpenReport();
  void PrintClosingBand();
  void Preview();
  void PrintDirect();
  void Flush();
  void CloseReport();
  void CloseFiles();

  unsigned Ask(const std::string& title, const std::string& text, unsigned buttons, runtime::MessageIcon icon);
  std::string JobName() const { return report_.Name(); }

  runtime::WindowSystem& system_;
  ListingReport& report_;
  runtime::report::ReportEngine engine_;
  runtime::report::FrontEndPrintSink sink_;
  runtime::report::PageQueue queue_;
  std::optional<runtime::report::View> view_;
  std::vector<OpenedFile> files_;
  ListingTexts texts_;
  std::shared_ptr<runtime::Window> window_;
  runtime::WindowLoop* loop_ = nullptr;

  std::uint8_t response_ = kRequestCancelled;
  bool preview_ = true;
  bool second_order_ = false;
  bool reading_ = false;
  bool user_cancelled_ = false;
  bool partial_preview_ = false;
  bool report_open_ = false;
  int per_tick_ = kRecordsPerTick;
  long to_read_ = 0;
  int percent_ = 0;
  long count_shown_ = -1;
  int copies_ = 1;
  bool collate_ = false;
  std::optional<int> printer_copies_before_flush_;
  std::string today_;
  std::string start_time_;
};

std::uint8_t ListingFrame::Run() {
  framework::ProcedureNameScope name(report_.Name());
  try {
    // 1.
    texts_ = ReadListingTexts(report_.DisplayTextsFile(), report_.UserLine());
    runtime::report::thread_printer().copies = 1;
    response_ = kRequestCancelled;
    framework::set_thread_request(framework::kNoRequest);
    framework::set_thread_response(framework::kNoResponse);
    preview_ = report_.Previews();
    const std::uint8_t start_mode = dictionary::globals().start_mode.load();
    second_order_ = start_mode == 2 || start_mode == 4;
    // 2.
    report_.OpenFiles(*this);
    view_.emplace(report_.Primary());
    // 3. - 6.
    Pass();
    // 7., 8.
    if (preview_) {
      Preview();
    } else {
      PrintDirect();
    }
    // 9.
    CloseReport();
  } catch (...) {
    if (window_) system_.close_window(window_->id());
    if (view_) {
      view_->quick_scan(false);
      view_->close();
    }
    CloseFiles();
    framework::set_thread_response(kRequestCancelled);
    throw;
  }
  if (response_ == framework::kNoResponse) response_ = kRequestCancelled;
  framework::set_thread_response(response_);
  return response_;
}

void ListingFrame::Open(runtime::FileControlBlock& file, bool create_allowed) {
  for (const OpenedFile& opened : files_)
    if (opened.file == &file) return;  // once per run
  errors().clear_error();
  runtime::file_open(file, kSharedMode);
  const int rc = errors().error_code();
  errors().clear_error();
  if (rc == runtime::kFileAlreadyOpen) {
    // Opened before this run: it stays open after it.
    files_.push_back({&file, false});
    return;
  }
  // Anything but a plain open goes through the report files' recovery,
  // which ends the program rather than return without the file.
  if (rc != 0) framework::OpenReportFile(file, create_allowed, false, kSharedMode, true);
  files_.push_back({&file, true});
}

void ListingFrame::CloseFiles() {
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
    if (!it->by_this_run) continue;
    const runtime::ErrorState saved = errors().save();
    runtime::file_close(*it->file);
    errors().restore(saved);
  }
  files_.clear();
}

void ListingFrame::Pass() {
  to_read_ = view_->records_to_read();
  per_tick_ = kRecordsPerTick;
  percent_ = 0;
  empty_keyboard_buffer();
  const std::string progress =
      report_.ProgressCountsRecords() ? texts_.records_text : texts_.percent_text;
  view_->quick_scan(true);
  start_time_ = clock_time_text();
  window_ = system_.open_window(ListingProgressSpec(
      preview_ ? texts_.progress_title_preview : texts_.progress_title_print, texts_.user_line, progress));
  {
    runtime::WindowLoop loop(system_, window_);
    loop_ = &loop;
    loop.on(ev::kOpenWindow, [this](const runtime::Event&) { return OnOpen(); });
    loop.on(ev::kTimer, [this](const runtime::Event&) { return OnTick(); });
    loop.on(ev::kAccepted, kProgressCancel, [this](const runtime::Event&) { return OnCancel(); });
    loop.on(ev::kCloseRequest, [this](const runtime::Event&) {
      // Closing the window is asked as Cancel is.
      if (reading_) OnCancel();
      return reading_ ? runtime::Handled::kRefuse : runtime::Handled::kClose;
    });
    window_->set_timer(kTimerHundredths);
    loop.run();
    loop_ = nullptr;
  }
  window_.reset();
  // 6.
  view_->quick_scan(false);
  OpenReport();
  if (report_.HasClosingBand()) {
    PrintClosingBand();
    // The totals make a report to show, but not of a pass the user cancelled.
    if (!user_cancelled_) response_ = kRequestCompleted;
  }
}

runtime::Handled ListingFrame::OnOpen() {
  report_.SetUpView(*view_, second_order_);
  if (view_->open() != 0) {
    framework::error_reporter().Raise(framework::msg::kViewOpenError);
    if (!view_->is_open()) {
      // Without its filter, as the warning says.
      view_->set_filter({});
      errors().clear_error();
      view_->open();
    }
  }
  reading_ = true;
  switch (ReadTaken()) {
    case Read::taken:
      OpenReport();
      ShowCount();
      return runtime::Handled::kContinue;
    case Read::end:
    case Read::failed:
      break;
  }
  response_ = kRequestCancelled;
  return EndPass();
}

runtime::Handled ListingFrame::OnTick() {
  if (!reading_) return runtime::Handled::kContinue;
  for (int i = 0; i < per_tick_; ++i) {
    report_.ProcessRecord(*this);
    switch (ReadTaken()) {
      case Read::taken:
        continue;
      case Read::end:
        response_ = kRequestCompleted;
        return EndPass();
      case Read::failed:
        response_ = kRequestCancelled;
        return EndPass();
    }
  }
  ShowCount();
  return runtime::Handled::kContinue;
}

runtime::Handled ListingFrame::OnCancel() {
  if (!reading_) return runtime::Handled::kContinue;
  if (Ask(texts_.cancel_sure_title, texts_.cancel_sure_text, runtime::kButtonYes | runtime::kButtonNo,
          runtime::MessageIcon::exclamation) != runtime::kButtonYes) {
    return runtime::Handled::kContinue;
  }
  per_tick_ = 1;
  if (preview_ && !queue_.empty()) {
    const unsigned answer =
        Ask(texts_.partial_title, texts_.partial_text,
            runtime::kButtonYes | runtime::kButtonNo | runtime::kButtonIgnore, runtime::MessageIcon::exclamation);
    if (answer == runtime::kButtonIgnore) return runtime::Handled::kContinue;
    if (answer == runtime::kButtonYes) {
      response_ = kRequestCompleted;
      partial_preview_ = true;
      return EndPass();
    }
  }
  response_ = kRequestCancelled;
  user_cancelled_ = true;
  return EndPass();
}

runtime::Handled ListingFrame::EndPass() {
  reading_ = false;
  if (window_) window_->set_timer(0);
  if (loop_ != nullptr) loop_->close();
  return runtime::Handled::kClose;
}

ListingFrame::Read ListingFrame::ReadTaken() {
  for (;;) {
    const int rc = view_->next();
    ShowProgress();
    if (rc == runtime::kRecordNotAvailable) {
      errors().clear_error();
      return Read::end;
    }
    if (rc != 0) {
      framework::RaiseArguments arguments;
      if (const std::string label = report_.PrimaryLabel(); !label.empty()) arguments.file = label;
      framework::error_reporter().Raise(framework::msg::kRecordRetrievalError, arguments);
      return Read::failed;
    }
    if (report_.TakeRecord(*this)) return Read::taken;
  }
}

void ListingFrame::ShowProgress() {
  if (percent_ >= 100 || !window_) return;
  const int percent = PercentRead(view_->records_read(), to_read_);
  if (percent == percent_) return;
  percent_ = percent;
  window_->change_control(kProgressBar, [percent](runtime::Control& c) { c.progress = percent; });
  if (report_.ProgressCountsRecords()) {
    ShowCount();
  } else {
    window_->set_text(kProgressText, PercentText(percent, texts_.percent_text));
  }
}

void ListingFrame::ShowCount() {
  if (!report_.ProgressCountsRecords() || !window_) return;
  const long read = view_->records_read();
  if (read == count_shown_) return;
  count_shown_ = read;
  window_->set_text(kProgressText, RecordsText(read, texts_.records_text));
}

void ListingFrame::OpenReport() {
  if (report_open_) return;
  report_open_ = true;
  PrinterSettings& printer = runtime::report::thread_printer();
  printer.copies = 1;
  copies_ = std::max(1, report_.Copies());
  collate_ = report_.Collates();
  today_ = TodayAsText();
  engine_.set_sink(&sink_);
  engine_.set_green_bar(dictionary::globals().green_bar_on_rpt.load() != 0);
  // The queue when previewing, and when the copies cannot be left to the printer.
  const bool queued =
      preview_ || collate_ ||
      (copies_ > 1 && framework::CopiesSupported(system_, printer, framework::kPropertyCopies) != 1);
  if (queued) engine_.set_preview(&queue_);
  // Pages straight to the printer carry the copies for it to make.
  engine_.set_job(runtime::report::JobOptions{JobName(), queued ? 1 : copies_, collate_});
  report_.FillHeading(*this);
}

void ListingFrame::PrintClosingBand() {
  runtime::report::Layout& layout = report_.ReportLayout();
  runtime::report::Band* band = nullptr;
  try {
    band = &layout.detail(kClosingBand);
  } catch (const std::out_of_range&) {
    runtime::report::Band closing;
    closing.name = kClosingBand;
    closing.height = 10;
    closing.add(runtime::report::text_control(runtime::report::Rect{0, 0, 10, 10}, " "));
    band = &layout.add_detail(std::move(closing), 0);
  }
  engine_.print(*band);
}

void ListingFrame::Preview() {
  if (!((response_ == kRequestCompleted && !user_cancelled_) || partial_preview_)) return;
  engine_.end_last_page();
  if (queue_.empty()) {
    response_ = kRequestCancelled;  // nothing was printed
    Ask(texts_.nothing_to_preview_title, texts_.nothing_to_preview_text, runtime::kButtonOk,
        runtime::MessageIcon::information);
    return;
  }
  runtime::report::PreviewRequest request;
  request.title = kPreviewTitle;
  request.pages = queue_;
  request.french = framework::InterfaceInFrench();
  const bool print = runtime::report::preview_pages(system_, std::move(request));
  response_ = print ? kRequestCompleted : kRequestCancelled;
  if (print) Flush();
}

void ListingFrame::PrintDirect() {
  if (user_cancelled_) {
    // Nothing of a cancelled direct print goes out, queued or not.
    queue_.clear();
    return;
  }
  if (engine_.preview() == nullptr) return;  // the pages went straight to the printer
  engine_.end_last_page();
  if (queue_.empty()) {
    response_ = kRequestCancelled;  // nothing was printed
    Ask(texts_.nothing_to_print_title, texts_.nothing_to_print_text, runtime::kButtonOk,
        runtime::MessageIcon::information);
    return;
  }
  Flush();
}

void ListingFrame::Flush() {
  PrinterSettings& printer = runtime::report::thread_printer();
  // The job takes the printer as it stands when it begins, at the close.
  printer_copies_before_flush_ = printer.copies;
  printer.copies = copies_;
  engine_.set_job(runtime::report::JobOptions{JobName(), framework::HandleCopies(queue_, copies_), collate_});
  engine_.set_flush_preview(true);
}

void ListingFrame::CloseReport() {
  if (user_cancelled_ && !preview_) {
    // Pages that went straight to the printer are held by the sink until the
    // job ends: dropping the job prints none of them.
    sink_.abort_job();
  } else {
    const runtime::report::SinkStatus status = engine_.finish();
    if (!status) {
      response_ = kRequestCancelled;
      Ask(kPrintFailedTitle, status.message, runtime::kButtonOk, runtime::MessageIcon::exclamation);
    } else if (engine_.preview() == nullptr && engine_.pages_finished() == 0) {
      response_ = kRequestCancelled;  // straight to the printer, and no page was printed
    }
  }
  if (printer_copies_before_flush_) runtime::report::thread_printer().copies = *printer_copies_before_flush_;
  queue_.clear();
  dictionary::globals().help_file.set(kHelpFile);
  view_->close();
  CloseFiles();
}

unsigned ListingFrame::Ask(const std::string& title, const std::string& text, unsigned buttons,
                           runtime::MessageIcon icon) {
  runtime::MessageBoxRequest box;
  box.title = title;
  box.text = MessageText(text);
  box.icon = icon;
  box.buttons = buttons;
  box.default_button = (buttons & runtime::kButtonYes) != 0 ? runtime::kButtonYes : runtime::kButtonOk;
  return framework::error_reporter().Show(std::move(box));
}

}  // namespace

std::uint8_t RunListingReport(runtime::WindowSystem& system, ListingReport& report) {
  ListingFrame frame(system, report);
  return frame.Run();
}

}  // namespace brenvik::printing
