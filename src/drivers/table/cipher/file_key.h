#pragma once
// The owner of a table file as the engine's open sees it: the password (the
// control block's owner text, read only here) and, when the file's driver
// string or properties gave any cipher setting, the derived-key cipher's
// settings. Without a password the file is plain; without settings it is
// enciphered with the built-in cipher.

#include <memory>
#include <optional>
#include <string_view>

#include "drivers/table/cipher/cipher_failure.h"
#include "drivers/table/cipher/cipher_options.h"
#include "drivers/table/cipher/owner_digest.h"
#include "drivers/table/store/unit_cipher.h"

namespace brenvik::table {

struct FileKey {
  std::string_view password;
  const CipherOptions* options = nullptr;

  bool enciphered() const noexcept { return !password.empty(); }
  // Tells this owner from any other without keeping the text.
  OwnerDigest digest() const { return owner_digest(password, enciphered() ? options : nullptr); }
};

struct MadeCipher {
  std::unique_ptr<UnitCipher> cipher;   // null for a plain file or on failure
  int answer = 0;                       // 0, 90 or 5202
  std::optional<CipherFailure> posted;  // the last failure posted
};

MadeCipher make_file_cipher(const FileKey& key);

}  // namespace brenvik::table
