#pragma once
// The digests and ciphers a derived-key cipher may use, from OpenSSL's
// libcrypto in a library context of our own (its default provider, and the
// legacy one for MD4 and RC4), by their Windows ALG_ID numbers. A number
// libcrypto cannot serve answers null: the algorithm is unusable.

#include <cstdint>
#include <memory>

#include <openssl/evp.h>

namespace brenvik::table {

struct DigestFree {
  void operator()(EVP_MD* md) const noexcept { EVP_MD_free(md); }
};
struct CipherFree {
  void operator()(EVP_CIPHER* cipher) const noexcept { EVP_CIPHER_free(cipher); }
};
using Digest = std::unique_ptr<EVP_MD, DigestFree>;
using StreamOrBlockCipher = std::unique_ptr<EVP_CIPHER, CipherFree>;

// Null for a number that is no hash, or a hash libcrypto does not offer.
Digest fetch_digest(std::uint32_t alg_id);
// Null for a number that is no cipher, or one libcrypto does not offer.
StreamOrBlockCipher fetch_cipher(std::uint32_t alg_id);

// The rank of an algorithm among its kind (higher is better, 0 never chosen).
int hash_rank(std::uint32_t alg_id) noexcept;
int cipher_rank(std::uint32_t alg_id) noexcept;

// The best-ranked hash and cipher libcrypto offers, 0 when none; the first
// answer of each is kept for the life of the process.
std::uint32_t best_hash_algorithm();
std::uint32_t best_cipher_algorithm();

}  // namespace brenvik::table
