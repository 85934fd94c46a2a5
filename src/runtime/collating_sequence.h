#pragma once
// The collating sequence: how text becomes bytes that sort in the order a
// user expects, and how NOCASE keys fold case. A table stores a copy of the
// image it was created with, so its keys keep one order whatever the program
// later sets; storing and searching both go through the same two calls.
//
// Image layout (1152 bytes):
//   0    .. 255   ANSI (Windows-1252) order: weight of each byte
//   256  .. 511   OEM (code page 850) order: weight of each byte
//   512  .. 767   ANSI lower-case map
//   768  .. 1023  ANSI upper-case map
//   1024 .. 1151  OEM lower-case map for bytes 0x80 .. 0xFF (below 0x80 the
//                 ASCII map applies)
// Each order table of the default image is a permutation of 0..255, so equal
// weights mean equal bytes. Any 1152 bytes are a usable image: every lookup
// stays inside its table.
//
// Default order: control bytes, blank, then the other non-alphanumeric
// characters in byte order, digits, letters. Each letter comes as upper
// case, lower case, then its accented forms in pairs (A a À à Á á ...), so
// case is distinct but adjacent and accented letters sort beside their base.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace brenvik::runtime {

inline constexpr std::size_t kCollationImageBytes = 1152;
using CollationImage = std::array<std::uint8_t, kCollationImageBytes>;

namespace collation_layout {
inline constexpr std::size_t kAnsiOrder = 0;
inline constexpr std::size_t kOemOrder = 256;
inline constexpr std::size_t kAnsiLower = 512;
inline constexpr std::size_t kAnsiUpper = 768;
inline constexpr std::size_t kOemLowerHigh = 1024;
}  // namespace collation_layout

// The built-in image described above.
const CollationImage& default_collating_sequence();

// The program's current image (a copy; the default until set). Safe from any
// thread.
CollationImage access_collating_sequence();
void set_collating_sequence(const CollationImage& image);

// ANSI case folding through the image's maps.
std::uint8_t to_lower(const CollationImage& image, std::uint8_t byte) noexcept;
std::uint8_t to_upper(const CollationImage& image, std::uint8_t byte) noexcept;
// OEM case folding (ASCII below 0x80, the image's map above).
std::uint8_t to_lower_oem(const CollationImage& image, std::uint8_t byte) noexcept;

// Replaces ANSI text by its collation weights, in place. With `oem` the text
// is first taken to code page 850 (a character 850 lacks becomes '?', just as
// it does when an OEM table stores it) and weighed by the OEM order, so a key
// built from the program's buffer equals one built from the stored record.
void to_collation_order(const CollationImage& image, bool oem, std::span<std::uint8_t> bytes) noexcept;

}  // namespace brenvik::runtime
