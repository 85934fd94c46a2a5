/*
 * Applies the switches of a driver string or a SEND text to one file's option state, or answers
 * their current values. Both entry points at the end build a short-lived TableDriverOption, give
 * its handler to the switch parser and read error() once the parser is done. The settings outlast
 * that object because it works on the caller's TableOptionState by reference. FLAGS, PNM and PNMQ
 * go through hooks in that state, while TCF and the queue registry come from the services.
 */
#include "drivers/table_driver/options/table_driver_option.h"

#include <charconv>
#include <limits>

#include "drivers/base/file_state.h"

namespace brenvik::drivers {
namespace {

// The whole text must be digits: "12" gives 12 and "007" gives 7, but "", "-1", " 5" and "12x"
// give none, as does a number too large for 64 bits.
std::optional<std::uint64_t> plain_decimal(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Parsing in 64 bits lets the range test see the true value: 4294967295 passes, and 4294967296 is
// refused instead of wrapping to 0.
std::optional<std::uint32_t> plain_u32(std::string_view text) {
  const auto n = plain_decimal(text);
  if (!n || *n > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(*n);
}

// A null answer means that the caller wants no text, so a query then has no effect.
void answer_with(std::string* answer, std::string_view text) {
  if (answer != nullptr) answer->assign(text);
}

void answer_number(std::string* answer, std::uint32_t n) {
  if (answer != nullptr) *answer = std::to_string(n);
}

}  // namespace

TableDriverOption::TableDriverOption(const DrvFCB& block, TableOptionState& options,
                                     TableOptionServices services)
    : block_(block), options_(options), services_(services) {}

// The lambda holds a pointer to this object, not a copy, so refusals made during parsing end up in
// the error_ that error() reads.
SwitchHandler TableDriverOption::handler() {
  return [this](std::string_view name, std::optional<std::string_view> value, std::string* answer) {
    (*this)(name, value, answer);
  };
}

bool TableDriverOption::is_open() const { return (block_.state & file_state::kOpen) != 0; }

// Asking for a cipher option creates the settings as well, so a filled options_.cipher doesn't
// prove that a switch has set anything.
CipherSettings& TableDriverOption::cipher() {
  if (!options_.cipher) options_.cipher.emplace();
  return *options_.cipher;
}

// Keeps the first refusal; later ones don't overwrite it.
void TableDriverOption::refuse() {
  if (error_ == 0) error_ = kTableOptionBadValue;
}

void TableDriverOption::set_number(std::uint32_t& target, std::string_view value) {
  if (const auto n = plain_u32(value)) target = *n;
  else refuse();
}

void TableDriverOption::operator()(std::string_view name, std::optional<std::string_view> value,
                                   std::string* answer) {
  const auto is = [name](std::string_view option) { return same_switch_name(name, option); };
  const auto on_off = [answer](bool on) { answer_with(answer, on ? "ON" : "OFF"); };
  const auto true_false = [answer](bool on) { answer_with(answer, on ? "TRUE" : "FALSE"); };

  if (is("FULLBUILD")) {
    // Only "ON" switches it on; any other word, "1" or "YES" included, switches it off without a
    // refusal.
    if (value) options_.full_build = same_switch_name(*value, "ON");
    else on_off(options_.full_build);
  } else if (is("DecimalCheck")) {
    // The reverse of FULLBUILD: only "OFF" switches the check off, and an unknown word leaves it
    // on.
    if (value) options_.decimal_check = !same_switch_name(*value, "OFF");
    else on_off(options_.decimal_check);
  } else if (is("PageCacheBytes")) {
    if (value) set_number(options_.page_cache_bytes, *value);
    else answer_number(answer, options_.page_cache_bytes);
  } else if (is("FLAGS")) {
    // Returns before the value is looked at, so on a closed file even a malformed number isn't
    // refused.
    if (!is_open()) return;
    if (value) {
      const auto n = plain_u32(*value);
      // The number is checked before the hook, so a bad value is refused even when no hook is set.
      if (!n) refuse();
      else if (options_.hooks.write_flags) options_.hooks.write_flags(*n);
    } else if (options_.hooks.read_flags) {
      answer_number(answer, options_.hooks.read_flags());
    }
  } else if (is("Container")) {
    if (value) cipher().container.assign(*value);
    else answer_with(answer, cipher().container);
  } else if (is("Provider")) {
    if (value) cipher().provider.assign(*value);
    else answer_with(answer, cipher().provider);
  } else if (is("ProviderType")) {
    if (value) set_number(cipher().provider_type, *value);
    else answer_number(answer, cipher().provider_type);
  } else if (is("HashAlgorithm")) {
    if (value) set_number(cipher().hash_algorithm, *value);
    else answer_number(answer, cipher().hash_algorithm);
  } else if (is("HashKey")) {
    if (value) set_number(cipher().hash_key, *value);
    else answer_number(answer, cipher().hash_key);
  } else if (is("KeyAlgorithm")) {
    if (value) set_number(cipher().key_algorithm, *value);
    else answer_number(answer, cipher().key_algorithm);
  } else if (is("ForceHash")) {
    if (value) cipher().force_hash = same_switch_name(*value, "TRUE");
    else true_false(cipher().force_hash);
  } else if (is("ForceKey")) {
    if (value) cipher().force_key = same_switch_name(*value, "TRUE");
    else true_false(cipher().force_key);
  } else if (is("PNM")) {
    // The value here is the name to search from, not a setting, so this option answers although it
    // was given a value. When no table is found the answer stays untouched.
    if (!is_open() || !value || !options_.hooks.first_table_name_from) return;
    if (auto found = options_.hooks.first_table_name_from(*value)) answer_with(answer, *found);
  } else if (is("PNMQ")) {
    if (!value) return;
    const auto id = plain_decimal(*value);
    std::shared_ptr<TableNameQueue> queue;
    // Queue ids are signed 64-bit, so a number above 9223372036854775807 is never looked up. It
    // leaves queue null and is refused below, like an id that isn't registered.
    if (id && *id <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      queue = services_.queues->find(static_cast<std::int64_t>(*id));
    if (queue == nullptr) {
      refuse();
      return;
    }
    // The shared pointer keeps the queue alive while the hook fills it, even if the registry drops
    // it meanwhile.
    if (options_.hooks.list_table_names) options_.hooks.list_table_names(*queue);
  } else if (is("TCF")) {
    // The name belongs to the service and not to this file's options; with the default services,
    // setting it through one file changes it for the whole process.
    if (value) services_.tcf->replace(*value);
    else if (auto current = services_.tcf->current()) answer_with(answer, *current);
  }
  // Any other name is accepted and changes nothing.
}

TableSendAnswer table_send_switch(const DrvFCB& block, TableOptionState& options, std::string_view text,
                                  TableOptionServices services) {
  TableDriverOption option(block, options, services);
  TableSendAnswer out;
  out.text = send_switch(text, option.handler());
  // Read only after send_switch has returned, since the handler sets the error during that call.
  out.error = option.error();
  return out;
}

int apply_table_driver_string(const DrvFCB& block, TableOptionState& options, std::string_view driver_string,
                              TableOptionServices services) {
  TableDriverOption option(block, options, services);
  for_each_switch(driver_string, option.handler());
  return option.error();
}

}  // namespace brenvik::drivers
