#pragma once
// The table driver's own cipher: a 64-byte key made from the owner password,
// and a keyed swap of the bits of a unit's sixteen words. It hides a file's
// bytes from casual reading, not from an attacker; stored files depend on it,
// so it stays exactly as it is (FORMAT.md, "Enciphered files").

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "drivers/table/store/unit_cipher.h"

namespace brenvik::table {

using CipherWords = std::array<std::uint32_t, 16>;

// Where key byte i of the password sequence lands: a fixed permutation of
// the 64 byte positions.
extern const std::array<std::uint8_t, 64> kBuiltInKeyPlaces;

// The key before its two self-encipherings: byte P(i) is the (i+1)-th
// character of the password taken cyclically with its terminating zero,
// starting from its second character, plus i.
std::array<std::uint8_t, 64> builtin_key_sequence(std::string_view password);
// The finished key words.
CipherWords builtin_key(std::string_view password);

void builtin_encipher(CipherWords& data, const CipherWords& key) noexcept;
void builtin_decipher(CipherWords& data, const CipherWords& key) noexcept;

class BuiltInCipher final : public UnitCipher {
 public:
  explicit BuiltInCipher(std::string_view password) : key_(builtin_key(password)) {}
  ~BuiltInCipher() override;
  BuiltInCipher(const BuiltInCipher&) = delete;
  BuiltInCipher& operator=(const BuiltInCipher&) = delete;

  void encipher(std::uint64_t offset, std::span<std::byte, kCipherUnit> unit) override;
  void decipher(std::uint64_t offset, std::span<std::byte, kCipherUnit> unit) override;

 private:
  CipherWords key_;
};

}  // namespace brenvik::table
