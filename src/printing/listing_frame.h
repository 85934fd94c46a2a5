#pragma once
// The listing frame: how every listing report (payer status, employee list,
// reconciliation, audit, the filing reports) runs. The report gives what is
// its own through ListingReport; the frame opens its files, reads its view
// on a progress window with Cancel, prints its bands, previews the pages and
// prints them in the copies asked, and closes everything it opened.
//
// A report is one object per run, made on the thread that runs it.

#include <cstdint>
#include <string>

#include "runtime/file_control_block.h"
#include "runtime/report/layout.h"
#include "runtime/report/report_engine.h"
#include "runtime/report/view.h"

namespace brenvik::runtime {
class WindowSystem;
}

namespace brenvik::printing {

class ListingRun;

class ListingReport {
 public:
  virtual ~ListingReport() = default;

  // The procedure's name ("RptPayerStatus"): the print job's name when the
  // layout gives none, and the name the error reporter is told.
  virtual std::string Name() const = 0;
  virtual runtime::report::Layout& ReportLayout() = 0;

  // Opens the report's data files through run.Open (each once per run).
  virtual void OpenFiles(ListingRun& run) = 0;
  // The file the view reads first: its record count drives the progress.
  virtual runtime::FileControlBlock& Primary() = 0;
  // Sets the view's order, range, joins and filter and binds the names the
  // filter uses (`second_order`: G:StartMode asked for the report's second
  // order, where it has one).
  virtual void SetUpView(runtime::report::View& view, bool second_order) = 0;

  // The record-taking rule: whether the record just read is printed.
  virtual bool TakeRecord(ListingRun& run) { (void)run; return true; }
  // The per-record work; prints the detail bands through run.Engine().
  virtual void ProcessRecord(ListingRun& run) = 0;
  // Fills the heading's fields once the report opens (run.Today() and the
  // run's clock time are ready).
  virtual void FillHeading(ListingRun& run) { (void)run; }

  // A report that prints a closing band: the frame prints one empty detail
  // band at the end so that the group footer with the totals prints.
  virtual bool HasClosingBand() const { return false; }
  // Reports of the Reports menu preview; the filing reports print directly.
  virtual bool Previews() const { return true; }
  // The settings file of the display texts ("WIN.INI" unless a report names another).
  virtual std::string DisplayTextsFile() const { return "WIN.INI"; }
  // The progress text shows the records read instead of the percentage.
  virtual bool ProgressCountsRecords() const { return false; }
  // The default of the progress window's user line.
  virtual std::string UserLine() const { return {}; }
  // Green bar interval of the detail band (0: none); the frame turns the
  // green bar on when G:GREENBARONRPT is on.
  virtual int GreenBarInterval() const { return 0; }
  // The label a failed read names in "Record Retrieval Error".
  virtual std::string PrimaryLabel() const { return {}; }
  // The copies the report prints in, and whether they come collated
  // (1 2 3, 1 2 3) rather than page by page (1 1, 2 2, 3 3). The copies are
  // made once, whether the printer makes them or the frame sends each set.
  virtual int Copies() const { return 1; }
  virtual bool Collates() const { return false; }
};

// What the frame offers a report during its run.
class ListingRun {
 public:
  virtual ~ListingRun() = default;
  // Opens a data file for the run (read-write, no sharing denied), counted,
  // so that a file this run opened is closed by it.
  virtual void Open(runtime::FileControlBlock& file, bool create_allowed) = 0;
  virtual runtime::report::ReportEngine& Engine() = 0;
  virtual runtime::report::View& ReportView() = 0;
  // Today as the headings show it ("5 Mar 2015").
  virtual const std::string& Today() const = 0;
  // The clock time the pass started, "HH:MM:SS".
  virtual const std::string& StartTime() const = 0;
  // Records read so far in the pass.
  virtual long RecordsRead() const = 0;
};

// Runs a listing report on the calling thread; answers the run's response
// (1 printed, 2 cancelled), which is also made the thread's response. Every
// run starts from nothing of an earlier run on the thread (its flags, its
// keys), never changes the working directory, and reports a print job that
// failed as cancelled, after a message that says why.
std::uint8_t RunListingReport(runtime::WindowSystem& system, ListingReport& report);

// Today's date as the report headings show it: day without a leading zero,
// the month's abbreviation in the current language, the four-digit year.
std::string TodayAsText();

}  // namespace brenvik::printing
