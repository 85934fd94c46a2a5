#pragma once
// An option list of every kind, as a flat-file driver's string builder would
// declare it, over variables that sit between guard bytes so a write past a
// text variable shows.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/base/option_list.h"
#include "runtime/text_field.h"

namespace brenvik::drivers::testing {

template <std::size_t N>
struct Guarded {
  static constexpr char kGuard = '\x5A';
  std::array<char, 8> before;
  std::array<char, N> field;
  std::array<char, 8> after;
  Guarded() {
    before.fill(kGuard);
    after.fill(kGuard);
  }
  bool intact() const {
    const auto ok = [](char c) { return c == kGuard; };
    return std::all_of(before.begin(), before.end(), ok) && std::all_of(after.begin(), after.end(), ok);
  }
};

struct OptionVars {
  std::uint32_t buffers = 0;
  std::uint8_t quickscan = 0;
  std::uint8_t clip = 1;
  std::uint8_t nolock = 0;
  std::int16_t tab = 8;
  std::int16_t pair_first = 0;
  std::int16_t pair_second = 0;
  Guarded<41> end_of_record;  // CSTRING(41)
  Guarded<8> owner;           // STRING(8)
  Guarded<12> note;           // CSTRING(12) with the no-plain-value marker

  OptionVars() {
    runtime::assign_cstring(end_of_record.field, "13,10");
    runtime::assign_string(owner.field, "");
    runtime::assign_cstring(note.field, "");
  }

  std::string_view end_of_record_text() const { return runtime::cstring_value(end_of_record.field); }
  std::string_view owner_text() const { return runtime::string_value(owner.field); }
  std::string_view note_text() const { return runtime::cstring_value(note.field); }
  bool guards_intact() const { return end_of_record.intact() && owner.intact() && note.intact(); }
  // A CSTRING variable keeps its NUL within its size.
  bool cstrings_terminated() const {
    return end_of_record.field.back() == '\0' && note.field.back() == '\0';
  }
};

inline OptionList make_option_list(OptionVars& v) {
  OptionList list;
  list.add_unsigned("Buffers", v.buffers, 0);
  list.add_bool("QuickScan", "ON", "OFF", v.quickscan, false);
  list.add_bool("Clip", "ON", "OFF", v.clip, true);
  list.add_bool("NoLock", "", "", v.nolock, false);
  list.add_short("Tab", v.tab, 8);
  list.add_short_pair("Pair", v.pair_first, 0, v.pair_second, 0);
  list.add_cstring("EndOfRecord", v.end_of_record.field, "13,10");
  list.add_string("Owner", v.owner.field, "");
  list.add_cstring("Note", v.note.field, "", {.no_plain_value = true});
  return list;
}

}  // namespace brenvik::drivers::testing
