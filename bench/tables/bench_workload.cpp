/*
 * Builds the Employee record image for a record number and reads single fields back out of one.
 * The image depends only on its two arguments, so both stores are given the same bytes. Fields are
 * placed by the offsets in the header, with texts filled out with blanks and cut to their length.
 */
#include "tables/bench_workload.h"

#include <cstring>

#include "runtime/decimal.h"
#include "runtime/packed_decimal.h"

namespace brenvik::bench {

std::vector<std::uint8_t> employee_image(std::int32_t i, std::int32_t payers) {
  std::vector<std::uint8_t> image(kEmployeeLength, 0);
  // Text fields blank, as a cleared record has them (offsets 8 .. 256).
  std::memset(image.data() + 8, ' ', 257 - 8);
  // Record 250 over 100 payers belongs to payer 51.
  const std::int32_t payer = i % payers + 1;
  std::memcpy(image.data() + kPayerOffset, &payer, 4);
  std::memcpy(image.data() + kAutoIncOffset, &i, 4);
  // Five digits at most keep this within the field's six bytes; the ids repeat after 100,000, so
  // record 100,001 is U1.
  const std::string user = "U" + std::to_string(i % 100000);
  std::memcpy(image.data() + kUserIdOffset, user.data(), std::min(user.size(), kUserIdLength));
  // Names spread over the alphabet, not in the order of the numbers.
  const std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u;
  std::string name = "Surname";
  for (int k = 0; k < 6; ++k) name += static_cast<char>('A' + (h >> (k * 5)) % 26);
  name += " " + std::to_string(i);
  std::memcpy(image.data() + kName01Offset, name.data(), std::min(name.size(), kName01Length));
  runtime::pack_decimal(runtime::Decimal::from_cents(i % 100000), 2, std::span(image).subspan(264, 5));
  return image;
}

std::int32_t image_payer(const std::vector<std::uint8_t>& image) {
  std::int32_t payer;
  std::memcpy(&payer, image.data() + kPayerOffset, 4);
  return payer;
}

std::string image_text(const std::vector<std::uint8_t>& image, std::size_t offset, std::size_t length) {
  std::string text(reinterpret_cast<const char*>(image.data() + offset), length);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace brenvik::bench
