#pragma once
// The program's data dictionary on the test's thread, over real table files
// in folders of the test's own: the data directory (payers and employees),
// the start directory (the fixed-name tables) and the program's folder (the
// shipped Lookup tables). Table files go through the tapped BRISQUET, so a
// test can read the calls and plan a fault. Every message box is noted and
// answered with its default button; a fatal message is noted instead of
// ending the test.

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dictionary/driver_entries.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/error_reporter.h"
#include "platform/program_dir.h"
#include "platform/system_dirs.h"
#include "runtime/thread_context.h"
#include "shell/dictionary_hooks.h"
#include "shell/message_lists.h"
#include "support/tapped_table_driver.h"
#include "support/temp_dir.h"

#ifdef BRENVIK_HAVE_BQTCHECK
#include <filesystem>

#include "bqtcheck/check_table_file.h"
#endif

namespace brenvik::dictionary::testing {

inline int error_code() { return runtime::current_thread_context().errors().error_code(); }

class MessageLog {
 public:
  void note(const runtime::MessageBoxRequest& request) {
    std::lock_guard lock(mutex_);
    boxes_.push_back(request);
  }
  std::vector<runtime::MessageBoxRequest> boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    boxes_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<runtime::MessageBoxRequest> boxes_;
};

class DictionaryTest : public ::testing::Test {
 protected:
  DictionaryTest() {
    reset_globals();
    shell::RegisterProgramDrivers();
    register_driver_entry(drivers::kTable, &fakes::TappedTableDriver::entry);
    tap().reset();
    platform::set_start_dir(work.path());
    platform::set_program_dir(shipped.path() + "/");
    ProgramGlobals& g = globals();
    g.start_dir.set(work.path() + "/");
    g.data_path.set(data.path() + "/");
    g.file_parent.set(data.file("T4EP150.BQT"));
    g.file_child.set(data.file("T4EC150.BQT"));
    framework::ErrorReporter& reporter = framework::error_reporter();
    shell::install_messages(reporter, framework::Language::english);
    reporter.SetMessageBox([this](runtime::MessageBoxRequest request) {
      messages.note(request);
      return request.default_button;
    });
    reporter.SetHaltHandler([this](const framework::Message& m) { halted.push_back(m.number); });
    // A fresh dictionary, on the entries just registered, whatever ran before on this thread.
    KillDictionary();
    InitDictionary();
  }
  ~DictionaryTest() override {
    KillDictionary();
    framework::ErrorReporter& reporter = framework::error_reporter();
    reporter.SetMessageBox(nullptr);
    reporter.SetHaltHandler(nullptr);
    register_driver_entry(drivers::kTable, &BRISQUET);
    platform::set_start_dir("");
    platform::set_program_dir("");
    reset_globals();
  }

  static fakes::TappedTableDriver& tap() { return fakes::TappedTableDriver::instance(); }
  ThreadDictionary& d() { return thread_dictionary(); }
  DictionaryFile& file(RecordType t) { return d().file(t); }
  DictionaryRelations& relations(RecordType t) { return d().relations(t); }
  RecordView fields(RecordType t) { return d().fields(t); }

  // The title and text of every box shown so far, "title|text".
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const auto& b : messages.boxes()) out.push_back(b.title + "|" + b.text);
    return out;
  }

  // Every table file the test left, read by the independent checker.
  void expect_sound_table_files(const std::string& folder) {
#ifdef BRENVIK_HAVE_BQTCHECK
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".BQT") continue;
      const std::string path = entry.path().string();
      for (const bqtcheck::Problem& problem : bqtcheck::check_table_file(path))
        ADD_FAILURE() << bqtcheck::format_problem(path, problem);
    }
#else
    (void)folder;
#endif
  }

  brenvik::testing::TempDir work;
  brenvik::testing::TempDir data;
  brenvik::testing::TempDir shipped;
  MessageLog messages;
  std::vector<int> halted;
};

}  // namespace brenvik::dictionary::testing
