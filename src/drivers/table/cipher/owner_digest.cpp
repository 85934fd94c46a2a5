/*
 * Hashes the process salt, the password and the cipher settings with SHA-256 into one fixed-size
 * value. Digests can be compared only within one process, because the salt differs in the next.
 * Any libcrypto failure throws instead of giving a partial digest.
 */
#include "drivers/table/cipher/owner_digest.h"

#include <cctype>
#include <mutex>
#include <stdexcept>
#include <string>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace brenvik::table {
namespace {

const std::array<std::uint8_t, 16>& process_salt() {
  // If the draw throws, the static stays unset and the next call tries again.
  static const std::array<std::uint8_t, 16> salt = [] {
    std::array<std::uint8_t, 16> s{};
    if (RAND_bytes(s.data(), static_cast<int>(s.size())) != 1) throw std::runtime_error("no random salt");
    return s;
  }();
  return salt;
}

std::string folded(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char above 127 may be, hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

class Hasher {
 public:
  Hasher() : ctx_(EVP_MD_CTX_new()) {
    if (ctx_ == nullptr || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) fail();
  }
  ~Hasher() { EVP_MD_CTX_free(ctx_); }
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;

  // Each part is preceded by its length, so no two lists of parts hash alike.
  void add(const void* data, std::size_t size) {
    const std::uint64_t length = size;
    if (EVP_DigestUpdate(ctx_, &length, sizeof length) != 1 || EVP_DigestUpdate(ctx_, data, size) != 1) fail();
  }
  void add(std::string_view text) { add(text.data(), text.size()); }
  void add(std::uint32_t n) { add(&n, sizeof n); }

  // Call it once, last: the context takes no more data after the final step.
  OwnerDigest finish() {
    OwnerDigest out{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx_, out.data(), &size) != 1 || size != out.size()) fail();
    return out;
  }

 private:
  [[noreturn]] static void fail() { throw std::runtime_error("the owner digest failed"); }
  EVP_MD_CTX* ctx_;
};

}  // namespace

OwnerDigest owner_digest(std::string_view password, const CipherOptions* options) {
  Hasher h;
  h.add(process_salt().data(), process_salt().size());
  h.add(password);
  // Keeps the built-in cipher apart from a derived-key cipher with the same password, which is
  // hashed with its case kept.
  h.add(options != nullptr ? 1u : 0u);
  if (options != nullptr) {
    // Provider and container names are compared ignoring case.
    h.add(folded(options->provider));
    h.add(folded(options->container));
    h.add(options->provider_type);
    h.add(options->hash_algorithm);
    h.add(options->hash_key);
    h.add(options->key_algorithm);
    // Both flags share one number: force_key alone gives 2, both give 3.
    h.add((options->force_hash ? 1u : 0u) | (options->force_key ? 2u : 0u));
  }
  return h.finish();
}

}  // namespace brenvik::table
