/*
 * Turns a list of column specs into a runtime control block and gives the tests helpers to write
 * input files, call the driver and read back its errors. CsvFile derives the field description and
 * record length from the columns, and points the block at buffers it owns. Tests pass fcb() to the
 * runtime's file statements, or to call() for a bare opcode, then compare record(). Errors are
 * kept in the current thread's context, not in the block, so a test checks them before its next
 * statement.
 */
#pragma once
// A FILE on the comma-delimited driver as the program declares one: a record
// of STRING columns (the Wickgate import's by default), in a fresh folder,
// entered through BASIC.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/error_codes.h"
#include "runtime/field_description.h"
#include "runtime/file_control_block.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"
#include "support/temp_dir.h"

extern "C" std::int32_t BASIC(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                              const brenvik::runtime::ArgumentSlot* args);

namespace brenvik::csv::testing {

// The low hex digit is the access, 0 for reading and 2 for reading and writing; the high one is
// the sharing, 4 for deny none and 2 for deny write.
inline constexpr std::int32_t kReadOnlyDenyNone = 0x40;
inline constexpr std::int32_t kReadWriteDenyNone = 0x42;
inline constexpr std::int32_t kReadOnlyDenyWrite = 0x20;

struct ColumnSpec {
  runtime::TypeCode type = runtime::TypeCode::String;
  // Storage bytes, including a CSTRING's zero or a PSTRING's length byte. Ignored for Long.
  std::uint32_t length = 0;
};

// SIN_1, SURNAME_1, GIVEN_1, ADDR_01, CITY, PROV, PCODE, box 17, box 20.
inline const std::vector<ColumnSpec> kWickgateColumns = {{runtime::TypeCode::String, 9},  {runtime::TypeCode::String, 30},
                                                         {runtime::TypeCode::String, 20}, {runtime::TypeCode::String, 30},
                                                         {runtime::TypeCode::String, 26}, {runtime::TypeCode::String, 6},
                                                         {runtime::TypeCode::String, 12}, {runtime::TypeCode::String, 20},
                                                         {runtime::TypeCode::String, 20}};

// Copying is deleted because the control block holds raw pointers into this object's path and
// record buffer.
class CsvFile {
 public:
  explicit CsvFile(std::string path, const std::vector<ColumnSpec>& columns = kWickgateColumns,
                   std::uint8_t attributes = 0)
      : path_(std::move(path)) {
    runtime::FieldDescriptionBuilder b;
    runtime::FieldSpec record;
    record.type = runtime::TypeCode::Group;
    record.label = "WKG:RECORD";
    b.begin_group(record);
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      runtime::FieldSpec field;
      field.type = columns[i].type;
      field.length = columns[i].length;
      field.label = "WKG:COLUMN" + std::to_string(i + 1);
      b.add_field(field);
      length += columns[i].type == runtime::TypeCode::Long ? 4 : columns[i].length;
    }
    b.end_group();
    description_ = b.finish();
    // The filler differs from blank and zero, so a byte the driver fails to write shows up in a
    // comparison.
    record_.assign(length, 0xAA);
    fcb_.driver_entry = &BASIC;
    fcb_.file_name = path_.c_str();
    fcb_.file_name_length = runtime::kZeroTerminated;
    fcb_.record = record_.data();
    fcb_.record_length = length;
    fcb_.field_description = description_;
    fcb_.attributes = attributes;
  }
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;
  // Runs before the members are destroyed, so the block's buffers still exist, and also when a
  // failed ASSERT leaves a test early.
  ~CsvFile() { runtime::file_destroy(fcb_); }

  runtime::FileControlBlock& fcb() { return fcb_; }
  std::string record() const { return std::string(record_.begin(), record_.end()); }

 private:
  std::string path_;
  std::vector<std::uint8_t> description_;
  std::vector<std::uint8_t> record_;
  runtime::FileControlBlock fcb_;
};

inline const runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }
inline int error_code() { return errors().error_code(); }

// Binary mode keeps line ends and zero bytes as given. A failed ASSERT leaves only this helper,
// not the calling test.
inline void write_text(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

// `text` blank-padded to `width`: what a STRING column holds.
inline std::string padded(const std::string& text, std::size_t width) {
  // The text must not be longer than the width, as the subtraction is unsigned.
  return text + std::string(width - text.size(), ' ');
}

// Missing argument slots are filled with 0, so the driver always gets four.
inline std::int32_t call(runtime::FileControlBlock& file, std::int32_t opcode,
                         std::initializer_list<runtime::ArgumentSlot> slots = {}) {
  std::vector<runtime::ArgumentSlot> args(slots);
  args.resize(4, 0);
  return file.driver_entry(opcode, &file, args.data());
}

class CsvDriverTest : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const { return dir_.file(name); }
  brenvik::testing::TempDir dir_;
};

}  // namespace brenvik::csv::testing
