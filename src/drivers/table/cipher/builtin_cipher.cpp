#include "drivers/table/cipher/builtin_cipher.h"

#include <openssl/crypto.h>


namespace brenvik::table {

// P(i) = (37·i + 21) mod 64, written out: FORMAT.md gives the same table.
const std::array<std::uint8_t, 64> kBuiltInKeyPlaces = {
    21, 58, 31, 4,  41, 14, 51, 24, 61, 34, 7,  44, 17, 54, 27, 0,  37, 10, 47, 20, 57, 30,
    3,  40, 13, 50, 23, 60, 33, 6,  43, 16, 53, 26, 63, 36, 9,  46, 19, 56, 29, 2,  39, 12,
    49, 22, 59, 32, 5,  42, 15, 52, 25, 62, 35, 8,  45, 18, 55, 28, 1,  38, 11, 48,
};

namespace {

// Units are read as little-endian words whatever the machine.
CipherWords words_of(std::span<const std::byte, kCipherUnit> bytes) noexcept {
  CipherWords words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::byte* b = bytes.data() + 4 * i;
    words[i] = std::to_integer<std::uint32_t>(b[0]) | (std::to_integer<std::uint32_t>(b[1]) << 8) |
               (std::to_integer<std::uint32_t>(b[2]) << 16) | (std::to_integer<std::uint32_t>(b[3]) << 24);
  }
  return words;
}

void store_words(const CipherWords& words, std::span<std::byte, kCipherUnit> bytes) noexcept {
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::byte* b = bytes.data() + 4 * i;
    for (int n = 0; n < 4; ++n) b[n] = static_cast<std::byte>(words[i] >> (8 * n));
  }
}

}  // namespace

std::array<std::uint8_t, 64> builtin_key_sequence(std::string_view password) {
  std::array<std::uint8_t, 64> bytes{};
  const std::size_t cycle = password.size() + 1;  // the terminating zero ends each round
  std::size_t at = 1 % cycle;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t c = at < password.size() ? static_cast<std::uint8_t>(password[at]) : 0;
    bytes[kBuiltInKeyPlaces[i]] = static_cast<std::uint8_t>(c + i);
    at = (at + 1) % cycle;
  }
  return bytes;
}

CipherWords builtin_key(std::string_view password) {
  std::array<std::uint8_t, 64> bytes = builtin_key_sequence(password);
  CipherWords key = words_of(std::as_bytes(std::span<const std::uint8_t, 64>(bytes)));
  OPENSSL_cleanse(bytes.data(), bytes.size());
  for (int round = 0; round < 2; ++round) {
    const CipherWords as_key = key;
    builtin_encipher(key, as_key);
  }
  return key;
}

void builtin_encipher(CipherWords& d, const CipherWords& k) noexcept {
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint32_t v = k[i];
    const std::size_t j = v & 15;
    const std::uint32_t a = d[i];
    const std::uint32_t b = d[j];
    d[j] = ((b & v) | (a & ~v)) + v;
    d[i] = ((a & v) | (b & ~v)) + v;
  }
}

void builtin_decipher(CipherWords& d, const CipherWords& k) noexcept {
  for (std::size_t n = 16; n-- > 0;) {
    const std::uint32_t v = k[n];
    const std::size_t j = v & 15;
    const std::uint32_t a = d[n] - v;
    const std::uint32_t b = d[j] - v;
    d[n] = (a & v) | (b & ~v);
    d[j] = (b & v) | (a & ~v);
  }
}

BuiltInCipher::~BuiltInCipher() { OPENSSL_cleanse(key_.data(), sizeof key_); }

void BuiltInCipher::encipher(std::uint64_t, std::span<std::byte, kCipherUnit> unit) {
  CipherWords words = words_of(unit);
  builtin_encipher(words, key_);
  store_words(words, unit);
}

void BuiltInCipher::decipher(std::uint64_t, std::span<std::byte, kCipherUnit> unit) {
  CipherWords words = words_of(unit);
  builtin_decipher(words, key_);
  store_words(words, unit);
}

}  // namespace brenvik::table
