/*
 * Reads and writes fields directly in the bytes of a record image. Each slot must lie within its
 * image, since offsets are used as given. The text readers return views into the image, so these
 * hold only while it lives and change when it does.
 */
#include "filing/record_slots.h"

#include <algorithm>
#include <cstring>

#include "runtime/packed_decimal.h"

namespace brenvik::filing {

std::string_view raw_at(ConstImage image, Slot s) {
  return {reinterpret_cast<const char*>(image.data() + s.offset), s.length};
}

std::string_view text_at(ConstImage image, Slot s) {
  // Leading and inner blanks stay; an all-blank field gives an empty view.
  std::string_view t = raw_at(image, s);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

std::string_view span_at(ConstImage image, std::uint32_t first, std::uint32_t count) {
  return {reinterpret_cast<const char*>(image.data() + first - 1), count};
}

std::int64_t long_at(ConstImage image, Slot s) {
  std::int32_t v = 0;
  // Copied bytewise because the offset need not be aligned for a 32-bit read.
  std::memcpy(&v, image.data() + s.offset, sizeof v);
  return v;
}

std::uint8_t byte_at(ConstImage image, Slot s) { return image[s.offset]; }

runtime::Decimal decimal_at(ConstImage image, Slot s) {
  return runtime::unpack_decimal(image.subspan(s.offset, s.length), s.places).value_or(runtime::Decimal{});
}

void put_text(Image image, Slot s, std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), s.length);
  std::memcpy(image.data() + s.offset, text.data(), n);
  std::memset(image.data() + s.offset + n, ' ', s.length - n);
}

void blank(Image image) { std::fill(image.begin(), image.end(), std::uint8_t{' '}); }

}  // namespace brenvik::filing
