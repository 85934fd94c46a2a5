/*
 * Works out which operations a driver offers and which field types it stores, and answers
 * questions about both. build checks the declared codes and fills two byte lists, which offers and
 * stores search and bytes writes out. Invalid or repeated declarations throw while the lists are
 * built; a later question about an unknown code simply gets a no.
 */
#include "drivers/base/capabilities.h"

#include <algorithm>
#include <bitset>
#include <stdexcept>

namespace brenvik::drivers {

namespace {

// The range test must come before the cast, which would turn 257 into 1 and match code 1.
bool contains(const std::vector<std::uint8_t>& list, int code) {
  return code >= 0 && code <= 255 &&
         std::find(list.begin(), list.end(), static_cast<std::uint8_t>(code)) != list.end();
}

// Digits only, with blanks around them; anything else names no property.
std::optional<int> property_number(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  // A character other than a blank is known to exist here, so the second search succeeds. With two
  // blanks before 42 and one after, first is 2, the last digit is at 3, and the length is 2.
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > 9) return std::nullopt;  // no property number is that long
  int value = 0;
  // Nine digits make at most 999999999, which fits an int, so the sum cannot overflow. A sign is
  // refused like any other character that is not a digit.
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// The handlers decide what is offered; listing_order decides only the sequence. Handlers 3, 7, 5
// with the order 7, 9, 3, 7 give 7, 3, 5: 9 has no handler, the second 7 is skipped, and 5 is
// added at the end.
CapabilityLists CapabilityLists::build(std::span<const DriverOpcode> handled,
                                       std::span<const runtime::TypeCode> stored,
                                       std::span<const DriverOpcode> listing_order) {
  std::bitset<256> have;
  for (DriverOpcode op : handled) {
    const int code = to_int(op);
    if (code < 1 || code > kLastRuledOpcode) {
      throw std::invalid_argument("capability list: " + std::to_string(code) +
                                  " is not an operation code");
    }
    if (have.test(static_cast<std::size_t>(code))) {
      throw std::invalid_argument("capability list: operation " + std::to_string(code) +
                                  " has two handlers");
    }
    have.set(static_cast<std::size_t>(code));
  }

  CapabilityLists lists;
  std::bitset<256> listed;
  for (DriverOpcode op : listing_order) {
    const int code = to_int(op);
    // The range test stands first because bitset::test throws on an index outside the set.
    if (code < 1 || code > kLastRuledOpcode || !have.test(static_cast<std::size_t>(code)) ||
        listed.test(static_cast<std::size_t>(code))) {
      continue;  // no handler: not offered, whatever the order says
    }
    listed.set(static_cast<std::size_t>(code));
    lists.operations_.push_back(static_cast<std::uint8_t>(code));
  }
  // Handled operations that the order leaves out follow by rising code, so none is lost.
  for (int code = 1; code <= kLastRuledOpcode; ++code) {
    const auto bit = static_cast<std::size_t>(code);
    if (have.test(bit) && !listed.test(bit)) lists.operations_.push_back(static_cast<std::uint8_t>(code));
  }

  std::bitset<256> types;
  // Types keep the caller's sequence, and a repeat is an error here, whereas a repeat in
  // listing_order is skipped.
  for (runtime::TypeCode type : stored) {
    const int code = static_cast<int>(type);
    if (code < 1 || code > runtime::kLastTypeCode) {
      throw std::invalid_argument("capability list: " + std::to_string(code) +
                                  " is not a storable type code");
    }
    if (types.test(static_cast<std::size_t>(code))) {
      throw std::invalid_argument("capability list: type " + std::to_string(code) +
                                  " is listed twice");
    }
    types.set(static_cast<std::size_t>(code));
    lists.types_.push_back(static_cast<std::uint8_t>(code));
  }
  return lists;
}

bool CapabilityLists::offers(int operation) const { return contains(operations_, operation); }

bool CapabilityLists::stores(int type) const { return contains(types_, type); }

// Each list is preceded by its count: operations 7 and 3 with type 4 give the bytes 2, 7, 3, 1, 4.
std::vector<std::uint8_t> CapabilityLists::bytes() const {
  // Both counts fit a byte: there are at most 108 codes and 31 types.
  std::vector<std::uint8_t> out;
  out.reserve(2 + operations_.size() + types_.size());
  out.push_back(static_cast<std::uint8_t>(operations_.size()));
  out.insert(out.end(), operations_.begin(), operations_.end());
  out.push_back(static_cast<std::uint8_t>(types_.size()));
  out.insert(out.end(), types_.begin(), types_.end());
  return out;
}

std::optional<std::string> capability_property(const CapabilityLists& lists,
                                               std::string_view property, std::int32_t index) {
  // Text that is not a number leaves this empty; an empty optional equals neither constant, so the
  // call ends in nullopt. That keeps an unknown property apart from the answer "0".
  const std::optional<int> number = property_number(property);
  if (number == kPropertyOffersOperation) return lists.offers(index) ? "1" : "0";
  if (number == kPropertyStoresType) return lists.stores(index) ? "1" : "0";
  return std::nullopt;
}

// The driver supplies only its handlers; stored types and listing order are the same for each
// caller.
CapabilityLists table_driver_capabilities(std::span<const DriverOpcode> handled) {
  return CapabilityLists::build(handled, kTableDriverStoredTypes, kTableDriverListingOrder);
}

}  // namespace brenvik::drivers
