#pragma once
// Derived-key ciphers through libcrypto, and the process-wide cache of their
// keys. A key is derived from the owner password as the settings ask
// (acquire_crypto_key), and opens with equal settings and password share one
// entry. An entry keeps the password's digest, never its text, and wipes its
// key material when it is freed; the cache frees every entry when the driver
// is unloaded (or clear_crypto_key_cache is called).
//
// Every unit is enciphered on its own with the key as freshly set up: for a
// stream cipher (the only kind that keeps a unit 64 bytes long) that is the
// unit XOR the first 64 bytes of the key's stream (FORMAT.md).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "drivers/table/cipher/cipher_failure.h"
#include "drivers/table/cipher/cipher_options.h"
#include "drivers/table/cipher/owner_digest.h"
#include "drivers/table/store/unit_cipher.h"

namespace brenvik::table {

class CryptoKeyEntry {
 public:
  CryptoKeyEntry(const OwnerDigest& digest, std::uint32_t key_algorithm, std::uint32_t hash_algorithm,
                 const std::array<std::uint8_t, kCipherUnit>& stream)
      : digest_(digest), key_algorithm_(key_algorithm), hash_algorithm_(hash_algorithm), stream_(stream) {}
  ~CryptoKeyEntry();
  CryptoKeyEntry(const CryptoKeyEntry&) = delete;
  CryptoKeyEntry& operator=(const CryptoKeyEntry&) = delete;

  const OwnerDigest& digest() const noexcept { return digest_; }
  // The algorithms the key was made with after any fallback.
  std::uint32_t key_algorithm() const noexcept { return key_algorithm_; }
  std::uint32_t hash_algorithm() const noexcept { return hash_algorithm_; }
  void transform(std::span<std::byte, kCipherUnit> unit) const noexcept;

 private:
  OwnerDigest digest_;
  std::uint32_t key_algorithm_;
  std::uint32_t hash_algorithm_;
  std::array<std::uint8_t, kCipherUnit> stream_;
};

struct AcquiredKey {
  std::shared_ptr<const CryptoKeyEntry> entry;  // set when answer is 0
  int answer = 0;                               // 0, 90, or 5202 when no algorithm is left
  std::optional<CipherFailure> posted;          // the last failure posted on the way
};

// Finds or makes the key of these settings and password.
AcquiredKey acquire_crypto_key(const CipherOptions& options, std::string_view password);

std::size_t crypto_key_cache_size();
void clear_crypto_key_cache();

class CryptoCipher final : public UnitCipher {
 public:
  explicit CryptoCipher(std::shared_ptr<const CryptoKeyEntry> key) : key_(std::move(key)) {}
  void encipher(std::uint64_t, std::span<std::byte, kCipherUnit> unit) override { key_->transform(unit); }
  void decipher(std::uint64_t, std::span<std::byte, kCipherUnit> unit) override { key_->transform(unit); }
  const CryptoKeyEntry& key() const noexcept { return *key_; }

 private:
  std::shared_ptr<const CryptoKeyEntry> key_;
};

namespace testing_hooks {
// Called with an entry's key stream after it was wiped and before its memory
// is freed, so a test can see the wipe. Null (the default) calls nothing.
using KeyWipeObserver = void (*)(std::span<const std::uint8_t> wiped);
void set_key_wipe_observer(KeyWipeObserver observer);
}  // namespace testing_hooks

}  // namespace brenvik::table
