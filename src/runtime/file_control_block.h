#pragma once
// What the program hands a file driver: the per-file, per-thread control block,
// the key and memo descriptors it points at, and the name encoding they share.
// These blocks carry pointers, so they are native structs with the fields in
// the interface's order rather than byte images; the field description they
// point at is the byte-exact stream of field_description.h.

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace brenvik::runtime {

struct FileControlBlock;

// Driver entry: operation code, the file's control block, the argument slots.
// The interface's slots are 4 bytes wide because they carried 32-bit pointers;
// here a slot is std::intptr_t so that a key descriptor or record pointer fits.
// Numeric arguments sit in a slot as their value (16-bit and byte arguments in
// the low bits, as before).
using ArgumentSlot = std::intptr_t;
using DriverEntry = std::int32_t (*)(std::int32_t opcode, FileControlBlock* file, const ArgumentSlot* args);

// The value the block-size field always holds. It marks the block's version;
// it is not sizeof(FileControlBlock), which differs on a 64-bit host.
inline constexpr std::uint32_t kFileControlBlockSize = 0x4C;

// File attributes.
inline constexpr std::uint8_t kFileEncrypt = 0x02;
inline constexpr std::uint8_t kFileCreate = 0x04;   // the driver may create the file when it is missing
inline constexpr std::uint8_t kFileReclaim = 0x08;  // reuse freed space
inline constexpr std::uint8_t kFileThread = 0x10;   // one instance per thread
inline constexpr std::uint8_t kFileOem = 0x20;      // text is stored in the OEM code page
inline constexpr std::uint8_t kFileReserved40 = 0x40;

// File flags.
inline constexpr std::uint8_t kFileNoTrace = 0x02;  // no trace line for operations on this file

// Key flags.
inline constexpr std::uint32_t kKeyDup = 0x01;     // duplicates allowed
inline constexpr std::uint32_t kKeyOpt = 0x02;     // records whose key fields are all blank or zero are left out
inline constexpr std::uint32_t kKeyNoCase = 0x04;  // text compares without regard to letter case
inline constexpr std::uint32_t kKeyReserved08 = 0x08;
inline constexpr std::uint32_t kKeyPrimary = 0x10;
inline constexpr std::uint32_t kKeyIndex = 0x4000;  // built on request, not kept up on every write

// Memo flags.
inline constexpr std::uint8_t kMemoBinary = 0x02;
inline constexpr std::uint8_t kMemoBlob = 0x04;

// Name lengths with a meaning of their own (see make_cstring).
inline constexpr std::int32_t kZeroTerminated = -1;
inline constexpr std::int32_t kLengthPrefixed = -2;

struct KeyDescriptor {
  const char* external_name = nullptr;  // empty in every file of the program
  std::int32_t external_name_length = 0;
  const char* label = nullptr;  // prefix included: "EMP2:KEYNAME"
  std::int32_t label_length = 0;
  void* driver_key_block = nullptr;  // set by the driver
  std::uint32_t flags = 0;
  std::uint8_t component_count = 0;
  // Field numbers counting the description's entries from 1 (groups counted);
  // -n means field n descending.
  const std::int32_t* components = nullptr;
  FileControlBlock* owner = nullptr;
  std::uint8_t reserved[3] = {0, 0, 0};
};

struct MemoDescriptor {
  const char* external_name = nullptr;
  std::int32_t external_name_length = 0;
  const char* label = nullptr;
  std::int32_t label_length = 0;
  char* value = nullptr;              // allocated by the driver: size bytes, blank-filled
  void* driver_memo_block = nullptr;  // set by the driver
  std::uint8_t number = 0;            // counted from 1, set by the driver
  std::uint8_t flags = 0;             // kMemoBinary, kMemoBlob
  std::uint32_t size = 0;             // MEMO bytes; 0 for a BLOB
};

struct FileControlBlock {
  std::uint32_t block_size = kFileControlBlockSize;
  DriverEntry driver_entry = nullptr;
  void (*first_call_hook)() = nullptr;  // run by the runtime before the first call; unused by the program
  void* driver_block = nullptr;         // the driver's own block, attached on first use
  const char* file_name = nullptr;
  std::int32_t file_name_length = 0;
  const char* driver_string = nullptr;  // driver options
  std::int32_t driver_string_length = 0;
  const char* owner = nullptr;  // password
  std::int32_t owner_length = 0;
  std::uint8_t* record = nullptr;
  std::uint32_t record_length = 0;
  // The compiled field description. A span rather than a bare pointer so that
  // a reader never has to trust the stream's own lengths to find its end.
  std::span<const std::uint8_t> field_description;
  KeyDescriptor* const* keys = nullptr;
  MemoDescriptor* const* memos = nullptr;
  std::uint8_t key_count = 0;
  std::uint8_t memo_count = 0;
  std::uint8_t attributes = 0;
  std::uint8_t flags = 0;
  void* transaction_registration = nullptr;  // the runtime's, made when the driver registers the file
  std::uint32_t runtime_word = 0;            // 0 in every file of the program
  void* dictionary_file = nullptr;           // description for the development tools; 0 otherwise
};

// Turns a (pointer, length) name into a copy: length -1 reads up to a zero
// byte, -2 takes the length from the first byte (the text follows it), a
// positive length is a blank-padded text whose trailing blanks are removed.
// A fixed or counted text also ends at a zero byte inside it, as its
// zero-terminated copy would. A null pointer, length 0 or another negative
// length gives no copy; an all-blank fixed text gives an empty one.
inline std::optional<std::string> make_cstring(const char* p, std::int32_t length) {
  if (p == nullptr || length == 0) return std::nullopt;
  if (length == kZeroTerminated) return std::string(p);
  std::size_t n = 0;
  const char* text = p;
  if (length == kLengthPrefixed) {
    n = static_cast<unsigned char>(p[0]);
    text = p + 1;
  } else if (length > 0) {
    n = static_cast<std::size_t>(length);
  } else {
    return std::nullopt;
  }
  const void* zero = std::memchr(text, 0, n);
  if (zero != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(zero) - text);
  if (length > 0)
    while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text, n);
}

}  // namespace brenvik::runtime
