#pragma once
// Files on BRISQUET as the program declares them: the Employee record type
// (335 bytes, four keys) or drvsh's small record, in a fresh folder, each
// entered through the program's file statements.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dictionary/file_instance.h"
#include "dictionary/record_types.h"
#include "runtime/error_codes.h"
#include "runtime/file_control_block.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"
#include "support/temp_dir.h"
#include "support/thread_errors.h"

#ifdef BRENVIK_HAVE_BQTCHECK
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "bqtcheck/check_table_file.h"
#endif

extern "C" std::int32_t BRISQUET(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                                 const brenvik::runtime::ArgumentSlot* args);

namespace brenvik::table_driver::testing {

inline constexpr std::int32_t kReadOnlyDenyNone = 0x40;
inline constexpr std::int32_t kReadWriteDenyNone = 0x42;
inline constexpr std::int32_t kReadWriteDenyAll = 0x12;
inline constexpr std::int32_t kWriteOnlyDenyWrite = 0x21;

using brenvik::testing::clear_error;
using brenvik::testing::error_code;

// An instance of a record type on BRISQUET, named `path`; destroyed (the
// last statement on its block) when the test ends.
class DriverFile {
 public:
  DriverFile(std::unique_ptr<dictionary::FileInstance> instance, const std::string& path)
      : instance_(std::move(instance)) {
    instance_->control_block().driver_entry = &BRISQUET;
    instance_->set_file_name(path);
  }
  ~DriverFile() { runtime::file_destroy(fcb()); }
  DriverFile(const DriverFile&) = delete;
  DriverFile& operator=(const DriverFile&) = delete;

  runtime::FileControlBlock& fcb() { return instance_->control_block(); }
  dictionary::FileInstance& instance() { return *instance_; }
  runtime::KeyDescriptor& key(std::size_t n) { return instance_->keys()[n]; }

 private:
  std::unique_ptr<dictionary::FileInstance> instance_;
};

// A statement the runtime has no named function for, through the entry.
inline std::int32_t call(runtime::FileControlBlock& file, std::int32_t opcode,
                         std::initializer_list<runtime::ArgumentSlot> slots = {}) {
  std::vector<runtime::ArgumentSlot> args(slots);
  args.resize(4, 0);
  return file.driver_entry(opcode, &file, args.data());
}

class TableDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_error(); }

  // The independent checker over every table file the test left (once the
  // test has let go of its files), but those it damaged on purpose.
  void expect_sound_table_files() {
#ifdef BRENVIK_HAVE_BQTCHECK
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string path = entry.path().string();
      if (entry.path().extension() != ".BQT" || damaged_on_purpose_.count(path) != 0) continue;
      SCOPED_TRACE(path);
      bqtcheck::CheckOptions options;
      if (const auto owner = owners_.find(path); owner != owners_.end()) {
        options.owner = owner->second.first;
        options.cipher = owner->second.second;
      }
      for (const bqtcheck::Problem& problem : bqtcheck::check_table_file(path, options))
        ADD_FAILURE() << bqtcheck::format_problem(path, problem);
    }
#endif
  }
  // The file is enciphered: the checker deciphers it with this owner.
  void enciphered_with(const std::string& path, const std::string& owner, bool derived = false) {
#ifdef BRENVIK_HAVE_BQTCHECK
    owners_[path] = {owner, derived ? bqtcheck::CipherKind::rc4_md5 : bqtcheck::CipherKind::builtin};
#else
    (void)path, (void)owner, (void)derived;
#endif
  }
  void damaged_on_purpose(const std::string& path) {
#ifdef BRENVIK_HAVE_BQTCHECK
    damaged_on_purpose_.insert(path);
#else
    (void)path;
#endif
  }
#ifdef BRENVIK_HAVE_BQTCHECK
  std::set<std::string> damaged_on_purpose_;
  std::map<std::string, std::pair<std::string, bqtcheck::CipherKind>> owners_;
#endif

  std::string file(const std::string& name) const { return dir_.file(name); }
  std::unique_ptr<DriverFile> employee(const std::string& name) {
    return std::make_unique<DriverFile>(dictionary::make_file_instance(dictionary::RecordType::Employee), file(name));
  }
  brenvik::testing::TempDir dir_;
};

}  // namespace brenvik::table_driver::testing
