#pragma once
// The table driver's driver-string builder, "Brisquet Driver String
// Builder": the transaction control file, the decimal check and the cipher
// settings of a driver string, edited in a window of the window model and
// written back on OK. With HideNonEncrypt set (the flag is then cleared) the
// window is 28 units shorter, titled "Set Encryption Properties", and shows
// the cipher settings only.

#include <string>
#include <utility>
#include <vector>

#include "runtime/window_system.h"

namespace brenvik::table_driver {

namespace builder_control {
inline constexpr int kTcfLabel = 1, kTcf = 2, kTcfButton = 3, kDecimalCheck = 4, kEncryption = 5, kProviderLabel = 6,
                     kProvider = 7, kTypeLabel = 8, kType = 9, kKeyLabel = 10, kKey = 11, kHashLabel = 12, kHash = 13,
                     kForceKey = 14, kForceHash = 15, kNotice = 16, kOk = 17, kCancel = 18, kHelp = 19;
}  // namespace builder_control

using NamedNumbers = std::vector<std::pair<const char*, unsigned>>;
const std::vector<const char*>& builder_providers();
const NamedNumbers& builder_provider_types();
const NamedNumbers& builder_key_algorithms();
const NamedNumbers& builder_hash_algorithms();

// 1 for OK (the driver string then holds the edited options), 0 for Cancel.
int run_builder_window(runtime::WindowSystem& system, std::string& driver_string, bool hide_non_encryption);

}  // namespace brenvik::table_driver
