#pragma once
// The settings of a derived-key cipher, as a file's driver string or its
// properties give them. Algorithms are the Windows ALG_ID numbers the settings
// have always been written in; 0 asks for the best one on offer.

#include <cstdint>
#include <string>

namespace brenvik::table {

namespace alg_id {
inline constexpr std::uint32_t kMd2 = 0x8001;
inline constexpr std::uint32_t kMd4 = 0x8002;
inline constexpr std::uint32_t kMd5 = 0x8003;
inline constexpr std::uint32_t kSha1 = 0x8004;
inline constexpr std::uint32_t kSha256 = 0x800C;
inline constexpr std::uint32_t kSha384 = 0x800D;
inline constexpr std::uint32_t kSha512 = 0x800E;
inline constexpr std::uint32_t kDes = 0x6601;
inline constexpr std::uint32_t kRc2 = 0x6602;
inline constexpr std::uint32_t k3Des = 0x6603;
inline constexpr std::uint32_t kDesX = 0x6604;
inline constexpr std::uint32_t k3Des112 = 0x6609;
inline constexpr std::uint32_t kSkipjack = 0x660A;
inline constexpr std::uint32_t kRc5 = 0x660D;
inline constexpr std::uint32_t kAes128 = 0x660E;
inline constexpr std::uint32_t kAes192 = 0x660F;
inline constexpr std::uint32_t kAes256 = 0x6610;
inline constexpr std::uint32_t kAes = 0x6611;
inline constexpr std::uint32_t kRc4 = 0x6801;
inline constexpr std::uint32_t kSeal = 0x6802;
}  // namespace alg_id

struct CipherOptions {
  std::string provider = "Microsoft Enhanced Cryptographic Provider v1.0";
  std::string container;
  std::uint32_t provider_type = 1;  // PROV_RSA_FULL
  std::uint32_t hash_algorithm = alg_id::kMd5;
  std::uint32_t hash_key = 0;
  std::uint32_t key_algorithm = alg_id::kRc4;
  bool force_hash = false;
  bool force_key = false;

  friend bool operator==(const CipherOptions&, const CipherOptions&) = default;
};

// The errors a derived-key cipher posts (plus 100 while deriving the hash's
// own key).
namespace cipher_error {
inline constexpr int kCreateHash = 5201;
inline constexpr int kNoAlgorithm = 5202;
inline constexpr int kAcquireContext = 5203;
inline constexpr int kHashData = 5204;
inline constexpr int kDeriveKey = 5205;
inline constexpr int kTestUnit = 5206;
inline constexpr int kUnitWouldGrow = 5207;
inline constexpr int kHashKeyBase = 100;
}  // namespace cipher_error

}  // namespace brenvik::table
