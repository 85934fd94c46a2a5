#include "runtime/collating_sequence.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/codepage.h"

namespace brenvik::runtime {
namespace {

using namespace collation_layout;

// Letters in the order they collate, each base letter followed by its
// accented forms; every item is an upper/lower pair of Windows-1252 bytes
// (0 where a form has no upper case).
struct LetterPair {
  std::uint8_t upper;
  std::uint8_t lower;
};

// Accented forms beside their base letter, in the order they follow it.
const std::vector<std::vector<LetterPair>>& letters() {
  static const std::vector<std::vector<LetterPair>> table = [] {
    std::vector<std::vector<LetterPair>> t(26);
    for (int i = 0; i < 26; ++i)
      t[static_cast<std::size_t>(i)].push_back({static_cast<std::uint8_t>('A' + i), static_cast<std::uint8_t>('a' + i)});
    auto add = [&t](char base, std::uint8_t upper, std::uint8_t lower) {
      t[static_cast<std::size_t>(base - 'A')].push_back({upper, lower});
    };
    add('A', 0, 0xAA);  // ordinal a
    for (std::uint8_t c = 0xC0; c <= 0xC5; ++c) add('A', c, static_cast<std::uint8_t>(c + 0x20));
    add('A', 0xC6, 0xE6);  // AE
    add('C', 0xC7, 0xE7);
    add('D', 0xD0, 0xF0);  // eth
    for (std::uint8_t c = 0xC8; c <= 0xCB; ++c) add('E', c, static_cast<std::uint8_t>(c + 0x20));
    add('F', 0, 0x83);  // florin
    for (std::uint8_t c = 0xCC; c <= 0xCF; ++c) add('I', c, static_cast<std::uint8_t>(c + 0x20));
    add('N', 0xD1, 0xF1);
    add('O', 0, 0xBA);  // ordinal o
    for (std::uint8_t c = 0xD2; c <= 0xD6; ++c) add('O', c, static_cast<std::uint8_t>(c + 0x20));
    add('O', 0xD8, 0xF8);
    add('O', 0x8C, 0x9C);  // OE
    add('S', 0x8A, 0x9A);
    add('S', 0, 0xDF);  // sharp s
    add('T', 0xDE, 0xFE);  // thorn
    for (std::uint8_t c = 0xD9; c <= 0xDC; ++c) add('U', c, static_cast<std::uint8_t>(c + 0x20));
    add('Y', 0xDD, 0xFD);
    add('Y', 0x9F, 0xFF);
    add('Z', 0x8E, 0x9E);
    return t;
  }();
  return table;
}

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

CollationImage make_default() {
  CollationImage image{};
  std::vector<bool> letter(256, false);
  for (const auto& group : letters())
    for (const LetterPair& p : group) {
      if (p.upper) letter[p.upper] = true;
      letter[p.lower] = true;
    }

  // ANSI order: every byte gets the rank of its place in the sequence.
  std::vector<std::uint8_t> sequence;
  for (int b = 0; b < 256; ++b)
    if (!letter[static_cast<std::size_t>(b)] && !is_digit(static_cast<std::uint8_t>(b)))
      sequence.push_back(static_cast<std::uint8_t>(b));
  for (std::uint8_t d = '0'; d <= '9'; ++d) sequence.push_back(d);
  for (const auto& group : letters())
    for (const LetterPair& p : group) {
      if (p.upper) sequence.push_back(p.upper);
      sequence.push_back(p.lower);
    }
  for (std::size_t rank = 0; rank < sequence.size(); ++rank)
    image[kAnsiOrder + sequence[rank]] = static_cast<std::uint8_t>(rank);

  // Case maps.
  for (int b = 0; b < 256; ++b) {
    image[kAnsiLower + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    image[kAnsiUpper + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
  }
  for (const auto& group : letters())
    for (const LetterPair& p : group) {
      if (!p.upper) continue;
      image[kAnsiLower + p.upper] = p.lower;
      image[kAnsiUpper + p.lower] = p.upper;
    }

  // OEM order: a byte with an ANSI counterpart sorts where that character
  // does; one without (box drawing and the like) goes with the symbols, just
  // before the digits. The ranks make a permutation again.
  const unsigned first_digit = image[kAnsiOrder + '0'];
  std::vector<std::pair<unsigned, std::uint8_t>> oem;
  for (int b = 0; b < 256; ++b) {
    const auto o = static_cast<std::uint8_t>(b);
    const char c = static_cast<char>(o);
    unsigned weight;
    if (o < 0x80 || platform::oem_has_ansi(c))
      weight = 512u * image[kAnsiOrder + static_cast<std::uint8_t>(platform::oem_to_ansi(c))] + 256u;
    else
      weight = 512u * first_digit + o;  // below the first digit's 512 * w + 256
    oem.emplace_back(weight, o);
  }
  std::sort(oem.begin(), oem.end());
  for (std::size_t rank = 0; rank < oem.size(); ++rank)
    image[kOemOrder + oem[rank].second] = static_cast<std::uint8_t>(rank);

  // OEM lower case for the upper half, through the ANSI map.
  for (int b = 0x80; b < 256; ++b) {
    const char c = static_cast<char>(b);
    std::uint8_t lower = static_cast<std::uint8_t>(b);
    if (platform::oem_has_ansi(c)) {
      const auto a = static_cast<std::uint8_t>(platform::oem_to_ansi(c));
      const auto la = static_cast<char>(image[kAnsiLower + a]);
      if (platform::ansi_has_oem(la)) lower = static_cast<std::uint8_t>(platform::ansi_to_oem(la));
    }
    image[kOemLowerHigh + static_cast<std::size_t>(b - 0x80)] = lower;
  }
  return image;
}

std::mutex& current_mutex() {
  static std::mutex m;
  return m;
}

CollationImage& current_image() {
  static CollationImage image = default_collating_sequence();
  return image;
}

}  // namespace

const CollationImage& default_collating_sequence() {
  static const CollationImage image = make_default();
  return image;
}

CollationImage access_collating_sequence() {
  std::lock_guard lock(current_mutex());
  return current_image();
}

void set_collating_sequence(const CollationImage& image) {
  std::lock_guard lock(current_mutex());
  current_image() = image;
}

std::uint8_t to_lower(const CollationImage& image, std::uint8_t byte) noexcept { return image[kAnsiLower + byte]; }

std::uint8_t to_upper(const CollationImage& image, std::uint8_t byte) noexcept { return image[kAnsiUpper + byte]; }

std::uint8_t to_lower_oem(const CollationImage& image, std::uint8_t byte) noexcept {
  if (byte < 0x80) return (byte >= 'A' && byte <= 'Z') ? static_cast<std::uint8_t>(byte + 0x20) : byte;
  return image[kOemLowerHigh + (byte - 0x80u)];
}

void to_collation_order(const CollationImage& image, bool oem, std::span<std::uint8_t> bytes) noexcept {
  if (oem) {
    for (std::uint8_t& b : bytes) b = image[kOemOrder + static_cast<std::uint8_t>(platform::ansi_to_oem(static_cast<char>(b)))];
  } else {
    for (std::uint8_t& b : bytes) b = image[kAnsiOrder + b];
  }
}

}  // namespace brenvik::runtime
