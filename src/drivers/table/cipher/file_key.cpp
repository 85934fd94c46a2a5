/*
 * Picks a table file's cipher: none without a password, the built-in one without settings,
 * otherwise one over a shared cached key.
 */
#include "drivers/table/cipher/file_key.h"

#include "drivers/table/cipher/builtin_cipher.h"
#include "drivers/table/cipher/crypto_key_cache.h"

namespace brenvik::table {

MadeCipher make_file_cipher(const FileKey& key) {
  MadeCipher made;
  if (!key.enciphered()) return made;
  if (key.options == nullptr) {
    made.cipher = std::make_unique<BuiltInCipher>(key.password);
    return made;
  }
  AcquiredKey acquired = acquire_crypto_key(*key.options, key.password);
  made.answer = acquired.answer;
  // Handed on even when the answer is 0, since a fallback may have posted a failure.
  made.posted = std::move(acquired.posted);
  if (acquired.answer == 0) made.cipher = std::make_unique<CryptoCipher>(std::move(acquired.entry));
  return made;
}

}  // namespace brenvik::table
