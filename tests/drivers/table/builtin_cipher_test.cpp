// The built-in cipher: its key from the owner, the round trip of every unit,
// and agreement with the independent checker's reading of FORMAT.md.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>

#include "bqtcheck/unit_decipher.h"
#include "drivers/table/cipher/builtin_cipher.h"

namespace brenvik::table {
namespace {

using UnitBytes = std::array<std::byte, kCipherUnit>;

UnitBytes random_unit(std::mt19937& rng) {
  UnitBytes unit{};
  for (std::byte& b : unit) b = static_cast<std::byte>(rng());
  return unit;
}

TEST(BuiltInCipherKey, OneCharacterOwnerAlternatesTheTerminatorAndTheCharacter) {
  const std::array<std::uint8_t, 64> bytes = builtin_key_sequence("Q");
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint8_t source = i % 2 == 0 ? 0 : 'Q';
    EXPECT_EQ(bytes[kBuiltInKeyPlaces[i]], static_cast<std::uint8_t>(source + i)) << "sequence byte " << i;
  }
}

TEST(BuiltInCipherKey, LongerOwnerCyclesFromItsSecondCharacterThroughTheTerminator) {
  const std::string owner = "abc";
  const std::array<std::uint8_t, 64> bytes = builtin_key_sequence(owner);
  const std::uint8_t cycle[] = {'b', 'c', 0, 'a'};
  for (std::size_t i = 0; i < 64; ++i)
    EXPECT_EQ(bytes[kBuiltInKeyPlaces[i]], static_cast<std::uint8_t>(cycle[i % 4] + i)) << "sequence byte " << i;
}

TEST(BuiltInCipherKey, PlacesArePermutationOfTheUnit) {
  std::array<bool, 64> seen{};
  for (const std::uint8_t p : kBuiltInKeyPlaces) {
    ASSERT_LT(p, 64);
    EXPECT_FALSE(seen[p]) << "position " << int{p} << " given twice";
    seen[p] = true;
  }
}

TEST(BuiltInCipher, EveryUnitComesBackAndOwnersThatDifferInCaseDisagree) {
  std::mt19937 rng(29);
  for (const char* owner : {"x", "Secret99", "a much longer owner text than the unit is wide, sixty-four+ bytes"}) {
    BuiltInCipher cipher(owner);
    std::string upper(owner);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    BuiltInCipher other(upper == owner ? std::string(owner) + "!" : upper);
    for (int n = 0; n < 200; ++n) {
      const UnitBytes plain = n == 0 ? UnitBytes{} : random_unit(rng);
      UnitBytes unit = plain;
      cipher.encipher(64 * static_cast<std::uint64_t>(n), unit);
      EXPECT_NE(unit, plain) << owner;
      UnitBytes by_other = plain;
      other.encipher(0, by_other);
      EXPECT_NE(by_other, unit) << owner;
      cipher.decipher(0, unit);  // a unit's place does not enter the cipher
      EXPECT_EQ(unit, plain) << owner;
    }
  }
}

TEST(BuiltInCipher, TheCheckerDeciphersWhatTheEngineEnciphers) {
  std::mt19937 rng(31);
  for (const char* owner : {"Q", "Owner-7", "Long owner text with spaces"}) {
    std::string error;
    const auto checker = bqtcheck::make_unit_decipher(bqtcheck::CipherKind::builtin, owner, error);
    ASSERT_NE(checker, nullptr) << error;
    BuiltInCipher engine(owner);
    for (int n = 0; n < 50; ++n) {
      const UnitBytes plain = random_unit(rng);
      UnitBytes unit = plain;
      engine.encipher(0, unit);
      bqtcheck::Unit seen{};
      std::memcpy(seen.data(), unit.data(), kCipherUnit);
      checker->decipher(seen);
      EXPECT_EQ(std::memcmp(seen.data(), plain.data(), kCipherUnit), 0) << owner;
    }
  }
}

}  // namespace
}  // namespace brenvik::table
