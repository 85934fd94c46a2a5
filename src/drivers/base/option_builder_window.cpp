/*
 * Edits a driver string through a modal window. The string is parsed into the option list's
 * variables, each row's control is filled from its variable, and OK copies the controls back and
 * builds a new string from the list. Text from the first unknown switch on is set aside before the
 * window opens and appended again at the end. The list's variables are the shared state, so they
 * must stay alive until the window closes.
 */
#include "drivers/base/option_builder_window.h"

#include <charconv>
#include <cstring>

#include "runtime/key_codes.h"
#include "runtime/window_event.h"
#include "runtime/window_loop.h"

namespace brenvik::drivers {
namespace {

using runtime::Control;
using runtime::ControlKind;

const std::vector<std::string> kThreeWay = {"Default", "OFF", "ON"};

// The length is bounded by the variable's size because a full STRING need not hold a NUL.
std::string text_of(const OptionRecord& r) { return std::string(r.text.data(), strnlen(r.text.data(), r.text.size())); }

void set_text(OptionRecord& r, const std::string& text) {
  std::memset(r.text.data(), 0, r.text.size());
  // One byte is held back so that the zero fill leaves a final NUL: a 4-byte variable given
  // "HELLO" holds "HEL". The size must be at least 1, which the list's add functions ensure.
  std::memcpy(r.text.data(), text.data(), std::min(text.size(), r.text.size() - 1));
}

std::string shown_value(const OptionRecord& r) {
  switch (r.kind) {
    // For an option with a pair of numbers only the first is shown and edited; the second keeps
    // its parsed value.
    case OptionKind::ShortNumber: return std::to_string(*r.first);
    case OptionKind::UnsignedNumber: return std::to_string(*r.number);
    case OptionKind::String:
    case OptionKind::CString: return text_of(r);
    case OptionKind::Boolean: return {};
  }
  return {};
}

// A number the user typed; one that does not read leaves the option as it was.
void take_value(OptionRecord& r, const std::string& typed) {
  const char* first = typed.data();
  const char* last = typed.data() + typed.size();
  if (r.kind == OptionKind::ShortNumber) {
    std::int16_t v = 0;
    // The number must take up the whole text, so "12x" changes nothing. Empty text needs its own
    // test, since there the parse stops at the end without reading a digit.
    if (std::from_chars(first, last, v).ptr == last && !typed.empty()) *r.first = v;
  } else if (r.kind == OptionKind::UnsignedNumber) {
    std::uint32_t v = 0;
    if (std::from_chars(first, last, v).ptr == last && !typed.empty()) *r.number = v;
  } else if (r.kind == OptionKind::String || r.kind == OptionKind::CString) {
    set_text(r, typed);
  }
}

}  // namespace

std::string unedited_tail(const DriverStringReport& report, std::string_view driver_string, char separator) {
  for (const DriverStringMessage& m : report.messages) {
    if (m.fault != DriverStringFault::UnknownSwitch) continue;
    const std::size_t at = driver_string.find(m.name);
    // Steps back from the name to the separator before it, so the tail starts with a complete
    // switch: with "/" and FOO unknown, "/A=1 /FOO=2" gives "/FOO=2".
    const std::size_t from = at == std::string_view::npos ? at : driver_string.rfind(separator, at);
    if (from != std::string_view::npos) return std::string(driver_string.substr(from));
  }
  return {};
}

int run_option_builder(runtime::WindowSystem& system, const std::string& title, OptionList& list,
                       const std::vector<BuilderRow>& rows, std::string& driver_string) {
  // The parse writes to the list's variables at once, so after Cancel they hold the parsed values
  // even though the string is unchanged.
  const DriverStringReport report = parse_driver_string(list, driver_string);
  const std::string kept = unedited_tail(report, driver_string, list.separator());
  runtime::WindowSpec spec;
  spec.title = title;
  spec.modal = true;
  int y = 6;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OptionRecord* r = list.find(rows[i].option);
    if (r == nullptr) continue;
    // Numbered by the row's index, not by the controls made, so a skipped row leaves a gap and the
    // OK handler finds the others by the same sum. Row 49 would reach kBuilderOk (2 * 49 + 2 =
    // 100), so at most 49 rows fit.
    const int number = static_cast<int>(2 * i + 1);
    Control l;
    l.number = number;
    l.kind = ControlKind::label;
    l.text = rows[i].caption;
    l.position = {6, y + 2, 100, 10};
    Control c;
    c.number = number + 1;
    c.position = {110, y, 110, 12};
    if (rows[i].three_way) {
      c.kind = ControlKind::combo;
      c.items = kThreeWay;
      const std::string now = text_of(*r);
      // Selections count from 1 in the order of kThreeWay; text other than "OFF" or "ON" shows as
      // Default.
      c.selection = now == "OFF" ? 2 : now == "ON" ? 3 : 1;
    } else if (r->kind == OptionKind::Boolean) {
      c.kind = ControlKind::check;
      c.text = rows[i].caption;
      c.checked = *r->flag != 0;
      l.hidden = true;  // the check box carries its own caption
      c.position = {6, y, 214, 12};
    } else {
      c.kind = ControlKind::entry;
      c.text = shown_value(*r);
      // Leaves room for the final NUL that set_text keeps.
      if (r->kind == OptionKind::String || r->kind == OptionKind::CString)
        c.max_length = static_cast<int>(r->text.size()) - 1;
    }
    spec.controls.push_back(l);
    spec.controls.push_back(c);
    y += 18;
  }
  Control ok;
  ok.number = kBuilderOk;
  ok.kind = ControlKind::button;
  ok.text = "OK";
  ok.default_button = true;
  ok.position = {116, y + 4, 50, 14};
  // Copied for its kind and the rest, so the default mark must be taken off again.
  Control cancel = ok;
  cancel.number = kBuilderCancel;
  cancel.text = "Cancel";
  cancel.default_button = false;
  cancel.escape_button = true;
  cancel.position = {170, y + 4, 50, 14};
  spec.controls.push_back(ok);
  spec.controls.push_back(cancel);
  spec.size = {226, y + 24};

  runtime::WindowLoop loop(system, system.open_window(std::move(spec)));
  int answer = 0;
  // The handlers capture locals by reference, which holds because loop.run() returns before this
  // function does.
  loop.on_accepted(kBuilderOk, [&] {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      OptionRecord* r = list.find(rows[i].option);
      const int number = static_cast<int>(2 * i + 2);
      if (r == nullptr || !loop.window().has_control(number)) continue;
      const Control c = loop.window().control(number);
      if (rows[i].three_way) {
        set_text(*r, c.selection == 2 ? "OFF" : c.selection == 3 ? "ON" : "");
      } else if (r->kind == OptionKind::Boolean) {
        *r->flag = c.checked ? 1 : 0;
      } else {
        take_value(*r, c.text);
      }
    }
    // Built only after all rows are stored, since it reads the list's variables.
    driver_string = build_driver_string(list);
    // A blank is put before the tail unless the string is empty or already ends in one: "/A=1" and
    // "/FOO=2" give "/A=1 /FOO=2".
    if (!kept.empty()) driver_string += (driver_string.empty() || driver_string.back() == ' ' ? "" : " ") + kept;
    answer = 1;
    loop.close();
  });
  loop.on_accepted(kBuilderCancel, [&] { loop.close(); });
  loop.window().alert(runtime::key::kEscape);
  // Escape closes the window with the answer still 0, as Cancel does.
  loop.on(runtime::window_event::kAlertKey, [&](const runtime::Event&) { return runtime::Handled::kClose; });
  loop.run();
  return answer;
}

}  // namespace brenvik::drivers
