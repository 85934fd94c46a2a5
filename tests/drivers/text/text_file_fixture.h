#pragma once
// A FILE on the text driver as the program declares one: a record of one
// STRING (the line), in a fresh folder, entered through ASCII.

#include <cstdint>
#include <cstdio>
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

extern "C" std::int32_t ASCII(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                              const brenvik::runtime::ArgumentSlot* args);

namespace brenvik::text::testing {

// Open modes: access in the low bits, sharing above.
inline constexpr std::int32_t kReadOnlyDenyNone = 0x40;
inline constexpr std::int32_t kReadWriteDenyNone = 0x42;
inline constexpr std::int32_t kReadWriteDenyWrite = 0x22;

// What else the record declares after its STRING: nothing, a LONG of its
// own, or a LONG over the STRING's first bytes.
enum class Extra { kNone, kLong, kLongOver };

class TextFile {
 public:
  TextFile(std::string path, std::uint32_t length, std::string driver_string = {}, Extra extra = Extra::kNone,
           std::uint8_t attributes = runtime::kFileCreate)
      : path_(std::move(path)), driver_string_(std::move(driver_string)) {
    runtime::FieldDescriptionBuilder b;
    runtime::FieldSpec record;
    record.type = runtime::TypeCode::Group;
    record.label = "TXT:RECORD";
    b.begin_group(record);
    runtime::FieldSpec line;
    line.type = runtime::TypeCode::String;
    line.length = length;
    line.label = "TXT:LINE";
    b.add_field(line);
    std::uint32_t record_length = length;
    if (extra != Extra::kNone) {
      runtime::FieldSpec number;
      number.type = runtime::TypeCode::Long;
      number.label = "TXT:NUMBER";
      if (extra == Extra::kLongOver) number.offset_adjustment = -static_cast<std::int32_t>(length);
      else record_length += 4;
      b.add_field(number);
    }
    b.end_group();
    description_ = b.finish();
    record_.assign(record_length, 'x');
    fcb_.driver_entry = &ASCII;
    fcb_.file_name = path_.c_str();
    fcb_.file_name_length = runtime::kZeroTerminated;
    if (!driver_string_.empty()) {
      fcb_.driver_string = driver_string_.c_str();
      fcb_.driver_string_length = runtime::kZeroTerminated;
    }
    fcb_.record = record_.data();
    fcb_.record_length = record_length;
    fcb_.field_description = description_;
    fcb_.attributes = attributes;
  }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // The last statement on a block releases what the driver holds for it.
  ~TextFile() { runtime::file_destroy(fcb_); }

  runtime::FileControlBlock& fcb() { return fcb_; }
  const std::string& path() const { return path_; }

  // The record as text (its whole length, padding included).
  std::string line() const { return std::string(record_.begin(), record_.end()); }
  // The record set to `text`, blank-padded as a program's assignment does.
  void assign(const std::string& text) {
    std::memset(record_.data(), ' ', record_.size());
    std::memcpy(record_.data(), text.data(), std::min(text.size(), record_.size()));
  }

 private:
  std::string path_;
  std::string driver_string_;
  std::vector<std::uint8_t> description_;
  std::vector<std::uint8_t> record_;
  runtime::FileControlBlock fcb_;
};

using brenvik::testing::error_code;

inline std::string read_text(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<char>(c));
  std::fclose(f);
  return out;
}

inline void write_text(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!text.empty()) {
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
  }
  std::fclose(f);
}

// `text` blank-padded to `length`.
inline std::string padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

// A statement the runtime has no named function for, through the entry.
inline std::int32_t call(runtime::FileControlBlock& file, std::int32_t opcode,
                         std::initializer_list<runtime::ArgumentSlot> slots = {}) {
  std::vector<runtime::ArgumentSlot> args(slots);
  args.resize(4, 0);
  return file.driver_entry(opcode, &file, args.data());
}

class TextDriverTest : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const { return dir_.file(name); }
  brenvik::testing::TempDir dir_;
};

}  // namespace brenvik::text::testing
