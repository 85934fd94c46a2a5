#pragma once
// A digest that stands for an owner password (and the cipher settings it
// goes with) wherever the engine must tell two owners apart after the text
// is gone: the key cache and the list of open table files. It is salted
// with a number drawn once per process, so a digest left in a core names no
// password on its own.

#include <array>
#include <cstdint>
#include <string_view>

#include "drivers/table/cipher/cipher_options.h"

namespace brenvik::table {

using OwnerDigest = std::array<std::uint8_t, 32>;

// `options` null stands for the built-in cipher; an empty password for none.
OwnerDigest owner_digest(std::string_view password, const CipherOptions* options);

}  // namespace brenvik::table
