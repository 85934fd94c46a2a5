/*
 * Builds a file control block from a list of entries, so driver tests can bind to a declaration
 * made on the spot. The entries are encoded into description bytes, which are read back to size a
 * zeroed record buffer, and the control block is then set up over both. Keys, memos and the file
 * name may follow in any order, as each of those calls refreshes the control block through the
 * same private step. The texts and buffers belong to the fixture, so it must outlive every use of
 * the control block.
 */
#pragma once
// A file control block made in the test, with a field description built
// from field specs and key and memo descriptors that point into the fixture.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "drivers/base/driver_control_block.h"
#include "runtime/field_description.h"
#include "runtime/file_control_block.h"

namespace brenvik::drivers::testing {

using runtime::FieldSpec;
using runtime::TypeCode;

// For types whose length the caller gives. A negative adjustment moves the field back over earlier
// storage: -12 after a SHORT array of 2 * 3 elements, 12 bytes, puts it on the array's first byte.
inline FieldSpec text(TypeCode type, std::uint32_t length, std::string label, std::int32_t adjustment = 0) {
  FieldSpec s;
  s.type = type;
  s.length = length;
  s.label = std::move(label);
  s.offset_adjustment = adjustment;
  return s;
}

// Leaves the length at its default, for types that imply their size. Dimensions {2, 3} declare 6
// elements.
inline FieldSpec fixed(TypeCode type, std::string label, std::int32_t adjustment = 0,
                       std::vector<std::uint32_t> dimensions = {}) {
  FieldSpec s;
  s.type = type;
  s.label = std::move(label);
  s.offset_adjustment = adjustment;
  s.dimensions = std::move(dimensions);
  return s;
}

// One entry of a description: a field, or the start or end of a group.
struct Entry {
  // Begin and End must pair up within a list, since they are passed to the builder in order. The
  // spec of an End entry is not read.
  enum Kind { Field, Begin, End } kind = Field;
  FieldSpec spec;
};
inline Entry field(FieldSpec s) { return {Entry::Field, std::move(s)}; }
inline Entry begin(std::string label, std::int32_t adjustment = 0) {
  FieldSpec s;
  s.type = TypeCode::Group;
  s.label = std::move(label);
  s.offset_adjustment = adjustment;
  return {Entry::Begin, s};
}
inline Entry end() { return {Entry::End, {}}; }

struct KeySpec {
  std::string label;
  // Field numbers from 1, with groups counted as fields; a minus sign makes the component
  // descending, so {3, -1} is field 3 ascending, then field 1 descending.
  std::vector<std::int32_t> components;
  std::uint32_t flags = 0;
};

struct MemoSpec {
  std::string label;
  std::uint32_t size = 0;
  std::uint8_t flags = 0;
};

class TestFile {
 public:
  // The record's own group is opened and closed around `entries`.
  explicit TestFile(const std::vector<Entry>& entries, std::uint8_t attributes = 0) {
    runtime::FieldDescriptionBuilder b;
    FieldSpec record;
    record.type = TypeCode::Group;
    record.label = "T:RECORD";
    b.begin_group(record);
    for (const Entry& e : entries) {
      if (e.kind == Entry::Field) b.add_field(e.spec);
      else if (e.kind == Entry::Begin) b.begin_group(e.spec);
      else b.end_group();
    }
    b.end_group();
    description_ = b.finish();
    runtime::FieldDescriptionReader reader(description_);
    // The length comes from the encoded bytes, so the buffer and the description agree.
    record_.assign(reader.record().total_size(), 0);
    fcb_.attributes = attributes;
    wire();
  }
  // The control block and key descriptors hold addresses inside this object, which a copy would
  // share with its source.
  TestFile(const TestFile&) = delete;
  TestFile& operator=(const TestFile&) = delete;

  // Takes the bytes unparsed and leaves the record buffer at the size the constructor gave it.
  void set_raw_description(std::vector<std::uint8_t> bytes) {
    description_ = std::move(bytes);
    wire();
  }

  void add_key(KeySpec spec) {
    key_specs_.push_back(std::move(spec));
    // The descriptor must point at the stored copy, because the parameter's own text ends with the
    // call.
    const KeySpec& k = key_specs_.back();
    runtime::KeyDescriptor d;
    d.label = k.label.empty() ? nullptr : k.label.c_str();
    d.label_length = k.label.empty() ? 0 : runtime::kZeroTerminated;
    d.flags = k.flags;
    d.component_count = static_cast<std::uint8_t>(k.components.size());
    d.components = k.components.empty() ? nullptr : k.components.data();
    d.owner = &fcb_;
    keys_.push_back(d);
    wire();
  }

  void add_memo(MemoSpec spec) {
    memo_specs_.push_back(std::move(spec));
    const MemoSpec& m = memo_specs_.back();
    runtime::MemoDescriptor d;
    d.label = m.label.empty() ? nullptr : m.label.c_str();
    d.label_length = m.label.empty() ? 0 : runtime::kZeroTerminated;
    d.size = m.size;
    d.flags = m.flags;
    memos_.push_back(d);
    wire();
  }

  // Empty: the file has no name at all.
  void set_file_name(std::string name) {
    name_ = std::move(name);
    wire();
  }

  void set_owner(const char* owner, std::int32_t length) {
    // The fixture keeps no copy of this text, so the caller keeps it alive.
    fcb_.owner = owner;
    fcb_.owner_length = length;
  }

  runtime::FileControlBlock& fcb() { return fcb_; }
  std::deque<runtime::KeyDescriptor>& keys() { return keys_; }
  std::deque<runtime::MemoDescriptor>& memos() { return memos_; }
  DrvFCB* block() { return attached_block(fcb_); }

 private:
  void wire() {
    fcb_.file_name = name_.empty() ? nullptr : name_.c_str();
    fcb_.file_name_length = name_.empty() ? 0 : runtime::kZeroTerminated;
    fcb_.record = record_.data();
    fcb_.record_length = static_cast<std::uint32_t>(record_.size());
    fcb_.field_description = description_;
    key_pointers_.clear();
    // The descriptors stay put when a deque grows at its end, but the pointer vector may
    // reallocate, so the table is rebuilt and its address taken afterwards.
    for (auto& k : keys_) key_pointers_.push_back(&k);
    memo_pointers_.clear();
    for (auto& m : memos_) memo_pointers_.push_back(&m);
    fcb_.keys = key_pointers_.empty() ? nullptr : key_pointers_.data();
    fcb_.key_count = static_cast<std::uint8_t>(key_pointers_.size());
    fcb_.memos = memo_pointers_.empty() ? nullptr : memo_pointers_.data();
    fcb_.memo_count = static_cast<std::uint8_t>(memo_pointers_.size());
  }

  std::string name_ = "TEST.BQT";
  std::vector<std::uint8_t> description_;
  std::vector<std::uint8_t> record_;
  std::deque<KeySpec> key_specs_;  // deques: descriptors point at their texts
  std::deque<runtime::KeyDescriptor> keys_;
  std::vector<runtime::KeyDescriptor*> key_pointers_;
  std::deque<MemoSpec> memo_specs_;
  std::deque<runtime::MemoDescriptor> memos_;
  std::vector<runtime::MemoDescriptor*> memo_pointers_;
  runtime::FileControlBlock fcb_;
};

}  // namespace brenvik::drivers::testing
