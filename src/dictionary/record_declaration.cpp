/*
 * Builds a key's two texts from prefix, colon and name; a registered label marked as full is
 * returned without the prefix.
 */
#include "dictionary/record_declaration.h"

namespace brenvik::dictionary {

std::string KeyDecl::label(std::string_view prefix) const {
  std::string s(prefix);
  s += ':';
  s += name;
  return s;
}

std::string KeyDecl::registered(std::string_view prefix) const {
  if (label_is_full) return std::string(registered_label);
  std::string s(prefix);
  s += ':';
  s += registered_label;
  return s;
}

}  // namespace brenvik::dictionary
