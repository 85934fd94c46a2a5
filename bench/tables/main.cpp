// bench_tables: the same work on our table engine (through the driver
// entry of libbqtdrv.so) and on SQLite, one line per workload:
//   WORKLOAD OURS_PER_S SQLITE_PER_S RATIO
// RATIO is ours divided by SQLite's (above 1: ours is faster). The shared
// rows open our file deny none (0x42) against SQLite's default locking; the
// rows ending in _excl open it deny all (0x12) against SQLite with
// locking_mode=EXCLUSIVE. Each store runs its workloads in a process of its
// own, so the last lines can give each one's peak resident memory.
// --quick runs a tenth of each; --keep leaves the files in the work folder;
// --only ours|sqlite runs one side only (for a profiler), the other shows 0.

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/driver_library.h"
#include "tables/bench_stores.h"

namespace {

using brenvik::bench::Sharing;
using brenvik::bench::Sizes;
using brenvik::bench::Store;
using Clock = std::chrono::steady_clock;

// Operations per second of one run; -1 when it failed.
double rate(const std::function<long long()>& work) {
  const auto start = Clock::now();
  const long long done = work();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (done < 0) return -1;
  return seconds > 0 ? static_cast<double>(done) / seconds : 0;
}

void line(const std::string& workload, double ours, double theirs) {
  const double ratio = ours > 0 && theirs > 0 ? ours / theirs : 0;
  std::printf("%-22s %12.0f %12.0f %8.3f\n", workload.c_str(), ours, theirs, ratio);
  std::fflush(stdout);
}

constexpr const char* kWorkloads[] = {"bulk_load_one_txn", "add_commit_each", "random_reads_unique", "scan_key_order",
                                      "payer_range"};
constexpr std::size_t kWorkloadCount = std::size(kWorkloads);

// One store's run: the rate of each workload (-1 when it failed) and the
// peak resident memory of the process that ran them.
struct Run {
  double rates[kWorkloadCount];
  long peak_kib = -1;
};

// Every workload on one store, in order.
void run_workloads(Store& store, const Sizes& sizes, const std::vector<std::int32_t>& ids, double* rates) {
  std::size_t at = 0;
  rates[at++] = rate([&] { return store.bulk_load(1, sizes.bulk, sizes.payers); });
  rates[at++] = rate([&] { return store.add_each_committed(sizes.bulk + 1, sizes.single, sizes.payers); });
  rates[at++] = rate([&] { return store.random_reads(ids); });
  rates[at++] = rate([&] { return store.scan_in_key_order(); });
  rates[at++] = rate([&] {
    long long n = 0;
    for (std::int32_t payer = 1; payer <= sizes.payers; ++payer) {
      const long long got = store.payer_range(payer);
      if (got < 0) return got;
      n += got;
    }
    return n;
  });
}

// Runs `make`'s store in a child process; the rates come back over a pipe,
// the peak memory from the child's resource usage.
Run run_in_child(const std::function<std::unique_ptr<Store>()>& make, const Sizes& sizes,
                 const std::vector<std::int32_t>& ids) {
  Run run;
  for (double& r : run.rates) r = -1;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child < 0) return run;
  if (child == 0) {
    ::close(fds[0]);
    double rates[kWorkloadCount];
    for (double& r : rates) r = -1;
    {
      std::unique_ptr<Store> store = make();
      if (store) run_workloads(*store, sizes, ids, rates);
    }
    const ssize_t written = ::write(fds[1], rates, sizeof rates);
    ::_exit(written == static_cast<ssize_t>(sizeof rates) ? 0 : 1);
  }
  ::close(fds[1]);
  double rates[kWorkloadCount];
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(rates);
  while (got < sizeof rates) {
    const ssize_t n = ::read(fds[0], bytes + got, sizeof rates - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
      got == sizeof rates) {
    std::copy(std::begin(rates), std::end(rates), std::begin(run.rates));
    run.peak_kib = usage.ru_maxrss;
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  Sizes sizes;
  bool keep = false;
  std::string only;
  std::string driver = brenvik::runtime::installed_driver_library("libbqtdrv.so");
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      sizes.bulk /= 10;
      sizes.single /= 10;
      sizes.reads /= 10;
    } else if (arg == "--keep") {
      keep = true;
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (arg == "--driver" && i + 1 < argc) {
      driver = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench_tables [--quick] [--keep] [--only ours|sqlite] [--driver PATH]\n");
      return 2;
    }
  }
  const brenvik::runtime::DriverLoad load = brenvik::runtime::load_driver_entry(driver, "BRISQUET");
  if (load.entry == nullptr) {
    std::fprintf(stderr, "bench: %s\n", load.error.c_str());
    return 1;
  }
  const brenvik::runtime::DriverEntry entry = load.entry;
  std::string dir = (std::filesystem::temp_directory_path() / "bench-tables-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) return 1;
  int status = 0;
  std::vector<std::int32_t> ids(static_cast<std::size_t>(sizes.reads));
  std::mt19937 random(20261221);
  std::uniform_int_distribution<std::int32_t> pick(1, sizes.bulk + sizes.single);
  for (std::int32_t& id : ids) id = pick(random);

  struct Mode {
    Sharing sharing;
    const char* suffix;
    const char* name;
  };
  const Mode modes[] = {{Sharing::shared, "", "shared"}, {Sharing::exclusive, "_excl", "exclusive"}};
  std::printf("%-22s %12s %12s %8s\n", "WORKLOAD", "OURS_PER_S", "SQLITE_PER_S", "RATIO");
  std::vector<std::pair<Run, Run>> runs;
  for (const Mode& mode : modes) {
    const std::string tag = mode.suffix;
    Run ours;
    Run theirs;
    for (double& r : ours.rates) r = 0;
    for (double& r : theirs.rates) r = 0;
    if (only != "sqlite") {
      ours = run_in_child(
          [&] { return brenvik::bench::make_our_store(entry, dir + "/EMPLOYEE" + tag + ".BQT", mode.sharing); }, sizes,
          ids);
    }
    if (only != "ours") {
      theirs = run_in_child(
          [&] { return brenvik::bench::make_sqlite_store(dir + "/employee" + tag + ".sqlite", mode.sharing); }, sizes,
          ids);
    }
    for (std::size_t i = 0; i < kWorkloadCount; ++i) {
      if (ours.rates[i] < 0 || theirs.rates[i] < 0) status = 1;
      line(std::string(kWorkloads[i]) + mode.suffix, ours.rates[i], theirs.rates[i]);
    }
    runs.emplace_back(ours, theirs);
  }
  // The same workloads on enciphered files (shared mode), beside our plain
  // shared rows: what enciphering every unit costs.
  if (only != "sqlite") {
    using brenvik::bench::Cipher;
    const Run builtin = run_in_child(
        [&] { return brenvik::bench::make_our_store(entry, dir + "/EMPLOYEE_enc.BQT", Sharing::shared, Cipher::builtin); },
        sizes, ids);
    const Run rc4 = run_in_child(
        [&] { return brenvik::bench::make_our_store(entry, dir + "/EMPLOYEE_rc4.BQT", Sharing::shared, Cipher::rc4); },
        sizes, ids);
    std::printf("%-22s %12s %12s %12s\n", "ENCIPHERED", "PLAIN_PER_S", "BUILTIN_PER_S", "RC4_PER_S");
    for (std::size_t i = 0; i < kWorkloadCount; ++i) {
      if (builtin.rates[i] < 0 || rc4.rates[i] < 0) status = 1;
      std::printf("%-22s %12.0f %12.0f %12.0f\n", kWorkloads[i], runs[0].first.rates[i], builtin.rates[i],
                  rc4.rates[i]);
    }
  }
  const auto mib = [](long kib) {
    if (kib < 0) return std::string("-");  // not run
    return std::to_string(kib / 1024) + "." + std::to_string(kib % 1024 * 10 / 1024);
  };
  std::printf("%-22s %12s %12s\n", "PEAK_RESIDENT_MIB", "OURS", "SQLITE");
  for (std::size_t m = 0; m < runs.size(); ++m) {
    std::printf("%-22s %12s %12s\n", modes[m].name, mib(runs[m].first.peak_kib).c_str(),
                mib(runs[m].second.peak_kib).c_str());
  }
  std::error_code ignored;
  if (!keep) std::filesystem::remove_all(dir, ignored);
  else std::printf("files kept in %s\n", dir.c_str());
  return status;
}
