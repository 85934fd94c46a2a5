#pragma once
// The per-file state that the text and binary drivers keep after the base
// part of their control block: the open flat file, its buffer memory, the
// record pointers and the record-sized work areas. It lives in the control
// block's extension, so detaching the block releases it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drivers/base/driver_control_block.h"
#include "drivers/flatfile/flat_file_buffer.h"

namespace brenvik::flatfile {

// Buffer memory comes from calloc: zeroed pages are only touched when used,
// so a large FILEBUFFERS costs address space, not memory, until it fills.
struct FreeMemory {
  void operator()(std::byte* memory) const noexcept;
};
using BufferMemory = std::unique_ptr<std::byte[], FreeMemory>;

// driver_flags bits.
namespace driver_flag {
inline constexpr std::uint8_t kCurrentRecord = 0x01;
inline constexpr std::uint8_t kSharedWrite = 0x02;
inline constexpr std::uint8_t kReadOnly = 0x04;
inline constexpr std::uint8_t kQuickScan = 0x08;
}  // namespace driver_flag

class FlatFileDriverState : public drivers::BlockExtension {
 public:
  FlatFileDriverState() = default;
  // The flat file goes first, without writing its window, then its memory.
  ~FlatFileDriverState() override;

  // Makes the record-sized areas for the bound `block`: the OEM copy
  // zeroed, the blank record cleared as CLEAR clears a record (blanks in
  // STRINGs, zeros elsewhere). Done once the block's fields are bound.
  void bind_record(const drivers::DrvFCB& block);
  bool record_bound(const drivers::DrvFCB& block) const noexcept {
    return blank_record.size() == block.record_length && oem_copy.size() == block.record_length;
  }

  bool has(std::uint8_t flag) const noexcept { return (driver_flags & flag) != 0; }
  void set(std::uint8_t flag, bool on) noexcept {
    driver_flags = static_cast<std::uint8_t>(on ? (driver_flags | flag) : (driver_flags & ~flag));
  }

  std::uint8_t driver_flags = 0;
  std::uint8_t lock_count = 0;
  // Declared before the buffer, so the buffer never outlives its memory.
  BufferMemory buffer_memory;
  std::unique_ptr<FlatFileBuffer> flat_file;  // open file; none while closed
  std::uint32_t current_offset = 0;           // 0-based offset of the current record
  std::uint32_t record_bytes = 0;             // bytes of the file taken by the current record
  std::uint32_t file_length = 0;              // as last known
  std::uint32_t next_pointer = 0;             // 1-based position NEXT reads
  std::uint32_t buffer_size = 0;
  std::string opened_name;  // full path of the open file
  std::vector<std::uint8_t> oem_copy;
  std::vector<std::uint8_t> blank_record;
};

// Text fields of the record (STRING, CSTRING, PSTRING, not lying over
// others) converted in place between the OEM and the ANSI code page.
void record_oem_to_ansi(const drivers::DrvFCB& block, std::uint8_t* record);
void record_ansi_to_oem(const drivers::DrvFCB& block, std::uint8_t* record);

}  // namespace brenvik::flatfile
