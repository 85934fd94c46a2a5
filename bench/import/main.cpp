// bench_import: the import of recipients from "Wickgate.csv" (and from the
// fixed-column "Drolm.prn") into a fresh data directory with one payer, over
// generated files of 1,000, 10,000 and 30,000 recipients; each row the
// median of three runs, each into a directory of its own.
//   bench_import [--quick]   (--quick: 1,000 and 10,000 recipients, one run each)

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/filing_progress.h"
#include "filing/transfers/recipient_import.h"
#include "support/headless_program.h"

namespace {

namespace fs = std::filesystem;
namespace transfers = brenvik::filing::transfers;
using brenvik::dictionary::DictionaryFile;
using brenvik::dictionary::RecordType;
using Clock = std::chrono::steady_clock;

// SINs that pass their check: 046454286 and others like it are made by
// the check digit below.
std::string valid_sin(int i) {
  // The base number has nine digits and the last is cut off, so ten consecutive i share the same
  // eight digits and the same SIN. For i = 10, 100000010 gives "10000001".
  std::string d = std::to_string(100000000 + (i % 800000000)).substr(0, 8);
  int sum = 0;
  for (int k = 0; k < 8; ++k) {
    int v = d[static_cast<std::size_t>(k)] - '0';
    // Every second digit is doubled, and taking 9 from a two-digit result adds its digits: 7
    // becomes 14, then 5.
    if (k % 2 == 1) {
      v *= 2;
      if (v > 9) v -= 9;
    }
    sum += v;
  }
  // For "10000001" the sum is 1 + 2 = 3, so the check digit is 7. The outer % 10 turns 10 into 0
  // when the sum is already a multiple of ten.
  return d + std::to_string((10 - sum % 10) % 10);
}

// Both writers pick an entry with i % 7, so that modulus must change with the length of this list.
const char* const kProvinces[] = {"BC", "ON", "QC", "AB", "pq", "NS", "WA"};

void write_wickgate(const fs::path& file, int n) {
  std::ofstream out(file, std::ios::binary);
  // No field is quoted, so none may contain a comma. Every value follows from i alone, which gives
  // repeated runs identical input. The cents are padded to two digits: i = 1205 gives the amount
  // 1205.05.
  for (int i = 0; i < n; ++i)
    out << valid_sin(i) << ",Surname" << i << ",Given" << (i % 97) << "," << (i % 900 + 1) << " Main St,Victoria,"
        << kProvinces[i % 7] << ",V8V2B" << (i % 10) << "," << (i % 5000) << "." << (i % 100 < 10 ? "0" : "")
        << (i % 100) << "," << (i % 3 == 0 ? "250.00" : "0") << "\r\n";
}

void write_special(const fs::path& file, int n) {
  std::ofstream out(file, std::ios::binary);
  for (int i = 0; i < n; ++i) {
    // The widths below add up to 151 (30 + 38 + 20 + 6 + 12 + 15 + 15 + 15), and each field starts
    // where the one before it ends.
    std::string line(151, ' ');
    auto put = [&line](std::size_t at, std::size_t width, const std::string& v, bool right = false) {
      // Cutting the value to its width keeps it out of the next column and keeps the right-aligned
      // start from falling before `at`. Equal lengths are replaced, so the line stays 151 long.
      // "1,234.50" at 121 in 15 columns starts at 128.
      const std::string s = v.substr(0, width);
      line.replace(right ? at + width - s.size() : at, s.size(), s);
    };
    put(0, 30, "SURNAME" + std::to_string(i) + ", GIVEN");
    put(30, 38, std::to_string(i % 900 + 1) + " Main St");
    put(68, 20, "Montreal");
    put(88, 6, kProvinces[i % 7]);
    put(94, 12, "h3a1t1");
    const std::string sin = valid_sin(i);
    put(106, 15, sin.substr(0, 3) + "-" + sin.substr(3, 3) + "-" + sin.substr(6, 3));
    put(121, 15, "1,234.50", true);
    put(136, 15, "100.00", true);
    out << line << "\r\n";
  }
}

// Counts the processor time of all threads of the process, so only the difference between two
// calls means anything.
double cpu_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One import into a fresh data directory; seconds, or -1 when it failed.
// `cpu`: the processor time it took (the rest is waiting, mostly for the
// disk to take each commit).
double import_once(const fs::path& root, transfers::ImportSource source, int n, double& cpu) {
  const fs::path data = root / "data", work = root / "work";
  // The same run directory serves each size and both sources, so what the previous import left
  // there must go first.
  fs::remove_all(root);
  fs::create_directories(data);
  fs::create_directories(work);
  brenvik::testing::use_office_folders(root);
  if (source == transfers::ImportSource::wickgate)
    write_wickgate(work / "Wickgate.csv", n);
  else
    write_special(work / "Drolm.prn", n);

  DictionaryFile& payer = brenvik::dictionary::thread_dictionary().file(RecordType::Payer);
  if (payer.Open() != 0 || payer.PrimeRecord() != 0) return -1;
  payer.Fields().set_text("SLIPNAME_01", "Bench Payer");
  // The number is taken from the primed record before the insert, and becomes the current payer
  // once that record is stored and the table closed.
  const auto number = static_cast<std::int32_t>(payer.Fields().integer("AUTOINC"));
  if (payer.Insert() != 0) return -1;
  payer.Close();
  brenvik::dictionary::globals().current_payer.store(number);

  brenvik::filing::NoProgress none;
  // The clocks start only now, which keeps generating the file and adding the payer out of the
  // result.
  const auto start = Clock::now();
  const double cpu_start = cpu_seconds();
  const transfers::TransferOutcome outcome = transfers::ImportRecipients(source, none);
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  cpu = cpu_seconds() - cpu_start;
  // A partial import would look fast, so storing any number other than n counts as a failure too.
  if (!outcome.ok() || outcome.recipients != n) {
    std::fprintf(stderr, "bench_import: %d recipients: %s (%d stored)\n", n, outcome.failure.c_str(), outcome.recipients);
    return -1;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {1000, 10000, 30000};
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      sizes = {1000, 10000};
      runs = 1;
    } else {
      std::fprintf(stderr, "usage: bench_import [--quick]\n");
      return 2;
    }
  }
  // mkdtemp writes the chosen name over the X's in place, so the string must be writable and
  // `root` can be built only afterwards.
  std::string pattern = (fs::temp_directory_path() / "bench-import-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root(pattern);

  // A SIN message or any other box would be a fault of the generated files.
  brenvik::testing::start_headless_program("bench_import");
  brenvik::dictionary::InitDictionary();

  // Targets: 10,000 recipients under 0.4 s, 30,000 under 1.2 s.
  const auto target = [](int n) { return n <= 10000 ? 0.4 * n / 10000 : 1.2 * n / 30000; };
  int rc = 0;
  std::printf("bench_import: recipients of one payer into a fresh data directory (median of %d)\n", runs);
  for (const auto& [source, name] : {std::pair{transfers::ImportSource::wickgate, "Wickgate.csv"},
                                     std::pair{transfers::ImportSource::special, "Drolm.prn"}}) {
    for (int n : sizes) {
      std::vector<double> times, cpus;
      for (int r = 0; r < runs; ++r) {
        double cpu = 0;
        const double s = import_once(root / ("run" + std::to_string(r)), source, n, cpu);
        // A failed run ends the runs for this size and makes the exit code 1, but the runs already
        // timed still give a row.
        if (s < 0) {
          rc = 1;
          break;
        }
        times.push_back(s);
        cpus.push_back(cpu);
      }
      // Without a single good run there is no median, and the indexing below would read an empty
      // vector.
      if (times.empty()) continue;
      // The two lists are sorted separately, so the median processor time may come from another
      // run than the median wall time.
      std::sort(times.begin(), times.end());
      std::sort(cpus.begin(), cpus.end());
      const double median = times[times.size() / 2];
      const double cpu = cpus[cpus.size() / 2];
      // The goal grows in proportion to n up to 10,000 recipients: 1,000 get 0.04 s.
      const double goal = target(n);
      // A missed target is only printed and leaves the exit code alone. The percentage is
      // truncated: 0.5 s against 0.4 s reads "missed by 25%".
      std::printf("%-13s %6d recipients %8.3f s (processor %6.3f s) %8.1f us/record  target %.2f s: %s\n", name, n,
                  median, cpu, 1e6 * median / n, goal,
                  median <= goal ? "met" : ("missed by " + std::to_string(static_cast<int>(100 * (median / goal - 1))) + "%").c_str());
    }
  }
  brenvik::dictionary::KillDictionary();
  // With an error code passed in, a failed removal does not throw and the result of the benchmark
  // stands.
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return rc;
}
