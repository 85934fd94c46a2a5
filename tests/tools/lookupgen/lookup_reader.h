/*
 * The constructor opens one table and keeps the error code the open left; the lookups then go
 * through one of three keys and copy the record they land on into a Row. Search values are written
 * into the same record buffer that results are decoded from, so each lookup overwrites the record
 * before it. Failure shows only in the thread's error state, which is read straight after each
 * runtime call.
 */
#pragma once
// Reads a Lookup table back through the table driver, as the program would:
// an instance of the Lookup record type on BRISQUET, opened read-only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dictionary/file_instance.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

extern "C" std::int32_t BRISQUET(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                                 const brenvik::runtime::ArgumentSlot* args);

namespace brenvik::lookupgen::testing {

struct Row {
  std::int32_t number = 0;
  std::int32_t topic = 0;
  std::string code;  // trailing blanks dropped
  std::string desc;  // Windows-1252, trailing blanks dropped
  // Number, topic, code and description take 4 + 4 + 4 + 35 = 47 bytes, so this also shows the
  // padding that the trimmed fields lose.
  std::string image;  // the 47 bytes as stored
};

inline int error_code() { return runtime::current_thread_context().errors().error_code(); }

class LookupReader {
 public:
  // The values index the instance's keys(), so they must follow the order of the keys in the
  // record type.
  enum Key { kByNumber = 0, kByCode = 1, kByDesc = 2 };

  explicit LookupReader(const std::string& path)
      : instance_(dictionary::make_file_instance(dictionary::RecordType::Lookup)) {
    // Keeps an error left by earlier work on this thread from being taken for a failed open.
    runtime::current_thread_context().errors().clear_error();
    fcb().driver_entry = &BRISQUET;
    instance_->set_file_name(path);
    runtime::file_open(fcb(), 0x40);  // read-only, deny none
    open_error_ = error_code();
  }
  ~LookupReader() {
    runtime::file_close(fcb());
    runtime::file_destroy(fcb());
  }
  LookupReader(const LookupReader&) = delete;
  LookupReader& operator=(const LookupReader&) = delete;

  int open_error() const { return open_error_; }

  // Every record in the order of `key`.
  std::vector<Row> all(Key key) {
    std::vector<Row> rows;
    // Starts the walk in key order; any non-zero code ends the loop below, the end of the file
    // included.
    runtime::file_set_key(fcb(), instance_->keys()[key]);
    for (;;) {
      runtime::file_next(fcb());
      if (error_code() != 0) break;
      rows.push_back(current());
    }
    return rows;
  }

  std::optional<Row> by_number(std::int32_t number) {
    instance_->clear_record();
    put_long(0, number);
    return get(kByNumber);
  }
  std::optional<Row> by_code(std::int32_t topic, const std::string& code) {
    instance_->clear_record();
    put_long(4, topic);
    // A code longer than 4 bytes is cut so that it cannot run into the description at offset 12.
    std::memcpy(instance_->record().data() + 8, code.data(), std::min<std::size_t>(4, code.size()));
    return get(kByCode);
  }

 private:
  runtime::FileControlBlock& fcb() { return instance_->control_block(); }
  void put_long(std::size_t offset, std::int32_t v) { std::memcpy(instance_->record().data() + offset, &v, 4); }
  std::optional<Row> get(Key key) {
    // The search values come from the record buffer, so the caller must fill the key's fields
    // first.
    runtime::file_get_key(fcb(), instance_->keys()[key]);
    if (error_code() != 0) return std::nullopt;
    return current();
  }
  static std::string trimmed(const std::uint8_t* p, std::size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  Row current() const {
    const std::uint8_t* r = instance_->record().data();
    Row row;
    // Copying avoids reading an integer through a pointer that may not be aligned for it.
    std::memcpy(&row.number, r, 4);
    std::memcpy(&row.topic, r + 4, 4);
    row.code = trimmed(r + 8, 4);
    row.desc = trimmed(r + 12, 35);
    row.image.assign(reinterpret_cast<const char*>(r), 47);
    return row;
  }

  std::unique_ptr<dictionary::FileInstance> instance_;
  int open_error_ = 0;
};

}  // namespace brenvik::lookupgen::testing
