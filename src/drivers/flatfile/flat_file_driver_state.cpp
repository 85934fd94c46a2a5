/*
 * Finds a record's text fields for two jobs: converting them in place between code pages and
 * making the blank record. Both use the same walk, so they agree on which fields count.
 */
#include "drivers/flatfile/flat_file_driver_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/codepage.h"

namespace brenvik::flatfile {
namespace {

using runtime::TypeCode;

bool is_text(TypeCode type) {
  return type == TypeCode::String || type == TypeCode::CString || type == TypeCode::PString;
}

// Calls `each` with the bytes of every text field that lies inside the
// record and over no other field.
template <class Each>
void for_each_text(const drivers::DrvFCB& block, Each each) {
  for (const drivers::DrvFLD& field : block.fields) {
    // A field lying over another shares its bytes, and converting those twice would garble them.
    if (field.over != 0 || !is_text(field.type)) continue;
    // Summed in 64 bits, so a huge offset cannot wrap round to a small end and pass.
    if (std::uint64_t{field.offset} + field.total_size > block.record_length) continue;
    each(field);
  }
}

void convert(const drivers::DrvFCB& block, std::uint8_t* record, void (*fn)(std::span<char>)) {
  if (record == nullptr) return;
  for_each_text(block, [&](const drivers::DrvFLD& field) {
    char* start = reinterpret_cast<char*>(record + field.offset);
    if (field.type != TypeCode::PString) {
      fn(std::span<char>(start, field.total_size));
      return;
    }
    // A PSTRING's first byte of each element is its length, not a character.
    const std::uint32_t length = std::max<std::uint32_t>(field.element_length, 1);
    // With elements of 5 bytes in a field of 10, bytes 1 to 4 and 6 to 9 are converted; the
    // minimum length of 1 keeps the loop moving when element_length is 0.
    for (std::uint32_t e = 0; e + length <= field.total_size; e += length)
      fn(std::span<char>(start + e + 1, length - 1));
  });
}

}  // namespace

void FreeMemory::operator()(std::byte* memory) const noexcept { std::free(memory); }

void FlatFileDriverState::bind_record(const drivers::DrvFCB& block) {
  // record_bound compares both sizes, so if the second allocation fails the block still counts as
  // unbound and the entry's next call tries again.
  oem_copy.assign(block.record_length, 0);
  blank_record.assign(block.record_length, 0);
  for_each_text(block, [&](const drivers::DrvFLD& field) {
    // CSTRING and PSTRING stay zero, which already reads as empty: a terminator or a length of 0
    // comes first.
    if (field.type == TypeCode::String)
      std::memset(blank_record.data() + field.offset, ' ', field.total_size);
  });
}

FlatFileDriverState::~FlatFileDriverState() { flat_file.reset(); }

void record_oem_to_ansi(const drivers::DrvFCB& block, std::uint8_t* record) {
  convert(block, record, [](std::span<char> bytes) { platform::oem_to_ansi_in_place(bytes); });
}

void record_ansi_to_oem(const drivers::DrvFCB& block, std::uint8_t* record) {
  convert(block, record, [](std::span<char> bytes) { platform::ansi_to_oem_in_place(bytes); });
}

}  // namespace brenvik::flatfile
