#pragma once
// The description of a file's declaration that a development tool reads
// after SEND "IMPORTFILE" (the runtime's dictionary objects: the tool puts a
// FileDescription in the file control block's dictionary_file while it
// imports). describe_file fills it from a control block whose fields, memos
// and keys were built from a stored declaration.

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/base/driver_control_block.h"
#include "runtime/field_description.h"

namespace brenvik::drivers {

struct FieldDescription {
  std::string label;
  std::string name;                 // the name used (external name or label)
  runtime::TypeCode type = runtime::TypeCode::End;
  std::uint32_t size = 0;           // of one element; DECIMAL: digits; GROUP: bytes
  std::uint8_t places = 0;          // DECIMAL
  std::uint32_t dimension = 0;      // elements when more than one, else 0
  std::string picture;              // STRING, CSTRING, PSTRING
  std::uint32_t over = 0;           // the OVER partner's number (from 1), 0 when none
  std::uint32_t members = 0;        // GROUP: the fields it holds, nested groups included

  friend bool operator==(const FieldDescription&, const FieldDescription&) = default;
};

struct MemoDescription {
  std::string label;
  std::string name;
  bool blob = false;
  bool binary = false;
  std::uint32_t size = 0;  // 0 for a BLOB

  friend bool operator==(const MemoDescription&, const MemoDescription&) = default;
};

struct KeyDescription {
  std::string label;
  std::string name;
  std::uint8_t state = 0;                // the key's attribute byte
  std::vector<std::uint32_t> components;  // field numbers counted from 1
  std::vector<bool> ascending;           // per component

  friend bool operator==(const KeyDescription&, const KeyDescription&) = default;
};

struct FileDescription {
  std::string file_name;  // the file described, as the driver resolved its name
  std::vector<FieldDescription> fields;
  std::vector<MemoDescription> memos;
  std::vector<KeyDescription> keys;
};

// The largest record a description may hold.
inline constexpr std::uint32_t kDescribedRecordLimit = 0x400000;

// Describes the block's declaration into `out` (replacing what it held).
// Answers 0, or 47 when the fields that are not OVER take more than
// kDescribedRecordLimit bytes (the description then holds the fields up to
// the one that crossed it).
int describe_file(const DrvFCB& block, FileDescription& out);

}  // namespace brenvik::drivers
