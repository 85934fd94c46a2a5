// bench_program: the whole program, as a user drives it, over generated
// offices of 1,000, 10,000 and 30,000 recipients (and 100,000 for the
// employee list and the filing run): the recipient copy of the slips to PDF,
// the employee list to PDF, an import of that many recipients from
// "Wickgate.csv", and the internet filing run with its two reports. Each
// road is one brvscript process; its wall time and peak resident memory are
// printed beside the target, so the growth is seen.
//   bench_program [--quick]   (--quick: 1,000 and 10,000 only)
//   bench_program --office N DIR   writes an office of N recipients into DIR
//                                  and ends (to profile one road by hand)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/program_dir.h"
#include "support/generated_office.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Measured {
  bool ok = false;
  double seconds = 0;
  double peak_mib = 0;
  std::string output;
};

// brvscript over `office` (its start and data directory) with `script`.
Measured run_brvscript(const std::string& bin, const fs::path& office, const std::string& script) {
  Measured m;
  const fs::path script_file = office / "bench.script";
  const fs::path out_file = office / "bench.out";
  std::ofstream(script_file) << script << "\nquit\n";
  fs::create_directories(office / "pdfs");
  fs::create_directories(office / "sys");
  std::fflush(stdout);
  std::fflush(stderr);
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child < 0) return m;
  if (child == 0) {
    if (::chdir(office.c_str()) != 0) ::_exit(126);
    ::setenv("BRENVIK_SYSDIR", (office / "sys").c_str(), 1);
    ::setenv("BRENVIK_PRINT_TO", (office / "pdfs").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (std::freopen(out_file.c_str(), "w", stdout) == nullptr) ::_exit(126);
    if (std::freopen("/dev/null", "w", stderr) == nullptr) ::_exit(126);
    const std::string program = bin + "brvscript";
    const std::string script_path = script_file.string();
    ::execl(program.c_str(), program.c_str(), script_path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return m;
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  m.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::ifstream in(out_file);
  std::stringstream text;
  text << in.rdbuf();
  m.output = text.str();
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && m.output.find("error:") == std::string::npos;
  return m;
}

// The pages a script's print job of that name wrote, from "print "JOB" N pages".
long pages_printed(const std::string& output, const std::string& job) {
  const std::string mark = "print \"" + job + "\" ";
  const std::size_t at = output.find(mark);
  return at == std::string::npos ? -1 : std::atol(output.c_str() + at + mark.size());
}

struct Row {
  std::string work;
  int recipients;
  Measured m;
  std::string target;  // "" when none is set for this size
  bool met = true;
};

void print_row(const Row& r) {
  std::printf("%-24s %8d %9.2f s %8.1f MiB  %-8s %s\n", r.work.c_str(), r.recipients, r.m.seconds, r.m.peak_mib,
              !r.m.ok ? "FAILED" : r.target.empty() ? "" : r.met ? "met" : "MISSED", r.target.c_str());
  std::fflush(stdout);
}

constexpr const char* kSlips =
    "menu Forms/T4E/Slips - Select Payers\npress Tag All\npress Continue\ncheck Employee on\n"
    "preview print\npress Continue\nwait\n";
constexpr const char* kEmployeeList =
    "preview print\nmenu Reports/Employee List/Ordered by Identifier\npress Tag All\npress Continue\nwait\n";
constexpr const char* kImport = "menu Browse/Payers\npress Select\nanswer OK\nmenu File/Import Wick Gate Data\nwait\n";
constexpr const char* kFiling =
    "menu Internet/Make RevCan T4E file\npress Click here\nset ?L:SUBMISSIONNUM 7\npress OK\npress Tag All\n"
    "press Continue\nwait\n";

std::string target_text(double seconds, double mib) {
  char text[80];
  if (mib > 0) std::snprintf(text, sizeof text, "under %.1f s and %.0f MiB", seconds, mib);
  else std::snprintf(text, sizeof text, "under %.1f s", seconds);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--office") == 0) {
    const int n = std::atoi(argv[2]);
    const int per_payer = std::max(1, std::min(n, 500));
    const brenvik::testing::OfficeSize size{std::max(1, n / per_payer), per_payer};
    return brenvik::testing::generate_office(argv[3], brenvik::platform::program_dir(), size) ? 0 : 1;
  }
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else {
      std::fprintf(stderr, "usage: bench_program [--quick]\n");
      return 2;
    }
  }
  const std::string bin = brenvik::platform::program_dir();
  std::string pattern = (fs::temp_directory_path() / "bench-program-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root(pattern);

  std::vector<int> sizes = {1000, 10000, 30000};
  if (!quick) sizes.push_back(100000);
  if (quick) sizes.pop_back();
  std::printf("%-24s %8s %11s %12s  %s\n", "work", "recips", "time", "peak", "target");
  std::fflush(stdout);
  int rc = 0;
  std::vector<Row> slip_rows;
  for (const int n : sizes) {
    // Payers of 500 recipients (a smaller office: one payer).
    const int per_payer = std::min(n, 500);
    const fs::path office = root / ("office-" + std::to_string(n));
    fs::create_directories(office);
    if (!brenvik::testing::generate_office(office.string(), bin, {n / per_payer, per_payer})) {
      std::fprintf(stderr, "bench_program: the office of %d could not be generated\n", n);
      return 1;
    }
    std::vector<Row> rows;
    if (n <= 30000) {
      Row r{"slips to PDF (two-up)", n, run_brvscript(bin, office, kSlips), "", true};
      const long pages = pages_printed(r.m.output, "FormT4ESlip2upPlain");
      if (pages != n) r.m.ok = false;
      if (n == 1000) r.target = target_text(2, 0), r.met = r.m.seconds < 2;
      if (n == 10000) r.target = target_text(20, 150), r.met = r.m.seconds < 20 && r.m.peak_mib < 150;
      rows.push_back(r);
      slip_rows.push_back(r);
    }
    {
      Row r{"employee list to PDF", n, run_brvscript(bin, office, kEmployeeList), "", true};
      if (pages_printed(r.m.output, "RptEmployeeList") <= 0) r.m.ok = false;
      if (n == 100000) r.target = target_text(3, 120), r.met = r.m.seconds < 3 && r.m.peak_mib < 120;
      rows.push_back(r);
    }
    {
      Row r{"filing run and reports", n, run_brvscript(bin, office, kFiling), "", true};
      if (r.m.output.find("print \"RevCanRptTransmittal\"") == std::string::npos) r.m.ok = false;
      if (n == 100000) r.target = target_text(2, 0), r.met = r.m.seconds < 2;
      rows.push_back(r);
    }
    if (n <= 30000) {
      // The import goes into an office of one payer and no recipients.
      const fs::path empty = root / ("import-" + std::to_string(n));
      fs::create_directories(empty);
      if (!brenvik::testing::generate_office(empty.string(), bin, {1, 0})) return 1;
      brenvik::testing::write_wickgate(empty.string(), n);
      Row r{"import (Wickgate.csv)", n, run_brvscript(bin, empty, kImport), "", true};
      if (r.m.output.find(std::to_string(n) + " recipient(s)") == std::string::npos) r.m.ok = false;
      if (n == 10000) r.target = target_text(0.4, 0), r.met = r.m.seconds < 0.4;
      if (n == 30000) r.target = target_text(1.2, 0), r.met = r.m.seconds < 1.2;
      rows.push_back(r);
      fs::remove_all(empty);
    }
    for (const Row& r : rows) {
      print_row(r);
      if (!r.m.ok) {
        rc = 1;
        std::fprintf(stderr, "bench_program: %s over %d did not end well:\n%s\n", r.work.c_str(), n,
                     r.m.output.c_str());
      }
    }
    fs::remove_all(office);
  }
  // The slips' growth: 10,000 against 1,000.
  if (slip_rows.size() >= 2 && slip_rows[0].m.seconds > 0) {
    const double ratio = slip_rows[1].m.seconds / slip_rows[0].m.seconds;
    std::printf("%-24s %8s %9.1f x  %-20s %s\n", "slips 10k / 1k", "", ratio, ratio < 12 ? "met" : "MISSED",
                "under 12 x");
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return rc;
}
