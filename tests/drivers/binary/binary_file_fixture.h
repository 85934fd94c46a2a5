#pragma once
// A FILE on the binary driver as the program declares one: a record of a
// STRING followed by LONGs, in a fresh folder, entered through DOS.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/error_codes.h"
#include "runtime/field_description.h"
#include "runtime/file_control_block.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"
#include "support/temp_dir.h"
#include "support/thread_errors.h"

extern "C" std::int32_t DOS(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                            const brenvik::runtime::ArgumentSlot* args);

namespace brenvik::binary::testing {

using Bytes = std::vector<std::uint8_t>;

// Open modes: access in the low bits, sharing above.
inline constexpr std::int32_t kReadOnlyDenyNone = 0x40;
inline constexpr std::int32_t kReadWriteDenyNone = 0x42;
inline constexpr std::int32_t kReadWriteDenyWrite = 0x22;
inline constexpr std::int32_t kReadWriteDenyAll = 0x12;
inline constexpr std::int32_t kWriteOnlyDenyNone = 0x41;

struct Layout {
  std::uint32_t text_bytes = 0;  // leading STRING
  std::uint32_t longs = 0;       // LONGs after it
  std::uint32_t record_length() const { return text_bytes + 4 * longs; }
};

class BinaryFile {
 public:
  BinaryFile(std::string path, Layout layout, std::uint8_t attributes = runtime::kFileCreate,
             std::string driver_string = {})
      : path_(std::move(path)), driver_string_(std::move(driver_string)) {
    runtime::FieldDescriptionBuilder b;
    runtime::FieldSpec record;
    record.type = runtime::TypeCode::Group;
    record.label = "BIN:RECORD";
    b.begin_group(record);
    if (layout.text_bytes > 0) {
      runtime::FieldSpec text;
      text.type = runtime::TypeCode::String;
      text.length = layout.text_bytes;
      text.label = "BIN:TEXT";
      b.add_field(text);
    }
    if (layout.longs > 0) {
      runtime::FieldSpec numbers;
      numbers.type = runtime::TypeCode::Long;
      numbers.label = "BIN:NUMBERS";
      numbers.dimensions = {layout.longs};
      b.add_field(numbers);
    }
    b.end_group();
    description_ = b.finish();
    record_.assign(layout.record_length(), 0xAA);
    fcb_.driver_entry = &DOS;
    fcb_.file_name = path_.c_str();
    fcb_.file_name_length = runtime::kZeroTerminated;
    if (!driver_string_.empty()) {
      fcb_.driver_string = driver_string_.c_str();
      fcb_.driver_string_length = runtime::kZeroTerminated;
    }
    fcb_.record = record_.data();
    fcb_.record_length = layout.record_length();
    fcb_.field_description = description_;
    fcb_.attributes = attributes;
  }
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  // The last statement on a block releases what the driver holds for it.
  ~BinaryFile() { runtime::file_destroy(fcb_); }

  runtime::FileControlBlock& fcb() { return fcb_; }
  Bytes& record() { return record_; }
  const std::string& path() const { return path_; }

  // The record filled with one byte value, as a program would fill its fields.
  void fill(std::uint8_t value) { std::memset(record_.data(), value, record_.size()); }

 private:
  std::string path_;
  std::string driver_string_;
  std::vector<std::uint8_t> description_;
  Bytes record_;
  runtime::FileControlBlock fcb_;
};

using brenvik::testing::error_code;

inline Bytes read_bytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  Bytes out;
  if (f == nullptr) return out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  return out;
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

// Distinct bytes per offset, so a record read from the wrong place shows.
inline Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 % 251 + 1);
  return bytes;
}

inline Bytes slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// A statement the runtime has no named function for, through the entry.
inline std::int32_t call(runtime::FileControlBlock& file, std::int32_t opcode,
                         std::initializer_list<runtime::ArgumentSlot> slots = {}) {
  std::vector<runtime::ArgumentSlot> args(slots);
  args.resize(4, 0);
  return file.driver_entry(opcode, &file, args.data());
}

class BinaryDriverTest : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const { return dir_.file(name); }
  brenvik::testing::TempDir dir_;
};

}  // namespace brenvik::binary::testing
