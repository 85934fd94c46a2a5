/*
 * Parses a driver string into local values, shows them in a modal window, and on OK builds a new
 * string from them. One option list is bound to those values, so the parse fills them, the
 * controls start from them, and OK copies the controls back before the same list writes the
 * string. The button handlers share these locals by reference and run inside the one call. Choices
 * from lists travel as combo rows counted from 1, and a value that no row stands for survives OK
 * unless the user picks a row.
 */
#include "drivers/table_driver/builder_window.h"

#include <array>
#include <cstring>

#include "drivers/base/dev_dialogs.h"
#include "drivers/base/driver_string.h"
#include "drivers/base/option_builder_window.h"
#include "drivers/base/option_list.h"
#include "runtime/help_request.h"
#include "runtime/window_event.h"
#include "runtime/window_loop.h"

namespace brenvik::table_driver {
namespace {

namespace ev = runtime::window_event;
namespace c = builder_control;
using runtime::Control;
using runtime::ControlKind;

// The options the builder binds, as the driver string holds them.
struct BuilderValues {
  // Room for 256 characters and a closing zero, which is why the entry control for this value
  // accepts at most 256.
  std::array<char, 257> tcf{};
  std::uint8_t decimal_check = 1;
  std::array<char, 257> provider{};
  std::array<char, 257> container{};
  std::uint32_t key_algorithm = 0;
  std::uint32_t hash_algorithm = 0;
  std::uint8_t force_key = 0;
  std::uint8_t force_hash = 0;
  std::uint32_t provider_type = 1;
  std::uint8_t hide_non_encrypt = 0;
};

// The list refers to the members of `v` and holds no values of its own, so `v` must outlive it and
// stay where it is. The defaults given here match the member initializers above; change both
// together.
drivers::OptionList bind(BuilderValues& v) {
  drivers::OptionList list;
  list.add_cstring("TCF", v.tcf, "");
  list.add_bool("DECIMALCHECK", "ON", "OFF", v.decimal_check, true);
  list.add_cstring("PROVIDER", v.provider, "");
  list.add_cstring("CONTAINER", v.container, "");
  list.add_unsigned("KEYALGORITHM", v.key_algorithm, 0);
  list.add_unsigned("HASHALGORITHM", v.hash_algorithm, 0);
  list.add_bool("FORCEKEY", "TRUE", "FALSE", v.force_key, false);
  list.add_bool("FORCEHASH", "TRUE", "FALSE", v.force_hash, false);
  list.add_unsigned("PROVIDERTYPE", v.provider_type, 1);
  list.add_bool("HIDENONENCRYPT", "ON", "OFF", v.hide_non_encrypt, false);
  return list;
}

// The length search stops at the array's size, so an array filled to the last byte without a
// closing zero is still read within bounds.
std::string text_of(const std::array<char, 257>& a) { return std::string(a.data(), strnlen(a.data(), a.size())); }
// Clearing first removes the rest of a longer old text. At most 256 bytes are copied, so the last
// byte stays zero and a longer text is cut.
void set_text(std::array<char, 257>& a, const std::string& text) {
  a.fill(0);
  std::memcpy(a.data(), text.data(), std::min(text.size(), a.size() - 1));
}

// A combo of the list's names, with a first empty row for "none"; the row of
// `number` is selected (0 when the list does not hold it).
Control combo(int number, const NamedNumbers& names, unsigned current, runtime::ControlPosition at) {
  Control k;
  k.number = number;
  k.kind = ControlKind::combo;
  k.position = at;
  k.items.push_back("");
  for (std::size_t i = 0; i < names.size(); ++i) {
    k.items.emplace_back(names[i].first);
    // Rows count from 1 and the empty row is row 1, so list index i sits at row i + 2. Provider
    // type 3 is at index 2 and selects row 4.
    if (names[i].second == current) k.selection = static_cast<int>(i) + 2;
  }
  return k;
}

// Back from a combo's row: the empty row gives `none`, a row of the list its
// number, no row leaves the number as it was.
unsigned number_of(const Control& k, const NamedNumbers& names, unsigned current, unsigned none) {
  // The caller says what the empty row means: 1 for the provider type, 0 for the two algorithms,
  // the same values an absent option has.
  if (k.selection == 1) return none;
  // Undoes the + 2 of combo(): row 4 gives index 2. The bound check keeps a row past the list from
  // reading outside it.
  if (k.selection >= 2 && static_cast<std::size_t>(k.selection - 2) < names.size())
    return names[static_cast<std::size_t>(k.selection - 2)].second;
  // Reached with row 0, as when the string held a number the list lacks; that number is then
  // written back instead of being lost.
  return current;
}

// Also the base for check() and button(), which change only the kind and their own fields. Parent
// 0 means the control belongs to no group.
Control label(int number, std::string text, runtime::ControlPosition at, int parent = 0) {
  Control l;
  l.number = number;
  l.kind = ControlKind::label;
  l.text = std::move(text);
  l.position = at;
  l.parent = parent;
  return l;
}

Control check(int number, std::string text, bool checked, runtime::ControlPosition at, int parent = 0) {
  Control k = label(number, std::move(text), at, parent);
  k.kind = ControlKind::check;
  k.checked = checked;
  return k;
}

Control button(int number, std::string text, runtime::ControlPosition at) {
  Control b = label(number, std::move(text), at);
  b.kind = ControlKind::button;
  return b;
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The texts are compared exactly with the string's PROVIDER value, so altering one stops it
// from being matched.
const std::vector<const char*>& builder_providers() {
  static const std::vector<const char*> names = {
      "Microsoft DH Schannel Cryptographic Provider",
      "Microsoft Base DSS and Diffie-Hellman Cryptographic Provider",
      "Microsoft Base DSS Cryptographic Provider",
      "Microsoft Base Cryptographic Provider v1.0",
      "Microsoft RSA Schannel Cryptographic Provider",
      "Microsoft RSA Signature Cryptographic Provider",
      "Microsoft Enhanced DSS and Diffie-Hellman Cryptographic Provider",
      "Microsoft Enhanced RSA and AES Cryptographic Provider",
      "Microsoft Enhanced Cryptographic Provider v1.0",
      "Microsoft Base Smart Card Crypto Provider",
      "Microsoft Strong Cryptographic Provider",
  };
  return names;
}

// The numbers have gaps (6 is followed by 12), so a row must be translated through this list and
// cannot serve as the type itself.
const NamedNumbers& builder_provider_types() {
  static const NamedNumbers names = {
      {"PROV_RSA_FULL", 1},      {"PROV_RSA_SIG", 2},       {"PROV_DSS", 3},           {"PROV_FORTEZZA", 4},
      {"PROV_MS_EXCHANGE", 5},   {"PROV_SSL", 6},           {"PROV_RSA_SCHANNEL", 12}, {"PROV_DSS_DH", 13},
      {"PROV_EC_ECDSA_SIG", 14}, {"PROV_EC_ECNRA_SIG", 15}, {"PROV_EC_ECDSA_FULL", 16}, {"PROV_EC_ECNRA_FULL", 17},
      {"PROV_SPYRUS_LYNKS", 20}, {"PROV_RNG", 21},          {"PROV_INTEL_SEC", 22},
  };
  return names;
}

// Zero is not among the numbers, so an unset algorithm selects no row, and OK leaves it at 0.
const NamedNumbers& builder_key_algorithms() {
  static const NamedNumbers names = {
      {"CALG_RC4", 0x6801},     {"CALG_DES", 0x6601},     {"CALG_3DES", 0x6603},    {"CALG_3DES_112", 0x6609},
      {"CALG_DESX", 0x6604},    {"CALG_RC2", 0x6602},     {"CALG_SEAL", 0x6802},    {"CALG_RC5", 0x660D},
      {"CALG_AES_128", 0x660E}, {"CALG_AES_192", 0x660F}, {"CALG_AES_256", 0x6610}, {"CALG_AES", 0x6611},
  };
  return names;
}

const NamedNumbers& builder_hash_algorithms() {
  static const NamedNumbers names = {
      {"CALG_MD2", 0x8001},     {"CALG_MD4", 0x8002},         {"CALG_MD5", 0x8003},
      {"CALG_SHA", 0x8004},     {"CALG_MAC", 0x8005},         {"CALG_SSL3_SHAMD5", 0x8008},
      {"CALG_HMAC", 0x8009},    {"CALG_TLS1PRF", 0x800A},     {"CALG_HASH_REPLACE_OWF", 0x800B},
      {"CALG_SHA_256", 0x800C}, {"CALG_SHA_384", 0x800D},     {"CALG_SHA_512", 0x800E},
  };
  return names;
}

int run_builder_window(runtime::WindowSystem& system, std::string& driver_string, bool hide_non_encryption) {
  BuilderValues values;
  drivers::OptionList options = bind(values);
  // Must run before any control is made, since the controls take their first contents from
  // `values`.
  const drivers::DriverStringReport report = drivers::parse_driver_string(options, driver_string);
  // The parse ends at a switch the builder does not edit: that part of the
  // string is kept as it stands and follows what the builder writes.
  const std::string kept = drivers::unedited_tail(report, driver_string, options.separator());
  // Either the caller or the string itself can ask for the short window. The answer is kept in
  // `hide` because the option is reset on the next line, before OK writes the string.
  const bool hide = hide_non_encryption || values.hide_non_encrypt != 0;
  values.hide_non_encrypt = 0;

  runtime::WindowSpec spec;
  spec.title = hide ? "Set Encryption Properties" : "Brisquet Driver String Builder";
  spec.modal = true;
  // Every cipher row and button is placed relative to this. The OK button's lower edge is at 28 +
  // 134 + 14 = 176 of 182 units, or 148 of 154 in the short window, leaving 6 units either way.
  const int top = hide ? 0 : 28;  // the rows the cipher settings sit below
  spec.size = {260, 182 - (hide ? 28 : 0)};
  Control tcf_label = label(c::kTcfLabel, "&Transaction Control File:", {6, 8, 90, 10});
  Control tcf;
  tcf.number = c::kTcf;
  tcf.kind = ControlKind::entry;
  tcf.text = text_of(values.tcf);
  tcf.max_length = 256;
  tcf.position = {98, 6, 132, 12};
  Control tcf_button = button(c::kTcfButton, "...", {234, 6, 20, 12});
  Control decimal = check(c::kDecimalCheck, "&Check Decimal Places", values.decimal_check == 0, {6, 22, 120, 10});
  // The four controls are added even when hidden, so their numbers exist in both forms of the
  // window.
  for (Control* k : {&tcf_label, &tcf, &tcf_button, &decimal}) {
    k->hidden = hide;
    spec.controls.push_back(*k);
  }
  Control group = label(c::kEncryption, "Encryption", {6, top + 6, 248, 122});
  group.kind = ControlKind::group;
  spec.controls.push_back(group);
  spec.controls.push_back(label(c::kProviderLabel, "Provider:", {12, top + 20, 70, 10}, c::kEncryption));
  // Made by hand because combo() works with numbers, while a provider is stored by its name.
  Control provider;
  provider.number = c::kProvider;
  provider.kind = ControlKind::combo;
  provider.parent = c::kEncryption;
  provider.position = {84, top + 18, 164, 12};
  provider.items.push_back("");
  for (const char* name : builder_providers()) {
    provider.items.emplace_back(name);
    // The size is taken after the name was added, so it is that name's row counted from 1: the
    // first provider makes two items and is row 2. An unlisted name leaves no row selected.
    if (text_of(values.provider) == name) provider.selection = static_cast<int>(provider.items.size());
  }
  spec.controls.push_back(provider);
  // Adds a caption and its combo as one line. `y` is the combo's offset from `top`; the caption
  // sits 2 units lower to line up with the text in the combo.
  const auto row = [&](int label_number, const char* caption, int combo_number, const NamedNumbers& names,
                       unsigned current, int y) {
    spec.controls.push_back(label(label_number, caption, {12, top + y + 2, 70, 10}, c::kEncryption));
    Control k = combo(combo_number, names, current, {84, top + y, 164, 12});
    k.parent = c::kEncryption;
    spec.controls.push_back(k);
  };
  row(c::kTypeLabel, "Provider Type:", c::kType, builder_provider_types(), values.provider_type, 36);
  row(c::kKeyLabel, "Key Algorithm:", c::kKey, builder_key_algorithms(), values.key_algorithm, 54);
  row(c::kHashLabel, "Hash Algorithm:", c::kHash, builder_hash_algorithms(), values.hash_algorithm, 72);
  spec.controls.push_back(check(c::kForceKey, "Force Key", values.force_key != 0, {84, top + 90, 70, 10}, c::kEncryption));
  spec.controls.push_back(
      check(c::kForceHash, "Force Hash", values.force_hash != 0, {160, top + 90, 70, 10}, c::kEncryption));
  spec.controls.push_back(label(c::kNotice,
                                "Both ciphers only keep a file from casual reading, not from an attacker.",
                                {12, top + 108, 236, 10}, c::kEncryption));
  spec.controls.push_back(button(c::kOk, "OK", {92, top + 134, 50, 14}));
  // back() is the button just added, so this must directly follow its push_back.
  spec.controls.back().default_button = true;
  spec.controls.push_back(button(c::kCancel, "Cancel", {146, top + 134, 50, 14}));
  spec.controls.back().escape_button = true;
  spec.controls.push_back(button(c::kHelp, "&Help", {200, top + 134, 50, 14}));

  // The specification is moved into the window here; from now on control contents are read through
  // loop.window().
  runtime::WindowLoop loop(system, system.open_window(std::move(spec)));
  int answer = 0;
  loop.on_accepted(c::kTcfButton, [&] {
    drivers::FileDialogRequest request;
    request.flags = drivers::file_dialog_flag::kOpenDialog;
    request.title = "Select Transaction Control File";
    request.filter = "Transaction Control File (*.tcf)|*.tcf|All Files|*.*";
    request.file = loop.window().control(c::kTcf).text;
    const drivers::FileDialogAnswer chosen = drivers::drv_file_dialog(request);
    // Any result other than 0 leaves the entry as it was. The chosen name goes only into the
    // control and reaches `values` on OK.
    if (chosen.result == 0) loop.window().set_text(c::kTcf, chosen.file);
  });
  loop.on_accepted(c::kOk, [&] {
    runtime::Window& w = loop.window();
    // With these controls hidden, the file name and decimal setting parsed from the string are
    // written back untouched.
    if (!hide) {
      set_text(values.tcf, w.control(c::kTcf).text);
      values.decimal_check = w.control(c::kDecimalCheck).checked ? 0 : 1;
    }
    const Control provider_now = w.control(c::kProvider);
    if (provider_now.selection == 1) set_text(values.provider, "");
    // Rows count from 1 and items from 0, so row 2 is items[1], the first provider. With row 0
    // neither line applies and an unlisted provider name is kept.
    if (provider_now.selection >= 2) set_text(values.provider, provider_now.items[provider_now.selection - 1]);
    values.provider_type = number_of(w.control(c::kType), builder_provider_types(), values.provider_type, 1);
    values.key_algorithm = number_of(w.control(c::kKey), builder_key_algorithms(), values.key_algorithm, 0);
    values.hash_algorithm = number_of(w.control(c::kHash), builder_hash_algorithms(), values.hash_algorithm, 0);
    values.force_key = w.control(c::kForceKey).checked ? 1 : 0;
    values.force_hash = w.control(c::kForceHash).checked ? 1 : 0;
    // Has to come after all the copies above, because the list reads the current contents of
    // `values`.
    driver_string = drivers::build_driver_string(options);
    // A blank is put between the two parts only when the built string is not empty and does not
    // already end in one.
    if (!kept.empty()) driver_string += (driver_string.empty() || driver_string.back() == ' ' ? "" : " ") + kept;
    answer = 1;
    loop.close();
  });
  // `answer` is still 0 and the caller's string has not been touched, since only the OK handler
  // assigns it.
  loop.on_accepted(c::kCancel, [&] { loop.close(); });
  // Help: the builder's page beside the tool's windows; the window stays open.
  loop.on_accepted(c::kHelp, [&] {
    runtime::HelpRequest request;
    request.page = "DrvStrBqt.htm";
    runtime::show_help(system, std::move(request));
  });
  // The handlers refer to locals of this function, so the loop has to finish here, before they go
  // out of scope.
  loop.run();
  return answer;
}

}  // namespace brenvik::table_driver
