/*
 * Keeps named value readers and looks them up by name. The two typed binders fill an Entry and
 * hand it to bind, which overwrites an entry of the same name or appends a new one. Names
 * therefore stay unique, and find can stop at its first match.
 */
#include "runtime/report/bound_names.h"

#include <stdexcept>

namespace brenvik::runtime::report {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds a to z without the locale, so bytes above 127 must match exactly.
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

void BoundNames::bind(Entry entry) {
  if (entry.name.empty()) throw std::invalid_argument("a bound name must not be empty");
  for (Entry& e : entries_)
    if (same_name(e.name, entry.name)) {
      e = std::move(entry);
      return;
    }
  // Growth may move the entries, so a pointer from find must not be kept across a bind.
  entries_.push_back(std::move(entry));
}

void BoundNames::bind_number(std::string name, std::function<Decimal()> value) {
  Entry e;
  e.name = std::move(name);
  e.number = std::move(value);
  bind(std::move(e));
}

void BoundNames::bind_text(std::string name, std::size_t length, std::function<std::string()> value) {
  Entry e;
  e.name = std::move(name);
  e.is_text = true;
  e.length = length;
  e.text = std::move(value);
  bind(std::move(e));
}

const BoundNames::Entry* BoundNames::find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (same_name(e.name, name)) return &e;
  return nullptr;
}

}  // namespace brenvik::runtime::report
