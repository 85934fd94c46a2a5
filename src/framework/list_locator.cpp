/*
 * Turns typed keys and thumb positions into places to look for. Take builds the text, the browser
 * hands it to Place, which writes it into the key field, and the file is then positioned from
 * there.
 */
#include "framework/list_locator.h"

#include <cstring>

#include "runtime/key_codes.h"

namespace brenvik::framework {

std::optional<std::string> ListLocator::Take(int key) {
  const int base = runtime::key::base(key);
  if ((key & (runtime::key::kCtrl | runtime::key::kAlt)) != 0) return std::nullopt;
  if (base == runtime::key::kBackspace) {
    if (kind_ != LocatorKind::incremental) return std::nullopt;
    if (!typed_.empty()) typed_.pop_back();
    return typed_;
  }
  char c = 0;
  if (base >= 'A' && base <= 'Z') {
    c = static_cast<char>(base);
  } else if ((base >= '0' && base <= '9') || base == ' ' || (base > ' ' && base < 0x7F && base != runtime::key::kQuote)) {
    c = static_cast<char>(base);
  } else {
    return std::nullopt;
  }
  // Once the field is full, further characters are dropped and the unchanged text is returned.
  if (kind_ == LocatorKind::step) {
    typed_ = std::string(1, c);
  } else if (typed_.size() < size_) {
    typed_ += c;
  }
  return typed_;
}

void ListLocator::Place(const std::string& text) const {
  std::memset(field_, ' ', size_);
  std::memcpy(field_, text.data(), std::min(size_, text.size()));
}

ThumbStep::Target ThumbStep::For(int thumb, bool text) {
  if (thumb <= 0) return {Where::top, 'A'};
  // Without text the halves decide: 49 goes to the top, 50 to the bottom.
  if (thumb >= 100 || !text) return {thumb >= 50 || thumb >= 100 ? Where::bottom : Where::top, 'A'};
  // 50 gives index 13, the letter N.
  const int index = thumb * 26 / 100;
  return {Where::letter, static_cast<char>('A' + std::min(index, 25))};
}

}  // namespace brenvik::framework
