#pragma once
// The hook through which a table file with an owner password is enciphered.
// The file is enciphered in 64-byte units; a unit's transform may depend on
// where in the file it lies, so each call names the unit's file offset.

#include <cstddef>
#include <cstdint>
#include <span>

namespace brenvik::table {

inline constexpr std::size_t kCipherUnit = 64;

class UnitCipher {
 public:
  virtual ~UnitCipher() = default;
  // Both work in place on one unit that starts at `offset` (a multiple of 64).
  virtual void encipher(std::uint64_t offset, std::span<std::byte, kCipherUnit> unit) = 0;
  virtual void decipher(std::uint64_t offset, std::span<std::byte, kCipherUnit> unit) = 0;
};

}  // namespace brenvik::table
