/*
 * Answers and sets numbered driver properties whose numbers and values arrive as text. The entry
 * points parse the number, then use the sign of the index to choose between file, field and memo
 * handlers; the file handlers are here. File properties read or change the control block directly,
 * or go through its trace file or the host in the context. A declined property comes back as
 * nullopt, which differs from an answer with empty text. Two of the sets destroy the control
 * block, so a caller must look at block_released before using the block again.
 */
#include "drivers/base/properties.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "drivers/base/file_state.h"
#include "drivers/base/property_numbers.h"
#include "drivers/base/property_text.h"
#include "drivers/base/trace.h"

namespace brenvik::drivers {

namespace detail {

// Reads leniently: leading blanks, one optional sign, then digits up to the first other character.
// " -12abc" gives -12, while an empty text, a lone sign or "abc" gives 0. property_number is the
// strict counterpart.
std::int64_t value_number(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && value[i] == ' ') ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  std::int64_t n = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    const int d = value[i] - '0';
    // Tests before multiplying, because signed overflow is undefined. Once the value reaches kMax
    // it stays there through further digits, and the negated form is -kMax, so the negation below
    // cannot overflow either.
    n = n > (kMax - d) / 10 ? kMax : n * 10 + d;
  }
  return negative ? -n : n;
}

}  // namespace detail

namespace {

using detail::yes_no;
namespace P = property;

std::string number_text(std::int64_t n) { return std::to_string(n); }

// A key block's answer in place of its descriptor's address.
std::string key_answer(const DrvKCB* key) { return key != nullptr ? number_text(key->number + 1) : std::string(); }

// Comparing the BLOB flag with the argument puts each memo in exactly one of the two counts, so
// together they equal block.memos.size().
std::uint32_t count_memos(const DrvFCB& block, bool blobs) {
  return static_cast<std::uint32_t>(std::count_if(block.memos.begin(), block.memos.end(), [&](const DrvMCB& m) {
    return ((m.flags & runtime::kMemoBlob) != 0) == blobs;
  }));
}

bool has_state(const DrvFCB& block, std::uint32_t bit) { return (block.state & bit) != 0; }
bool has_attribute(const DrvFCB& block, std::uint8_t bit) { return (block.attributes & bit) != 0; }

// Text that reads as zero clears the bit, including an empty or non-numeric value; any other
// number sets it, negative ones too.
void set_attribute(DrvFCB& block, std::uint8_t bit, std::string_view value) {
  if (detail::value_number(value) != 0) block.attributes |= bit;
  else block.attributes &= static_cast<std::uint8_t>(~bit);
}

// Clamped before narrowing: 300 becomes 255 and -5 becomes 0, where a bare cast would turn 300
// into 44.
std::uint8_t option_byte(std::string_view value) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(detail::value_number(value), 0, 255));
}

std::optional<std::string> feature_bit(const PropertyContext& context, int bit) {
  if (context.registration == nullptr) return std::nullopt;
  return yes_no(registration_feature_bit(*context.registration, bit));
}

}  // namespace

// The whole text between the outer blanks must be digits. " 29453 " gives 29453, while "-5", "+5",
// "12a" and "2147483648", which is one past the 32-bit range, give nullopt.
std::optional<std::int32_t> property_number(std::string_view property) {
  std::size_t first = property.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t last = property.find_last_not_of(' ');
  const std::string_view digits = property.substr(first, last - first + 1);
  // from_chars accepts a minus sign, so the first character is tested here to keep negative
  // numbers out.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::int32_t n = 0;
  // Comparing end with the end of the text catches trailing characters, since from_chars reports
  // success after reading only a leading number.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

// The index matters only to the first two cases, where it is the operation or type being asked
// about. A missing context part or trace file declines the property, so the caller can try
// elsewhere.
std::optional<std::string> get_file_property(DrvFCB& block, const PropertyContext& context,
                                             std::int32_t number, std::int32_t index) {
  const TraceFile* trace = trace_of(block);
  switch (number) {
    case P::kOffersOperation:
      if (context.capabilities == nullptr) return std::nullopt;
      return yes_no(context.capabilities->offers(index));
    case P::kStoresType:
      if (context.capabilities == nullptr) return std::nullopt;
      return yes_no(context.capabilities->stores(index));
    case P::kOrderKey:
      // During a BUILD the key being built, else the current order.
      if (has_state(block, file_state::kBuildInProgress) && block.pending_build_key != nullptr)
        return key_answer(block.pending_build_key);
      // Without an order key the answer is an empty text, not a declined property.
      return key_answer(block.order_key);
    case P::kLogout: {
      if (context.host == nullptr || block.file == nullptr) return std::nullopt;
      auto n = context.host->logout_number(*block.file);
      if (!n) return std::nullopt;
      return number_text(*n);
    }
    case P::kTraceFile:
      if (trace == nullptr) return std::nullopt;
      // A trace file that is not logging answers with an empty name; only a block without a trace
      // file declines.
      return trace->logging() ? trace->name() : std::string();
    case P::kWatched: return yes_no(has_state(block, file_state::kWatched));
    case P::kHeld: return yes_no(has_state(block, file_state::kHeld));
    case P::kBuildProgressStep: return yes_no(has_state(block, file_state::kBuildInProgress));
    case P::kBuildProgress:
      // The stored progress counts only while a build runs; at other times the answer is 0,
      // whatever the field still holds.
      return number_text(has_state(block, file_state::kBuildInProgress) ? block.build_progress : 0);
    case P::kDriverName:
      // The registration's name wins over the profile's, and the property is declined only when
      // both are missing.
      if (context.registration != nullptr) return std::string(registration_driver_name(*context.registration));
      if (block.profile == nullptr) return std::nullopt;
      return std::string(block.profile->name);
    case P::kFeature24: return feature_bit(context, 24);
    case P::kFeature22: return feature_bit(context, 22);
    case P::kRecordLength: return number_text(block.record_length);
    case P::kBlobCount: return number_text(count_memos(block, true));
    case P::kMemoCount: return number_text(count_memos(block, false));
    case P::kFieldCount: return number_text(static_cast<std::int64_t>(block.fields.size()));
    case P::kEncrypt: return yes_no(has_attribute(block, fcb_attr::kEncrypt));
    case P::kDriverString: return block.driver_string.value_or("");
    case P::kOwner: return std::string();  // never the password
    case P::kName: return block.file_name.value_or("");
    case P::kLabel: return block.table_name.value_or("");
    case P::kOem: return yes_no(has_attribute(block, fcb_attr::kOem));
    case P::kReclaim: return yes_no(has_attribute(block, fcb_attr::kReclaim));
    case P::kTraceDetail:
      if (trace == nullptr) return std::nullopt;
      return number_text(trace->detail());
    case P::kNothing: return std::string();
    // The record length sits between two fixed zeros: a length of 128 gives "0:128:0".
    case P::kRecordLayout: return "0:" + number_text(block.record_length) + ":0";
    case P::kTraceOption2:
      if (trace == nullptr) return std::nullopt;
      return number_text(trace->second_option());
    case P::kRuntimeWord: return yes_no(block.file != nullptr && block.file->runtime_word != 0);
    case P::kDuplicateKey: return key_answer(block.duplicate_key);
    case P::kThread: return yes_no(has_attribute(block, fcb_attr::kThread));
    case P::kCreate: return yes_no(has_attribute(block, fcb_attr::kCreate));
    case P::kDefaultExtension:
      if (context.default_extension.empty()) return std::nullopt;
      return std::string(context.default_extension);
    default: return std::nullopt;  // 1, 29232, 29511 and the rest: the driver's own
  }
}

// Returns nullopt for a declined property and a SetOutcome for a handled one, even when its error
// is not 0. The order of tests within a case decides which of the two a caller sees.
std::optional<SetOutcome> set_file_property(DrvFCB& block, const PropertyContext& context,
                                            std::int32_t number, std::string_view value) {
  TraceFile* trace = trace_of(block);
  const bool open = has_state(block, file_state::kOpen);
  const bool needs_file = number == P::kLogout || number == P::kDriverName || number == P::kChangeDriver;
  // These three cases dereference block.file, so they are declined together here when it is null.
  if (needs_file && block.file == nullptr) return std::nullopt;
  switch (number) {
    case P::kLogout: {
      if (context.host == nullptr) return std::nullopt;
      if (!open) return SetOutcome{.error = 37};
      // Only the sign of the value counts: zero or more passes true, a negative number passes
      // false. Text without digits reads as 0 and so passes true.
      auto rc = context.host->set_logout_member(*block.file, detail::value_number(value) >= 0);
      if (!rc) return std::nullopt;
      return SetOutcome{.error = *rc};
    }
    case P::kTraceLine:
      if (trace == nullptr) return std::nullopt;
      trace->write_text(value);
      return SetOutcome{};
    case P::kTraceFile:
      if (trace == nullptr) return std::nullopt;
      // An empty value is the request to stop logging, so it never reaches start_logging as a
      // name.
      if (value.empty()) trace->stop_logging();
      else trace->start_logging(value);
      return SetOutcome{};
    case P::kBuildProgressStep: {
      const std::int64_t step = detail::value_number(value);
      // Zero only clears the flag and leaves the last interval in place.
      if (step == 0) {
        block.state &= ~file_state::kBuildByEvents;
      } else {
        block.state |= file_state::kBuildByEvents;
        // A larger step gives a shorter interval: 1 gives 100, 100 gives 1, and 250 is held to 100
        // and also gives 1. A negative step is held to 1. The clamp keeps the result between 1 and
        // 100, so the interval is never zero.
        block.build_progress_interval = static_cast<std::uint16_t>(101 - std::clamp<std::int64_t>(step, 1, 100));
      }
      return SetOutcome{};
    }
    case P::kDriverName: {
      // Whether the host offers the change is asked before the open test, so an open file under a
      // host without this service is declined and does not get error 52.
      if (context.host == nullptr || !context.host->offers_file_change()) return std::nullopt;
      if (open) return SetOutcome{.error = 52};
      // The reference is taken out of the block while the block still exists, since block.file
      // cannot be read after the call.
      runtime::FileControlBlock& file = *block.file;
      // The block is gone from here on.
      const bool changed = context.host->change_file(file, value);
      // block_released is true even when the change is refused, because the block is destroyed
      // before the host answers.
      return SetOutcome{.error = changed ? 0 : 90, .block_released = true};
    }
    case P::kChangeDriver: {
      if (context.host == nullptr || !context.host->offers_driver_change()) return std::nullopt;
      if (open) return SetOutcome{.error = 52};
      runtime::FileControlBlock& file = *block.file;
      // Limited to the 32-bit range before narrowing, so an oversized number becomes the nearest
      // limit and does not wrap to some other driver number.
      const auto driver = static_cast<std::int32_t>(std::clamp<std::int64_t>(
          detail::value_number(value), std::numeric_limits<std::int32_t>::min(),
          std::numeric_limits<std::int32_t>::max()));
      context.host->change_driver(file, driver);
      // The host call returns nothing, so the outcome carries no error whatever happened there.
      return SetOutcome{.block_released = true};
    }
    case P::kEncrypt: set_attribute(block, fcb_attr::kEncrypt, value); return SetOutcome{};
    case P::kOem: set_attribute(block, fcb_attr::kOem, value); return SetOutcome{};
    case P::kDriverString:
      block.driver_string = std::string(value);
      // The bit goes with the stored text, as it does for the owner and the file name below; the
      // two are changed together.
      block.fixed_names |= fixed_name::kDriverString;
      return SetOutcome{};
    case P::kOwner:
      // Straight into the wiped buffer; the old copy is wiped by the move.
      block.owner = SecretText::from_name(value.data(), static_cast<std::int32_t>(value.size()));
      block.fixed_names |= fixed_name::kOwner;
      return SetOutcome{};
    case P::kName:
      block.file_name = std::string(value);
      block.fixed_names |= fixed_name::kFileName;
      return SetOutcome{};
    case P::kTraceDetail:
      if (trace == nullptr) return std::nullopt;
      trace->set_detail(option_byte(value));
      return SetOutcome{};
    case P::kTraceOption2:
      if (trace == nullptr) return std::nullopt;
      trace->set_second_option(option_byte(value));
      return SetOutcome{};
    // Some properties that can be read end up here on a set, among them kThread, kCreate and
    // kReclaim.
    default: return std::nullopt;
  }
}

std::optional<std::string> get_property(DrvFCB& block, const PropertyContext& context,
                                        std::string_view property, std::int32_t index) {
  const auto number = property_number(property);
  if (!number) return std::nullopt;
  // For these two the index is an argument, not a field or memo number, so they must be picked out
  // before the index is used for routing.
  if (*number == P::kOffersOperation || *number == P::kStoresType)
    return get_file_property(block, context, *number, index);
  // Takes a plain memo number, and a negative index reaches the same handler further down, so 3
  // and -3 both ask about memo 3. Index 0 is passed on as memo 0.
  if (*number == P::kBlobHandle && index >= 0)
    return get_memo_property(block, *number, static_cast<std::uint32_t>(index));
  if (index > 0) return get_field_property(block, *number, static_cast<std::uint32_t>(index));
  // Widened to 64 bits before negating, because the lowest 32-bit value has no positive
  // counterpart in 32 bits; it becomes 2147483648, which fits the unsigned type.
  if (index < 0) return get_memo_property(block, *number, static_cast<std::uint32_t>(-static_cast<std::int64_t>(index)));
  return get_file_property(block, context, *number, index);
}

std::optional<SetOutcome> set_property(DrvFCB& block, const PropertyContext& context,
                                       std::string_view property, std::string_view value,
                                       std::int32_t index) {
  const auto number = property_number(property);
  if (!number) return std::nullopt;
  // Routes by the sign of the index alone, without the exceptions get_property makes.
  if (index > 0) return set_field_property(block, *number, static_cast<std::uint32_t>(index), value);
  if (index < 0)
    return set_memo_property(block, *number, static_cast<std::uint32_t>(-static_cast<std::int64_t>(index)), value);
  return set_file_property(block, context, *number, value);
}

std::optional<std::string> get_blob_property(DrvFCB& block, std::string_view property, std::int32_t blob) {
  const auto number = property_number(property);
  // Numbers below 1 are declined before the cast, which would otherwise turn -1 into 4294967295.
  if (!number || blob < 1) return std::nullopt;
  return get_memo_property(block, *number, static_cast<std::uint32_t>(blob));
}

std::optional<SetOutcome> set_blob_property(DrvFCB& block, std::string_view property, std::string_view value,
                                            std::int32_t blob) {
  const auto number = property_number(property);
  if (!number || blob < 1) return std::nullopt;
  return set_memo_property(block, *number, static_cast<std::uint32_t>(blob), value);
}

// Reverses key_answer: the block with number 0 was answered as "1", and "1" leads back to keys[0].
// An empty text, which stands for no key, fails to parse and gives null.
DrvKCB* key_from_property(DrvFCB& block, std::string_view answer) {
  const auto n = property_number(answer);
  if (!n || *n < 1 || static_cast<std::size_t>(*n) > block.keys.size()) return nullptr;
  DrvKCB& key = block.keys[static_cast<std::size_t>(*n) - 1];
  // bind_keys sets the owner only after a key has passed its name and count checks, so a block it
  // never got that far with is not handed out.
  return key.owner == &block ? &key : nullptr;
}

}  // namespace brenvik::drivers
