/*
 * Moves values both ways between program variables and the controls of one window. Binding stores
 * a pointer to a variable under a control number; display turns that variable into a tick, a
 * selection or formatted text, and update reads the control back, checks it and only then writes
 * the variable. Both look the binding up with find and choose their path by control kind first,
 * then by picture and variable type. The whole-window forms walk the bindings in the order they
 * were made.
 */
#include "runtime/display.h"

#include <stdexcept>
#include <utility>

#include "runtime/picture.h"

namespace brenvik::runtime {
namespace {

bool shows_selection(ControlKind kind) { return kind == ControlKind::list || kind == ControlKind::combo; }

// Only spaces count as blank, so a tab does not; empty text is blank too.
bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string trimmed_right(std::string text) {
  const auto end = text.find_last_not_of(' ');
  // For "ab" followed by two spaces end is 1 and erase(2) leaves "ab"; empty or all-space text
  // gives npos and is erased from 0.
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// The screen text of a variable; overflow when it does not fit the picture.
Formatted screen_text(const std::optional<Picture>& picture, const Decimal* number,
                      const std::string* text) {
  // A non-null number wins; otherwise text is dereferenced, so the caller must pass one of the
  // two.
  if (number != nullptr) {
    if (!picture) return {number->to_string(), false};
    return format_number(*picture, *number);
  }
  if (!picture) return {*text, false};
  return format_text(*picture, *text);
}

}  // namespace

DisplayBinding::DisplayBinding(std::shared_ptr<Window> window) : window_(std::move(window)) {
  // Tests the member because the parameter has already been moved from.
  if (window_ == nullptr) throw std::invalid_argument("DisplayBinding: no window");
}

void DisplayBinding::add(int control, Variable variable) {
  if (!window_->has_control(control)) {
    throw std::out_of_range("DisplayBinding: no control " + std::to_string(control));
  }
  // find returns the first match, so a second binding of the same control would never be reached.
  if (find(control) != nullptr) {
    throw std::invalid_argument("DisplayBinding: control " + std::to_string(control) +
                                " bound twice");
  }
  bindings_.push_back({control, variable});
}

void DisplayBinding::bind(int control, Decimal& variable) { add(control, &variable); }
void DisplayBinding::bind(int control, std::string& variable) { add(control, &variable); }
void DisplayBinding::bind(int control, std::int64_t& variable) { add(control, &variable); }

// The answer points into bindings_, so a later add may invalidate it.
const DisplayBinding::Binding* DisplayBinding::find(int control) const {
  for (const Binding& b : bindings_) {
    if (b.control == control) return &b;
  }
  return nullptr;
}

bool DisplayBinding::display(int control) {
  const Binding* b = find(control);
  if (b == nullptr) throw std::out_of_range("DisplayBinding: control " + std::to_string(control) + " is not bound");
  const Control c = window_->control(control);

  Decimal number;
  const Decimal* as_number = nullptr;
  const std::string* as_text = nullptr;
  if (auto* d = std::get_if<Decimal*>(&b->variable)) {
    // Both numeric types end up as one Decimal, so the code below has just a number case and a
    // text case.
    number = **d;
    as_number = &number;
  } else if (auto* i = std::get_if<std::int64_t*>(&b->variable)) {
    number = Decimal::from_int(**i);
    as_number = &number;
  } else {
    as_text = std::get<std::string*>(b->variable);
  }

  if (c.kind == ControlKind::check) {
    window_->set_checked(control, as_number != nullptr ? !as_number->is_zero() : !is_blank(*as_text));
    return true;
  }
  if (shows_selection(c.kind)) {
    const std::optional<std::int64_t> n = as_number != nullptr ? as_number->to_int64() : std::nullopt;
    // With 3 items, 0 to 3 are accepted; 4, a negative number or no number at all sets selection 0
    // and answers false.
    if (!n || *n < 0 || *n > static_cast<std::int64_t>(c.items.size())) {
      window_->set_selection(control, 0);
      return false;
    }
    window_->set_selection(control, static_cast<int>(*n));
    return true;
  }
  const std::optional<Picture> picture =
      c.picture.empty() ? std::nullopt : Picture::parse(c.picture);
  Formatted shown = screen_text(picture, as_number, as_text);
  window_->set_text(control, std::move(shown.text));
  return !shown.overflow;
}

bool DisplayBinding::display_all() {
  bool all_fit = true;
  // display stands first in the && so that one misfit does not keep later controls from being
  // shown.
  for (const Binding& b : bindings_) all_fit = display(b.control) && all_fit;
  return all_fit;
}

UpdateResult DisplayBinding::update(int control) {
  const Binding* b = find(control);
  // A missing binding is answered as an error here, whereas display throws for it.
  if (b == nullptr) return {control, UpdateError::unbound};
  const Control c = window_->control(control);

  if (c.kind == ControlKind::check || shows_selection(c.kind)) {
    const std::int64_t value = c.kind == ControlKind::check ? (c.checked ? 1 : 0) : c.selection;
    if (auto* d = std::get_if<Decimal*>(&b->variable)) {
      **d = Decimal::from_int(value);
    } else if (auto* i = std::get_if<std::int64_t*>(&b->variable)) {
      **i = value;
    } else {
      *std::get<std::string*>(b->variable) = std::to_string(value);
    }
    return {control};
  }

  const std::optional<Picture> picture =
      c.picture.empty() ? std::nullopt : Picture::parse(c.picture);

  if (auto* s = std::get_if<std::string*>(&b->variable)) {
    // Trailing spaces do not count against the width: at width 3, "abc" plus two spaces is stored
    // as "abc", while "abcd" is refused. Text under any other kind of picture falls through to the
    // number path.
    if (picture && picture->kind() == Picture::Kind::text) {
      // Text wider than the picture would be cut: refused instead.
      if (static_cast<int>(trimmed_right(c.text).size()) > picture->width()) {
        return {control, UpdateError::overflow};
      }
      **s = trimmed_right(c.text);
      return {control};
    }
    if (!picture) {
      **s = c.text;
      return {control};
    }
  }

  // A number (or text shown through a number picture).
  std::optional<Decimal> value;
  if (picture) {
    value = deformat_number(*picture, c.text);
  } else {
    value = is_blank(c.text) ? std::optional<Decimal>(Decimal()) : Decimal::parse(c.text);
  }
  if (!value) return {control, UpdateError::not_a_number};
  if (picture) {
    // Places beyond those the picture shows would be rounded away: refused.
    const int places = picture->kind() == Picture::Kind::number ? picture->places() : 0;
    // With 2 places, 1.500 passes because rounding leaves it equal, while 1.505 is refused.
    if (value->scale() > places && !(value->rounded(places) == *value)) {
      return {control, UpdateError::overflow};
    }
    // The formatted text is thrown away; this is a trial run to learn whether the value fits the
    // picture.
    if (format_number(*picture, *value).overflow) return {control, UpdateError::overflow};
    value = value->rounded(places);  // the picture's places (only zeros go)
  }

  if (auto* d = std::get_if<Decimal*>(&b->variable)) {
    **d = *value;
  } else if (auto* i = std::get_if<std::int64_t*>(&b->variable)) {
    // For an integer variable 12.00 is accepted and 12.5 refused, so the rounding below never
    // changes the value.
    if (value->scale() > 0 && !(value->rounded(0) == *value)) return {control, UpdateError::overflow};
    const std::optional<std::int64_t> whole = value->rounded(0).to_int64();
    if (!whole) return {control, UpdateError::overflow};
    **i = *whole;
  } else {
    *std::get<std::string*>(b->variable) = value->to_string();
  }
  return {control};
}

UpdateResult DisplayBinding::update_all() {
  for (const Binding& b : bindings_) {
    // Variables updated before a refusal keep their new values; nothing is rolled back.
    UpdateResult r = update(b.control);
    if (!r.ok()) return r;
  }
  return {};
}

}  // namespace brenvik::runtime
