/*
 * Turns an algorithm number into a libcrypto object: a fixed table gives the name, and one private
 * library context, made when first needed and shared from then on, is asked for it. Picking the
 * best algorithm walks the same tables by rank and tests candidates with a real fetch, so the
 * answer depends on which providers loaded.
 */
#include "drivers/table/cipher/crypto_library.h"

#include <array>
#include <mutex>

#include <openssl/provider.h>

#include "drivers/table/cipher/cipher_options.h"

namespace brenvik::table {
namespace {

struct Named {
  std::uint32_t alg_id;
  const char* name;  // libcrypto's name; null when it has none
  int rank;
};

// Every hash and cipher a setting can name. RC2, DES and the AES sizes are
// the chained block modes the settings always meant; they pad, so a unit would
// grow and the cipher test refuses them.
constexpr std::array<Named, 7> kHashes{{
    {alg_id::kMd5, "MD5", 4},
    {alg_id::kMd4, "MD4", 3},
    {alg_id::kMd2, "MD2", 2},
    {alg_id::kSha1, "SHA1", 1},
    {alg_id::kSha256, "SHA2-256", 0},
    {alg_id::kSha384, "SHA2-384", 0},
    {alg_id::kSha512, "SHA2-512", 0},
}};
// Seal and Skipjack hold a rank but no name, so fetch_cipher answers null for them and best_of
// passes them by. Rank 0 entries can be fetched by number but are never picked.
constexpr std::array<Named, 13> kCiphers{{
    {alg_id::kRc4, "RC4", 6},
    {alg_id::kRc2, "RC2-CBC", 5},
    {alg_id::k3Des, "DES-EDE3-CBC", 4},
    {alg_id::kDes, "DES-CBC", 3},
    {alg_id::kSeal, nullptr, 2},
    {alg_id::kSkipjack, nullptr, 1},
    {alg_id::k3Des112, "DES-EDE-CBC", 0},
    {alg_id::kDesX, "DESX-CBC", 0},
    {alg_id::kRc5, "RC5-CBC", 0},
    {alg_id::kAes128, "AES-128-CBC", 0},
    {alg_id::kAes192, "AES-192-CBC", 0},
    {alg_id::kAes256, "AES-256-CBC", 0},
    {alg_id::kAes, nullptr, 0},
}};

template <std::size_t N>
const Named* find(const std::array<Named, N>& list, std::uint32_t alg_id) noexcept {
  for (const Named& n : list)
    if (n.alg_id == alg_id) return &n;
  return nullptr;
}

// The library context lives until the process (or the driver) goes.
class Library {
 public:
  Library() : ctx_(OSSL_LIB_CTX_new()) {
    if (ctx_ == nullptr) return;
    default_ = OSSL_PROVIDER_load(ctx_, "default");
    legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");  // absent: MD4 and RC4 are unusable
  }
  ~Library() {
    // Providers go before the context they were loaded into.
    if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
    if (default_ != nullptr) OSSL_PROVIDER_unload(default_);
    OSSL_LIB_CTX_free(ctx_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  OSSL_LIB_CTX* ctx() const noexcept { return ctx_; }

 private:
  OSSL_LIB_CTX* ctx_ = nullptr;
  OSSL_PROVIDER* default_ = nullptr;
  OSSL_PROVIDER* legacy_ = nullptr;
};

Library& library() {
  static Library lib;
  return lib;
}

// A candidate is fetched only when it outranks the best so far, so a tie keeps the earlier entry
// and rank 0 never wins. When RC4 (6) and RC2 (5) are refused for want of the legacy provider,
// DES-EDE3-CBC (4) is taken and the rest are not tried.
template <std::size_t N, class Offered>
std::uint32_t best_of(const std::array<Named, N>& list, Offered offered) {
  std::uint32_t best = 0;
  int best_rank = 0;
  for (const Named& n : list) {
    if (n.rank > best_rank && offered(n.alg_id)) {
      best = n.alg_id;
      best_rank = n.rank;
    }
  }
  return best;
}

}  // namespace

Digest fetch_digest(std::uint32_t alg_id) {
  const Named* n = find(kHashes, alg_id);
  // libcrypto takes a null context to mean its global default one, so without this check a fetch
  // would leave the private context.
  if (n == nullptr || n->name == nullptr || library().ctx() == nullptr) return nullptr;
  return Digest(EVP_MD_fetch(library().ctx(), n->name, nullptr));
}

StreamOrBlockCipher fetch_cipher(std::uint32_t alg_id) {
  const Named* n = find(kCiphers, alg_id);
  if (n == nullptr || n->name == nullptr || library().ctx() == nullptr) return nullptr;
  return StreamOrBlockCipher(EVP_CIPHER_fetch(library().ctx(), n->name, nullptr));
}

int hash_rank(std::uint32_t alg_id) noexcept {
  // 0 stands both for an unknown number and for a known hash that is never picked.
  const Named* n = find(kHashes, alg_id);
  return n != nullptr ? n->rank : 0;
}

int cipher_rank(std::uint32_t alg_id) noexcept {
  const Named* n = find(kCiphers, alg_id);
  return n != nullptr ? n->rank : 0;
}

std::uint32_t best_hash_algorithm() {
  // An answer of 0 is kept too.
  static const std::uint32_t best = best_of(kHashes, [](std::uint32_t id) { return fetch_digest(id) != nullptr; });
  return best;
}

std::uint32_t best_cipher_algorithm() {
  static const std::uint32_t best = best_of(kCiphers, [](std::uint32_t id) { return fetch_cipher(id) != nullptr; });
  return best;
}

}  // namespace brenvik::table
