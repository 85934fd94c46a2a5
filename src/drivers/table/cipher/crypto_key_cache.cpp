#include "drivers/table/cipher/crypto_key_cache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/err.h>

#include "drivers/table/cipher/crypto_library.h"
#include "runtime/error_codes.h"

namespace brenvik::table {

namespace {
std::atomic<testing_hooks::KeyWipeObserver> key_wipe_observer{nullptr};
}  // namespace

void testing_hooks::set_key_wipe_observer(KeyWipeObserver observer) { key_wipe_observer = observer; }

CryptoKeyEntry::~CryptoKeyEntry() {
  OPENSSL_cleanse(stream_.data(), stream_.size());
  OPENSSL_cleanse(digest_.data(), digest_.size());
  if (const testing_hooks::KeyWipeObserver observer = key_wipe_observer.load()) observer(stream_);
}

void CryptoKeyEntry::transform(std::span<std::byte, kCipherUnit> unit) const noexcept {
  for (std::size_t i = 0; i < kCipherUnit; ++i) unit[i] ^= static_cast<std::byte>(stream_[i]);
}

namespace {

namespace ce = cipher_error;

// Key bytes wiped whenever they go out of scope.
class KeyBytes {
 public:
  KeyBytes() = default;
  ~KeyBytes() { wipe(); }
  KeyBytes(const KeyBytes&) = delete;
  KeyBytes& operator=(const KeyBytes&) = delete;
  KeyBytes(KeyBytes&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
  KeyBytes& operator=(KeyBytes&& other) noexcept {
    if (this != &other) {
      wipe();
      bytes_ = std::move(other.bytes_);
      other.bytes_.clear();
    }
    return *this;
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  void wipe() noexcept {
    if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
    bytes_.clear();
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The providers a setting may name: those that offer the full RSA set of
// hashes and ciphers, which libcrypto serves.
bool known_provider(const CipherOptions& options) {
  static constexpr std::array<std::string_view, 4> kProviders = {
      "Microsoft Base Cryptographic Provider v1.0",
      "Microsoft Enhanced Cryptographic Provider v1.0",
      "Microsoft Strong Cryptographic Provider",
      "Microsoft Enhanced RSA and AES Cryptographic Provider",
  };
  const auto same = [&](std::string_view known) {
    return known.size() == options.provider.size() &&
           std::equal(known.begin(), known.end(), options.provider.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  const bool rsa_full = options.provider_type == 1 || options.provider_type == 24;  // RSA_FULL, RSA_AES
  return rsa_full && std::any_of(kProviders.begin(), kProviders.end(), same);
}

// Collects what an acquisition posts; the last one is what the file error shows.
class Posting {
 public:
  int post(int number) {
    std::string text;
    if (number % 100 == ce::kUnitWouldGrow % 100) {
      text = "Encryption Algorithm Unusable";
    } else {
      char buffer[256] = {};
      const unsigned long err = ERR_get_error();
      if (err != 0) ERR_error_string_n(err, buffer, sizeof buffer);
      text = err != 0 ? buffer : default_text(number % 100);
    }
    ERR_clear_error();
    last_ = CipherFailure{number, std::move(text)};
    return runtime::kFileSystemError;
  }
  const std::optional<CipherFailure>& last() const { return last_; }

 private:
  static std::string default_text(int n) {
    switch (n) {
      case ce::kCreateHash % 100: return "The hash algorithm is not available";
      case ce::kAcquireContext % 100: return "The cryptographic provider is not available";
      case ce::kHashData % 100: return "The password could not be hashed";
      case ce::kDeriveKey % 100: return "The key algorithm is not available";
      default: return "The cipher could not be tested";
    }
  }
  std::optional<CipherFailure> last_;
};

enum class Step { kOk, kHash, kHashData, kKey };

struct Derived {
  Step failed = Step::kOk;
  StreamOrBlockCipher cipher;
  KeyBytes key;
};

bool digest_of(const EVP_MD* md, const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  out.assign(static_cast<std::size_t>(EVP_MD_get_size(md)), 0);
  unsigned int length = 0;
  if (EVP_Digest(data, size, out.data(), &length, md, nullptr) != 1) return false;
  out.resize(length);
  return true;
}

// A key of the cipher's length from the password's digest: the digest's
// first bytes when it is long enough, else the digests of the digest XOR
// 64 bytes of 0x36 and of 0x5C, one after the other.
bool derive_key_bytes(const EVP_MD* md, std::string_view password, std::size_t key_length, KeyBytes& key) {
  KeyBytes hash;
  const auto* p = reinterpret_cast<const std::uint8_t*>(password.data());
  if (!digest_of(md, p, password.size(), hash.bytes())) return false;
  std::vector<std::uint8_t>& out = key.bytes();
  if (key_length <= hash.bytes().size()) {
    out.assign(hash.bytes().begin(), hash.bytes().begin() + static_cast<std::ptrdiff_t>(key_length));
    return true;
  }
  std::array<std::uint8_t, 64> pad36{};
  std::array<std::uint8_t, 64> pad5c{};
  pad36.fill(0x36);
  pad5c.fill(0x5C);
  for (std::size_t i = 0; i < hash.bytes().size() && i < 64; ++i) {
    pad36[i] ^= hash.bytes()[i];
    pad5c[i] ^= hash.bytes()[i];
  }
  KeyBytes first;
  KeyBytes second;
  const bool ok = digest_of(md, pad36.data(), pad36.size(), first.bytes()) &&
                  digest_of(md, pad5c.data(), pad5c.size(), second.bytes());
  OPENSSL_cleanse(pad36.data(), pad36.size());
  OPENSSL_cleanse(pad5c.data(), pad5c.size());
  if (!ok) return false;
  out = first.bytes();
  out.insert(out.end(), second.bytes().begin(), second.bytes().end());
  if (out.size() < key_length) return false;
  out.resize(key_length);
  return true;
}

Derived derive_crypto_key(std::uint32_t key_algorithm, std::uint32_t hash_algorithm, std::string_view password) {
  Derived d;
  const Digest md = fetch_digest(hash_algorithm);
  if (!md) {
    d.failed = Step::kHash;
    return d;
  }
  d.cipher = fetch_cipher(key_algorithm);
  // The hash is taken before the key is made: a hash that fails is told first.
  KeyBytes probe;
  if (!digest_of(md.get(), reinterpret_cast<const std::uint8_t*>(password.data()), password.size(), probe.bytes())) {
    d.failed = Step::kHashData;
    return d;
  }
  if (!d.cipher) {
    d.failed = Step::kKey;
    return d;
  }
  const int key_length = EVP_CIPHER_get_key_length(d.cipher.get());
  if (key_length <= 0 || !derive_key_bytes(md.get(), password, static_cast<std::size_t>(key_length), d.key)) {
    d.failed = Step::kKey;
    d.cipher.reset();
  }
  return d;
}

struct CipherContext {
  CipherContext() : ctx(EVP_CIPHER_CTX_new()) {}
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
  CipherContext(const CipherContext&) = delete;
  CipherContext& operator=(const CipherContext&) = delete;
  EVP_CIPHER_CTX* ctx;
};

// Enciphers one unit of zeros as the file's units are enciphered, the key set
// up afresh. 0 and the key's stream, 5206 when libcrypto fails, 5207 when the
// result would not fit the unit.
int test_cipher_unit(const Derived& d, std::array<std::uint8_t, kCipherUnit>& stream) {
  CipherContext c;
  std::array<std::uint8_t, kCipherUnit> zeros{};
  std::array<std::uint8_t, kCipherUnit + EVP_MAX_BLOCK_LENGTH> out{};
  int length = 0;
  int tail = 0;
  if (c.ctx == nullptr || EVP_EncryptInit_ex2(c.ctx, d.cipher.get(), d.key.bytes().data(), nullptr, nullptr) != 1)
    return ce::kTestUnit;
  const int iv_length = EVP_CIPHER_get_iv_length(d.cipher.get());
  if (iv_length > 0) {
    // Chained modes start from a zero vector; they pad, and are refused below.
    std::array<std::uint8_t, EVP_MAX_IV_LENGTH> iv{};
    if (EVP_EncryptInit_ex2(c.ctx, nullptr, nullptr, iv.data(), nullptr) != 1) return ce::kTestUnit;
  }
  if (EVP_EncryptUpdate(c.ctx, out.data(), &length, zeros.data(), static_cast<int>(zeros.size())) != 1 ||
      EVP_EncryptFinal_ex(c.ctx, out.data() + length, &tail) != 1)
    return ce::kTestUnit;
  if (length + tail > static_cast<int>(kCipherUnit)) {
    OPENSSL_cleanse(out.data(), out.size());
    return ce::kUnitWouldGrow;
  }
  std::copy_n(out.begin(), kCipherUnit, stream.begin());
  OPENSSL_cleanse(out.data(), out.size());
  return 0;
}

struct Acquisition {
  Posting posting;
  int answer = 0;
  std::uint32_t key_algorithm = 0;
  std::uint32_t hash_algorithm = 0;
  std::array<std::uint8_t, kCipherUnit> stream{};
};

// Steps 4 to 6: derive, falling back on the best hash or cipher as the
// flags allow. Answers 0 with `d` set, 90, or 5202.
int derive_with_fallback(const CipherOptions& options, std::string_view password, Acquisition& a, Derived& d,
                         bool& fell_back) {
  for (;;) {
    d = derive_crypto_key(a.key_algorithm, a.hash_algorithm, password);
    switch (d.failed) {
      case Step::kOk: return 0;
      case Step::kHashData: return a.posting.post(ce::kHashData);
      case Step::kHash: {
        a.posting.post(ce::kCreateHash);
        if (options.force_hash) return runtime::kFileSystemError;
        const std::uint32_t best = best_hash_algorithm();
        if (best == 0 || best == a.hash_algorithm) return ce::kNoAlgorithm;
        a.hash_algorithm = best;
        break;
      }
      case Step::kKey: {
        a.posting.post(ce::kDeriveKey);
        if (options.force_key) return runtime::kFileSystemError;
        const std::uint32_t best = best_cipher_algorithm();
        if (best == 0 || best == a.key_algorithm) return a.posting.post(ce::kDeriveKey);
        a.key_algorithm = best;
        fell_back = true;
        break;
      }
    }
  }
}

void acquire(const CipherOptions& options, std::string_view password, Acquisition& a) {
  if (!known_provider(options)) {
    a.answer = a.posting.post(ce::kAcquireContext);
    return;
  }
  a.hash_algorithm = options.hash_algorithm != 0 ? options.hash_algorithm : best_hash_algorithm();
  a.key_algorithm = options.key_algorithm != 0 ? options.key_algorithm : best_cipher_algorithm();
  if (options.hash_key != 0) {
    // The hash's own key is derived from a "hash" of the RC2 algorithm, which
    // is no hash, so it fails as it always has.
    const Derived hash_key = derive_crypto_key(options.hash_key, alg_id::kRc2, password);
    if (hash_key.failed != Step::kOk) {
      const int base = ce::kHashKeyBase;
      a.posting.post((hash_key.failed == Step::kHash       ? ce::kCreateHash
                      : hash_key.failed == Step::kHashData ? ce::kHashData
                                                           : ce::kDeriveKey) +
                     base);
      a.answer = runtime::kFileSystemError;
      return;
    }
  }
  Derived d;
  bool fell_back = false;
  if (const int rc = derive_with_fallback(options, password, a, d, fell_back); rc != 0) {
    a.answer = rc;
    return;
  }
  int test = test_cipher_unit(d, a.stream);
  if (test != 0) a.posting.post(test);
  if (test != 0 && !options.force_key && !fell_back) {
    const std::uint32_t best = best_cipher_algorithm();
    if (best == 0) {
      a.answer = ce::kNoAlgorithm;
      return;
    }
    a.key_algorithm = best;
    d = derive_crypto_key(a.key_algorithm, a.hash_algorithm, password);
    if (d.failed != Step::kOk) {
      a.answer = a.posting.post(ce::kDeriveKey);
      return;
    }
    test = test_cipher_unit(d, a.stream);
    if (test != 0) a.posting.post(test);
  }
  a.answer = test != 0 ? runtime::kFileSystemError : 0;
}

struct Cache {
  std::mutex mutex;
  std::vector<std::shared_ptr<const CryptoKeyEntry>> entries;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

AcquiredKey acquire_crypto_key(const CipherOptions& options, std::string_view password) {
  const OwnerDigest digest = owner_digest(password, &options);
  Cache& c = cache();
  const std::lock_guard lock(c.mutex);
  for (const auto& entry : c.entries)
    if (entry->digest() == digest) return {entry, 0, std::nullopt};
  Acquisition a;
  acquire(options, password, a);
  AcquiredKey out;
  out.answer = a.answer;
  out.posted = a.posting.last();
  if (a.answer == 0) {
    out.entry = std::make_shared<const CryptoKeyEntry>(digest, a.key_algorithm, a.hash_algorithm, a.stream);
    c.entries.push_back(out.entry);
  }
  OPENSSL_cleanse(a.stream.data(), a.stream.size());
  return out;
}

std::size_t crypto_key_cache_size() {
  Cache& c = cache();
  const std::lock_guard lock(c.mutex);
  return c.entries.size();
}

void clear_crypto_key_cache() {
  Cache& c = cache();
  const std::lock_guard lock(c.mutex);
  c.entries.clear();
}

}  // namespace brenvik::table
