#pragma once
// One thread's instance of a data file: the control block a driver works on,
// the record buffer, the key and memo descriptors with their component arrays
// and label texts. The field description is not copied: the instance points
// at the stream its record type shares with every thread.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/record_types.h"
#include "runtime/file_control_block.h"

namespace brenvik::dictionary {

class FileInstance {
 public:
  // For a record type of the program: its shared compiled description.
  explicit FileInstance(const RecordTypeDecl& decl);
  // For any declaration (tools, tests): `description` must outlive the instance.
  FileInstance(const RecordTypeDecl& decl, std::span<const std::uint8_t> description);

  // The control block and descriptors point into the instance.
  FileInstance(const FileInstance&) = delete;
  FileInstance& operator=(const FileInstance&) = delete;

  const RecordTypeDecl& declaration() const { return *decl_; }
  runtime::FileControlBlock& control_block() { return fcb_; }
  const runtime::FileControlBlock& control_block() const { return fcb_; }
  std::span<std::uint8_t> record() { return record_; }
  std::span<const std::uint8_t> record() const { return record_; }
  std::span<runtime::KeyDescriptor> keys() { return keys_; }
  std::span<const runtime::KeyDescriptor> keys() const { return keys_; }
  std::span<runtime::MemoDescriptor> memos() { return memos_; }

  // Text fields to blanks, everything else to zero (how a new instance starts).
  void clear_record();

  // The name the file is opened under. A fixed name is set at construction;
  // a file named by a global gets the global's value here when it is opened,
  // so that two opens may name two different files. Trailing blanks are
  // dropped. Until then the control block has no name.
  void set_file_name(std::string_view name);
  const std::string& file_name() const { return file_name_; }
  bool has_file_name() const { return fcb_.file_name != nullptr; }

 private:
  const RecordTypeDecl* decl_;
  runtime::FileControlBlock fcb_;
  std::vector<std::uint8_t> record_;
  std::string file_name_;
  std::vector<std::string> key_labels_;
  std::vector<std::vector<std::int32_t>> components_;
  std::vector<runtime::KeyDescriptor> keys_;
  std::vector<runtime::KeyDescriptor*> key_pointers_;
  std::vector<std::string> memo_labels_;
  std::vector<runtime::MemoDescriptor> memos_;
  std::vector<runtime::MemoDescriptor*> memo_pointers_;
};

// A fresh instance of a record type, for the calling thread to own.
std::unique_ptr<FileInstance> make_file_instance(RecordType type);

}  // namespace brenvik::dictionary
