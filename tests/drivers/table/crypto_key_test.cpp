// The derived-key cipher: what each setting answers (falls back, or refuses
// with the number it posts), the shared key cache and its wipe, and the unit
// transform the checker reads from FORMAT.md.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bqtcheck/unit_decipher.h"
#include "drivers/table/cipher/crypto_key_cache.h"
#include "drivers/table/cipher/crypto_library.h"

namespace brenvik::table {
namespace {

struct AcquireCase {
  const char* name;
  CipherOptions options;
  int answer;
  int posted;  // 0: nothing posted
  std::uint32_t key_algorithm;  // the key made, when answer is 0
  std::uint32_t hash_algorithm;
};

CipherOptions with(void (*change)(CipherOptions&)) {
  CipherOptions o;
  change(o);
  return o;
}

class CryptoKey : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_crypto_key_cache();
    if (best_cipher_algorithm() != alg_id::kRc4) GTEST_SKIP() << "libcrypto's legacy provider offers no RC4 here";
  }
  void TearDown() override { clear_crypto_key_cache(); }
};

TEST_F(CryptoKey, EachSettingFallsBackOrRefusesAsItMust) {
  const std::vector<AcquireCase> cases = {
      {"defaults", {}, 0, 0, alg_id::kRc4, alg_id::kMd5},
      {"best of each", with([](CipherOptions& o) { o.key_algorithm = 0, o.hash_algorithm = 0; }), 0, 0,
       alg_id::kRc4, alg_id::kMd5},
      {"3DES forced would grow a unit",
       with([](CipherOptions& o) { o.key_algorithm = alg_id::k3Des, o.force_key = true; }), 90, 5207, 0, 0},
      {"3DES falls back on the best stream cipher", with([](CipherOptions& o) { o.key_algorithm = alg_id::k3Des; }),
       0, 5207, alg_id::kRc4, alg_id::kMd5},
      {"a cipher libcrypto lacks, forced",
       with([](CipherOptions& o) { o.key_algorithm = alg_id::kSeal, o.force_key = true; }), 90, 5205, 0, 0},
      {"a cipher libcrypto lacks falls back", with([](CipherOptions& o) { o.key_algorithm = alg_id::kAes; }), 0,
       5205, alg_id::kRc4, alg_id::kMd5},
      {"a number that is no hash, forced",
       with([](CipherOptions& o) { o.hash_algorithm = 0x8005, o.force_hash = true; }), 90, 5201, 0, 0},
      {"a number that is no hash falls back", with([](CipherOptions& o) { o.hash_algorithm = 0x8005; }), 0, 5201,
       alg_id::kRc4, alg_id::kMd5},
      {"SHA1 as the hash", with([](CipherOptions& o) { o.hash_algorithm = alg_id::kSha1; }), 0, 0, alg_id::kRc4,
       alg_id::kSha1},
      {"a hash key fails as its own hash", with([](CipherOptions& o) { o.hash_key = alg_id::kRc4; }), 90, 5301, 0, 0},
      {"an unknown provider", with([](CipherOptions& o) { o.provider = "Acme Crypto"; }), 90, 5203, 0, 0},
      {"a provider of another type", with([](CipherOptions& o) { o.provider_type = 3; }), 90, 5203, 0, 0},
      {"the provider's name in another case",
       with([](CipherOptions& o) { o.provider = "MICROSOFT ENHANCED CRYPTOGRAPHIC PROVIDER V1.0"; }), 0, 0,
       alg_id::kRc4, alg_id::kMd5},
  };
  for (const AcquireCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AcquiredKey key = acquire_crypto_key(c.options, "Owner-1");
    EXPECT_EQ(key.answer, c.answer);
    EXPECT_EQ(key.posted ? key.posted->number : 0, c.posted);
    if (key.posted) {
      if (c.posted == 5207) {
        EXPECT_EQ(key.posted->text, "Encryption Algorithm Unusable");
      }
      EXPECT_EQ(key.posted->text.find("Owner-1"), std::string::npos);
    }
    EXPECT_EQ(key.entry != nullptr, c.answer == 0);
    if (key.entry) {
      EXPECT_EQ(key.entry->key_algorithm(), c.key_algorithm);
      EXPECT_EQ(key.entry->hash_algorithm(), c.hash_algorithm);
    }
  }
}

TEST_F(CryptoKey, EqualSettingsShareOneKeyAndTheOwnerIsComparedExactly) {
  const AcquiredKey first = acquire_crypto_key({}, "Pw");
  ASSERT_EQ(first.answer, 0);
  CipherOptions other_case;
  other_case.provider = "microsoft enhanced cryptographic provider v1.0";
  const AcquiredKey same = acquire_crypto_key(other_case, "Pw");
  EXPECT_EQ(same.entry, first.entry);
  EXPECT_EQ(crypto_key_cache_size(), 1u);
  const AcquiredKey upper = acquire_crypto_key({}, "PW");
  EXPECT_NE(upper.entry, first.entry);
  CipherOptions forced;
  forced.force_key = true;
  EXPECT_NE(acquire_crypto_key(forced, "Pw").entry, first.entry);
  EXPECT_EQ(crypto_key_cache_size(), 3u);

  std::array<std::byte, kCipherUnit> a{};
  std::array<std::byte, kCipherUnit> b{};
  first.entry->transform(a);
  upper.entry->transform(b);
  EXPECT_NE(a, b) << "owners differing in case made one key";
}

std::vector<std::vector<std::uint8_t>>* wiped_streams = nullptr;

TEST_F(CryptoKey, ReleasedEntriesAreWipedWhenTheCacheIsCleared) {
  std::vector<std::vector<std::uint8_t>> wiped;
  wiped_streams = &wiped;
  testing_hooks::set_key_wipe_observer([](std::span<const std::uint8_t> s) {
    wiped_streams->emplace_back(s.begin(), s.end());
  });
  {
    const AcquiredKey key = acquire_crypto_key({}, "Gone");
    ASSERT_EQ(key.answer, 0);
    CryptoCipher cipher(key.entry);
    clear_crypto_key_cache();
    EXPECT_TRUE(wiped.empty()) << "a key still in use was wiped";
    std::array<std::byte, kCipherUnit> unit{};
    cipher.encipher(0, unit);
    EXPECT_NE(unit, (std::array<std::byte, kCipherUnit>{}));
  }
  testing_hooks::set_key_wipe_observer(nullptr);
  ASSERT_EQ(wiped.size(), 1u);
  EXPECT_EQ(wiped[0], std::vector<std::uint8_t>(kCipherUnit, 0));
}

TEST_F(CryptoKey, TheCheckerDeciphersWhatTheDefaultSettingsEncipher) {
  std::mt19937 rng(5);
  for (const char* owner : {"k", "Owner Two", "x7"}) {
    const AcquiredKey key = acquire_crypto_key({}, owner);
    ASSERT_EQ(key.answer, 0);
    CryptoCipher engine(key.entry);
    std::string error;
    const auto checker = bqtcheck::make_unit_decipher(bqtcheck::CipherKind::rc4_md5, owner, error);
    ASSERT_NE(checker, nullptr) << error;
    for (int n = 0; n < 20; ++n) {
      std::array<std::byte, kCipherUnit> unit{};
      for (std::byte& b : unit) b = static_cast<std::byte>(rng());
      const auto plain = unit;
      engine.encipher(0, unit);
      EXPECT_NE(unit, plain);
      bqtcheck::Unit seen{};
      std::memcpy(seen.data(), unit.data(), kCipherUnit);
      checker->decipher(seen);
      EXPECT_EQ(std::memcmp(seen.data(), plain.data(), kCipherUnit), 0) << owner;
      engine.decipher(0, unit);
      EXPECT_EQ(unit, plain);
    }
  }
}

}  // namespace
}  // namespace brenvik::table
