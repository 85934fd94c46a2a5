// bench_tables: the same work on our table engine (through the driver
// entry of libbqtdrv.so) and on SQLite, one line per workload:
//   WORKLOAD OURS_PER_S SQLITE_PER_S RATIO
// RATIO is ours divided by SQLite's (above 1: ours is faster).
// --quick runs a tenth of each; --keep leaves the files in the work folder.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "runtime/driver_library.h"
#include "tables/bench_stores.h"

namespace {

using brenvik::bench::Sizes;
using brenvik::bench::Store;
using Clock = std::chrono::steady_clock;

std::string library_beside_program() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "libbqtdrv.so";
  std::string path(self, static_cast<std::size_t>(n));
  path.erase(path.find_last_of('/') + 1);
  return path + "../lib/libbqtdrv.so";
}

// Operations per second of one run; -1 when it failed.
double rate(const std::function<long long()>& work) {
  const auto start = Clock::now();
  const long long done = work();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (done < 0) return -1;
  return seconds > 0 ? static_cast<double>(done) / seconds : 0;
}

void line(const char* workload, double ours, double theirs) {
  const double ratio = ours > 0 && theirs > 0 ? ours / theirs : 0;
  std::printf("%-22s %12.0f %12.0f %8.3f\n", workload, ours, theirs, ratio);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Sizes sizes;
  bool keep = false;
  std::string driver = library_beside_program();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      sizes.bulk /= 10;
      sizes.single /= 10;
      sizes.reads /= 10;
    } else if (arg == "--keep") {
      keep = true;
    } else if (arg == "--driver" && i + 1 < argc) {
      driver = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench_tables [--quick] [--keep] [--driver PATH]\n");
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
  {
    std::unique_ptr<Store> ours = brenvik::bench::make_our_store(entry, dir + "/EMPLOYEE.BQT");
    std::unique_ptr<Store> theirs = brenvik::bench::make_sqlite_store(dir + "/employee.sqlite");
    if (!ours || !theirs) {
      status = 1;
    } else {
      std::printf("%-22s %12s %12s %8s\n", "WORKLOAD", "OURS_PER_S", "SQLITE_PER_S", "RATIO");
      std::vector<Store*> stores{ours.get(), theirs.get()};
      auto both = [&](const char* workload, const std::function<long long(Store&)>& work) {
        const double a = rate([&] { return work(*stores[0]); });
        const double b = rate([&] { return work(*stores[1]); });
        if (a < 0 || b < 0) status = 1;
        line(workload, a, b);
      };
      both("bulk_load_one_txn", [&](Store& s) { return s.bulk_load(1, sizes.bulk, sizes.payers); });
      both("add_commit_each", [&](Store& s) { return s.add_each_committed(sizes.bulk + 1, sizes.single, sizes.payers); });
      std::vector<std::int32_t> ids(static_cast<std::size_t>(sizes.reads));
      std::mt19937 random(20261221);
      std::uniform_int_distribution<std::int32_t> pick(1, sizes.bulk + sizes.single);
      for (std::int32_t& id : ids) id = pick(random);
      both("random_reads_unique", [&](Store& s) { return s.random_reads(ids); });
      both("scan_key_order", [&](Store& s) { return s.scan_in_key_order(); });
      both("payer_range", [&](Store& s) {
        long long n = 0;
        for (std::int32_t payer = 1; payer <= sizes.payers; ++payer) {
          const long long got = s.payer_range(payer);
          if (got < 0) return got;
          n += got;
        }
        return n;
      });
    }
  }
  std::error_code ignored;
  if (!keep) std::filesystem::remove_all(dir, ignored);
  else std::printf("files kept in %s\n", dir.c_str());
  return status;
}
