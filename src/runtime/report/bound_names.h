#pragma once
// Names a view's filter may use beside the fields of its files: a report's
// variables and the program's globals ("G:User", "TagNumber"), each read
// when a record is tested, so the filter always sees the current value.
// Names compare without regard to ASCII case.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/decimal.h"

namespace brenvik::runtime::report {

// Places a bound number keeps: values with more are rounded to them.
inline constexpr int kBoundPlaces = 9;

class BoundNames {
 public:
  struct Entry {
    std::string name;
    bool is_text = false;
    std::size_t length = 0;  // texts: the bytes compared (blank-padded or cut)
    std::function<Decimal()> number;
    std::function<std::string()> text;
  };

  // A second binding of a name replaces the first.
  void bind_number(std::string name, std::function<Decimal()> value);
  void bind_text(std::string name, std::size_t length, std::function<std::string()> value);
  // Forgets every name (a report does so when it ends).
  void forget_all() { entries_.clear(); }

  const Entry* find(std::string_view name) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void bind(Entry entry);
  std::vector<Entry> entries_;
};

bool same_name(std::string_view a, std::string_view b);

}  // namespace brenvik::runtime::report
