// brvscript: the whole program without a screen, driven by a script of user
// actions (script_engine.h); brvscript --help lists the commands.

#include <QByteArray>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>

#include "gui/print/print_to_folder.h"
#include "print_progress.h"
#include "runtime/report/print_requests.h"
#include "script_engine.h"
#include "script_session.h"
#include "shell/program.h"

namespace {

namespace rr = brenvik::runtime::report;

// Counts the pages a job writes, for the script engine's wait.
class CountingSink : public rr::PrintSink {
 public:
  explicit CountingSink(rr::PrintSink& sink) : sink_(sink) {}
  rr::SinkStatus begin_job(const rr::JobOptions& options) override { return sink_.begin_job(options); }
  rr::SinkStatus page(const rr::PageImage& page) override {
    rr::SinkStatus status = sink_.page(page);
    ++brenvik::brvscript::pages_written();
    return status;
  }
  rr::SinkStatus end_job() override { return sink_.end_job(); }
  void abort_job() override { sink_.abort_job(); }
  bool makes_copies() const override { return sink_.makes_copies(); }

 private:
  rr::PrintSink& sink_;
};

// With BRENVIK_PRINT_TO set every print job becomes a numbered PDF there, as
// in Brenvik15; the PDF writer needs Qt's fonts, so Qt starts without a screen.
rr::ScriptedPrinting::JobHandler print_to_folder(std::unique_ptr<QGuiApplication>& qt, char** argv) {
  const std::optional<QString> folder = brenvik::gui::print_to_folder();
  if (!folder) return {};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int qt_argc = 1;
  qt = std::make_unique<QGuiApplication>(qt_argc, argv);
  auto one_at_a_time = std::make_shared<std::mutex>();
  return [folder = *folder, one_at_a_time](const rr::PrintJobRequest& job) {
    std::lock_guard lock(*one_at_a_time);
    brenvik::gui::FolderPdfSink folder_sink(folder);
    CountingSink sink(folder_sink);
    return rr::print_request(job, sink);
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: brvscript [SCRIPT] (brvscript --help lists the commands)\n", stderr);
    return 1;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(brenvik::brvscript::script_help(), stdout);
    return 0;
  }
  std::ifstream file;
  if (argc == 2) {
    file.open(argv[1]);
    if (!file) {
      std::printf("error: cannot read the script %s\n", argv[1]);
      return 1;
    }
  }
  std::unique_ptr<QGuiApplication> qt;
  rr::ScriptedPrinting::JobHandler jobs = print_to_folder(qt, argv);
  std::istream& script = argc == 2 ? static_cast<std::istream&>(file) : std::cin;
  return brenvik::brvscript::run_script(
      script, std::cout, [](brenvik::runtime::WindowSystem& system) { return brenvik::shell::run_program(system, false); },
      std::move(jobs));
}
