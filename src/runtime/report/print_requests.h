#pragma once
// Printing through the front end: procedure threads never touch the screen
// or the printer themselves. A preview, a print job and the printer dialog
// are blocking requests to the front end (every window of the asking thread
// is blocked meanwhile, as for a message box), answered through a future.
//
// The thread's current printer is the thread's own: its device name, copy
// count, collate setting and paper tray, as a report procedure sets them
// before a job.
//
// Without a front end, or one that offers no printing, a preview answers
// "not printed", a print job fails with kNoPrinterMessage and the dialog is
// cancelled: a job never vanishes silently.

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "runtime/report/page_queue.h"
#include "runtime/report/print_sink.h"

namespace brenvik::runtime {
class WindowSystem;
}

namespace brenvik::runtime::report {

inline constexpr int kAutoSelectTray = 265;
inline constexpr const char* kNoPrinterMessage = "No printer is available to print on.";

struct PrinterSettings {
  std::string device;  // empty: the front end's default printer
  int copies = 1;
  bool collate = false;
  int paper_tray = kAutoSelectTray;
};

// The calling thread's current printer.
PrinterSettings& thread_printer();

// How a preview ended. A run of several copies stops its later copies only
// when the user left the preview with Escape or its close button; a window
// closed any other way skips just that copy.
enum class PreviewEnd : std::uint8_t {
  printed,    // the user asked to print the pages
  closed,     // left with Escape or the previewer's close button
  dismissed,  // closed any other way (the window's frame, the program ending)
};

struct PreviewRequest {
  std::string title;
  PageQueue pages;
  bool french = false;  // the previewer's own buttons and texts follow the interface
  int thread = 0;  // filled in by preview_pages: the asking thread
};

// One print job: `pages` are printed once each, in order; `options.copies`
// is what the printer is to make of them itself (1 when the copies are
// already among the pages).
struct PrintJobRequest {
  JobOptions options;
  PrinterSettings printer;
  PageQueue pages;
  int thread = 0;
};

struct PrinterDialogRequest {
  std::string device;  // the printer shown first
  int paper_tray = kAutoSelectTray;
  int thread = 0;
};

struct PrinterChoice {
  std::string device;
  int paper_tray = kAutoSelectTray;
};

// What a front end offers for printing (FrontEnd::printing()). Calls come on
// the asking thread; answers may be set from any thread.
class PrintFrontEnd {
 public:
  virtual ~PrintFrontEnd() = default;
  virtual void show_preview(const PreviewRequest& request, std::promise<PreviewEnd> ended) = 0;
  virtual void print_job(const PrintJobRequest& request, std::promise<SinkStatus> done) = 0;
  // nullopt: the user cancelled.
  virtual void show_printer_dialog(const PrinterDialogRequest& request,
                                   std::promise<std::optional<PrinterChoice>> choice) = 0;
  // The system's default printer; "" when there is none.
  virtual std::string default_printer() = 0;
  // The printers the user may choose from.
  virtual std::vector<std::string> printer_names() = 0;
  // Whether the printer makes the copies of a job itself.
  virtual bool printer_makes_copies(const std::string& device) = 0;
};

// The blocking requests (see the top of this file).
// true when the user asked to print; preview_end tells how it ended.
bool preview_pages(WindowSystem& system, PreviewRequest request);
PreviewEnd preview_end(WindowSystem& system, PreviewRequest request);
[[nodiscard]] SinkStatus print_job(WindowSystem& system, PrintJobRequest request);
std::optional<PrinterChoice> printer_dialog(WindowSystem& system, PrinterDialogRequest request);
std::string default_printer(WindowSystem& system);
std::vector<std::string> printer_names(WindowSystem& system);
bool printer_makes_copies(WindowSystem& system, const std::string& device);

// Prints a job's pages on `sink` as one job (a front end's part of
// print_job); a failure aborts the job and is answered.
[[nodiscard]] SinkStatus print_request(const PrintJobRequest& job, PrintSink& sink);

// The sink of a report procedure: gathers the pages of a job and hands them
// to the front end as one print job on the thread's current printer (as it
// stands when the job begins).
class FrontEndPrintSink : public PrintSink {
 public:
  explicit FrontEndPrintSink(WindowSystem& system) : system_(system) {}

  SinkStatus begin_job(const JobOptions& options) override;
  SinkStatus page(const PageImage& page) override;
  // Shared with the queue, not made again.
  SinkStatus queued_page(const PageQueue& queue, std::size_t index) override;
  SinkStatus end_job() override;
  void abort_job() override;
  bool makes_copies() const override;

 private:
  WindowSystem& system_;
  bool open_ = false;
  PrintJobRequest job_;
};

}  // namespace brenvik::runtime::report
