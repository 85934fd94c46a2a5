// bench_browse: opens the operators' browse over a Users table of 10, 1,000
// and 100,000 operators and pages through it, timing the opening and each
// page. A browse reads only the rows it shows, so every size should take the
// same time within noise (ten operators fit on one page, so there a page down
// has nothing to read: compare the pages of the larger tables). `--quick`
// uses 10,000 for the largest table.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/file_instance.h"
#include "dictionary/program_globals.h"
#include "dictionary/record_view.h"
#include "dictionary/thread_dictionary.h"
#include "platform/system_dirs.h"
#include "records/operators.h"
#include "runtime/file_statements.h"
#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "shell/dictionary_hooks.h"

extern "C" std::int32_t BRISQUET(std::int32_t, brenvik::runtime::FileControlBlock*,
                                 const brenvik::runtime::ArgumentSlot*);

namespace {

using namespace brenvik;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The operators written straight through the driver, in one stream.
void fill_users(const std::string& dir, int count) {
  dictionary::FileInstance users(dictionary::record_type(dictionary::RecordType::Users));
  users.control_block().driver_entry = &BRISQUET;
  users.set_file_name(dir + "/USERS");
  runtime::file_create(users.control_block());
  runtime::file_open(users.control_block(), 0x12);
  runtime::file_stream(users.control_block());
  const dictionary::RecordView r(*dictionary::record_type(dictionary::RecordType::Users).layout, users.record());
  for (int i = 1; i <= count; ++i) {
    users.clear_record();
    r.set_integer("AUTOINC", i);
    char name[24];
    std::snprintf(name, sizeof name, "OPERATOR %06d", i);
    r.set_text("USERNAME", name);
    runtime::file_add(users.control_block());
  }
  runtime::file_flush(users.control_block());
  runtime::file_close(users.control_block());
  runtime::file_destroy(users.control_block());
}

struct Timing {
  double open_ms = 0;
  double page_ms = 0;  // mean over the pages
};

Timing measure(int count, int pages) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("bench-browse-" + std::to_string(count))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  platform::set_start_dir(dir);
  dictionary::globals().start_dir.set(dir + "/");
  fill_users(dir, count);

  runtime::WindowSystem system;
  auto ui = runtime::ScriptedFrontEnd::attach_to(system);
  const Clock::time_point start = Clock::now();
  const int thread = runtime::start_thread([&system] {
    dictionary::InitDictionary();
    records::BrowseOperators(system);
    dictionary::KillDictionary();
  });
  const int window = ui->window_of(thread);
  Timing t;
  t.open_ms = ms_since(start);
  const Clock::time_point paging = Clock::now();
  for (int p = 0; p < pages; ++p) {
    ui->post(window, runtime::Event{runtime::window_event::kPageDown, 1, 0});
    ui->wait_idle(thread);
  }
  t.page_ms = ms_since(paging) / pages;
  ui->request_close(window);
  runtime::join_thread(thread);
  std::filesystem::remove_all(dir);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  shell::RegisterProgramDrivers();
  const int large = quick ? 10'000 : 100'000;
  constexpr int kPages = 50;
  std::printf("%-10s %12s %12s\n", "OPERATORS", "OPEN_MS", "PAGE_MS");
  for (int count : {10, 1'000, large}) {
    const Timing t = measure(count, kPages);
    std::printf("%-10d %12.2f %12.3f\n", count, t.open_ms, t.page_ms);
  }
  return 0;
}
