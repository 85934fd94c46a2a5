/*
 * Turns enciphered 64-byte units back into plain bytes and offers the result as an ordinary byte
 * source. make_unit_decipher picks one of two ciphers and derives its key material from the owner
 * text once. After that, decipher changes no state of the cipher object, so units can be taken in
 * any order. DecipheringSource::read widens a request to whole units, deciphers them in a buffer
 * of its own and copies out the bytes asked for.
 */
#include "bqtcheck/unit_decipher.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

namespace brenvik::bqtcheck {
namespace {

using Words = std::array<std::uint32_t, 16>;

// Key byte i goes to position (37·i + 21) mod 64.
constexpr std::size_t key_place(std::size_t i) { return (37 * i + 21) % 64; }

// Builds words from the low byte up whatever the host's byte order: bytes 01 02 03 04 become
// 0x04030201. from_words must use the same order.
Words to_words(const Unit& unit) {
  Words w{};
  for (std::size_t i = 0; i < 16; ++i) {
    w[i] = static_cast<std::uint32_t>(unit[4 * i]) | static_cast<std::uint32_t>(unit[4 * i + 1]) << 8 |
           static_cast<std::uint32_t>(unit[4 * i + 2]) << 16 | static_cast<std::uint32_t>(unit[4 * i + 3]) << 24;
  }
  return w;
}

void from_words(const Words& w, Unit& unit) {
  for (std::size_t i = 0; i < 16; ++i)
    for (std::size_t b = 0; b < 4; ++b) unit[4 * i + b] = static_cast<std::uint8_t>(w[i] >> (8 * b));
}

// One pass over the 16 words. Where a bit of v is 1 the two words keep their own bit, where it is
// 0 they swap, and then v is added to both. When j equals i, both writes give the same value, a +
// v.
void forward(Words& d, const Words& k) {
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint32_t v = k[i];
    const std::size_t j = v % 16;
    const std::uint32_t a = d[i];
    const std::uint32_t b = d[j];
    d[j] = ((b & v) | (a & ~v)) + v;
    d[i] = ((a & v) | (b & ~v)) + v;
  }
}

class BuiltIn final : public UnitDecipher {
 public:
  explicit BuiltIn(std::string_view owner) {
    Unit bytes{};
    // The cycle is the owner followed by one zero byte, entered at the second character. For "ab"
    // it is 3 long and gives b, 0, a, b and so on.
    const std::size_t cycle = owner.size() + 1;
    for (std::size_t i = 0; i < 64; ++i) {
      const std::size_t at = (i + 1) % cycle;
      const std::uint8_t c = at < owner.size() ? static_cast<std::uint8_t>(owner[at]) : 0;
      // 37 is odd, so key_place hits all 64 positions once and leaves no gap: i = 0 goes to 21, i
      // = 1 to 58, i = 2 to 31. The sum c + i wraps at 256.
      bytes[key_place(i)] = static_cast<std::uint8_t>(c + i);
    }
    key_ = to_words(bytes);
    for (int round = 0; round < 2; ++round) {
      // The copy is needed because forward changes its first argument while reading the second;
      // with key_ as both, later steps would use words already mixed.
      const Words k = key_;
      forward(key_, k);
    }
  }
  ~BuiltIn() override { OPENSSL_cleanse(key_.data(), sizeof key_); }

  void decipher(Unit& unit) const override {
    Words d = to_words(unit);
    // Undoes forward, so it runs from word 15 down to 0: steps share words, and the last change
    // has to come off first. Within a step the subtraction precedes the bit swap for the same
    // reason.
    for (std::size_t n = 16; n-- > 0;) {
      const std::uint32_t v = key_[n];
      const std::size_t j = v % 16;
      const std::uint32_t a = d[n] - v;
      const std::uint32_t b = d[j] - v;
      d[n] = (a & v) | (b & ~v);
      d[j] = (b & v) | (a & ~v);
    }
    from_words(d, unit);
  }

 private:
  Words key_{};
};

// RC4 keyed with the first 16 bytes of MD5(owner), started afresh for every
// unit: each unit is XORed with the first 64 bytes of that key stream.
class Rc4Md5 final : public UnitDecipher {
 public:
  static std::unique_ptr<UnitDecipher> make(std::string_view owner, std::string& error) {
    // A library context of its own keeps the providers loaded here out of the process-wide one.
    // RC4 lives in the legacy provider and MD5 in the default one, so both are loaded by name.
    OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
    OSSL_PROVIDER* base = ctx != nullptr ? OSSL_PROVIDER_load(ctx, "default") : nullptr;
    OSSL_PROVIDER* legacy = ctx != nullptr ? OSSL_PROVIDER_load(ctx, "legacy") : nullptr;
    EVP_MD* md = ctx != nullptr ? EVP_MD_fetch(ctx, "MD5", nullptr) : nullptr;
    EVP_CIPHER* rc4 = ctx != nullptr ? EVP_CIPHER_fetch(ctx, "RC4", nullptr) : nullptr;
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    std::unique_ptr<Rc4Md5> out;
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int digest_size = 0;
    Unit zeros{};
    Unit stream{};
    int length = 0;
    // The null tests come first, and the chain stops at the first failure. Enciphering 64 zero
    // bytes yields the bare key stream, which can be kept because the stream starts afresh for
    // each unit.
    if (md != nullptr && rc4 != nullptr && c != nullptr &&
        EVP_Digest(owner.data(), owner.size(), digest, &digest_size, md, nullptr) == 1 && digest_size >= 16 &&
        EVP_EncryptInit_ex2(c, rc4, digest, nullptr, nullptr) == 1 &&
        EVP_EncryptUpdate(c, stream.data(), &length, zeros.data(), static_cast<int>(zeros.size())) == 1 &&
        length == static_cast<int>(kUnitSize)) {
      out.reset(new Rc4Md5(stream));
    } else {
      error = "libcrypto offers no RC4 or MD5";
    }
    OPENSSL_cleanse(digest, sizeof digest);
    OPENSSL_cleanse(stream.data(), stream.size());
    // Success and failure both pass through here. What was fetched from the providers is released
    // before they are unloaded, and the context they belong to goes last.
    EVP_CIPHER_CTX_free(c);
    EVP_CIPHER_free(rc4);
    EVP_MD_free(md);
    if (legacy != nullptr) OSSL_PROVIDER_unload(legacy);
    if (base != nullptr) OSSL_PROVIDER_unload(base);
    OSSL_LIB_CTX_free(ctx);
    return out;
  }
  ~Rc4Md5() override { OPENSSL_cleanse(stream_.data(), stream_.size()); }

  // XOR is its own inverse, so the same call would also encipher.
  void decipher(Unit& unit) const override {
    for (std::size_t i = 0; i < kUnitSize; ++i) unit[i] ^= stream_[i];
  }

 private:
  explicit Rc4Md5(const Unit& stream) : stream_(stream) {}
  Unit stream_;
};

}  // namespace

std::unique_ptr<UnitDecipher> make_unit_decipher(CipherKind kind, std::string_view owner, std::string& error) {
  if (owner.empty()) {
    error = "an empty owner enciphers nothing";
    return nullptr;
  }
  if (kind == CipherKind::builtin) return std::make_unique<BuiltIn>(owner);
  return Rc4Md5::make(owner, error);
}

bool DecipheringSource::read(std::uint64_t offset, std::size_t length, std::uint8_t* out, std::string& error) const {
  // Rounds the range out to whole units. Offset 100 with length 50 gives first = 64 and end = 192,
  // so two units are read and the copy starts 36 bytes into them.
  const std::uint64_t first = offset / kUnitSize * kUnitSize;
  const std::uint64_t end = (offset + length + kUnitSize - 1) / kUnitSize * kUnitSize;
  if (end > source_.size()) {
    error = "the file does not end on a whole 64-byte unit, so its last bytes cannot be deciphered";
    return false;
  }
  // The work is done in a separate buffer, so out stays untouched when the read fails.
  std::vector<std::uint8_t> units(static_cast<std::size_t>(end - first));
  if (!source_.read(first, units.size(), units.data(), error)) return false;
  for (std::size_t at = 0; at < units.size(); at += kUnitSize) {
    Unit unit;
    std::memcpy(unit.data(), units.data() + at, kUnitSize);
    // A unit of zeros was never written and reads as zeros.
    if (std::all_of(unit.begin(), unit.end(), [](std::uint8_t b) { return b == 0; })) continue;
    cipher_.decipher(unit);
    std::memcpy(units.data() + at, unit.data(), kUnitSize);
  }
  std::memcpy(out, units.data() + (offset - first), length);
  return true;
}

}  // namespace brenvik::bqtcheck
