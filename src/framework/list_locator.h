#pragma once
// How typing in a browse list finds a record: the locator of a sort order,
// on a text field of the order's key.
//   step:        each character moves to the first record whose field begins
//                with it (letter case ignored, as the key ignores it);
//   incremental: the characters typed so far, Backspace taking the last
//                back, move to the first record whose field begins with them.
// ThumbStep maps a drag of the scroll bar's thumb (0 to 100) to a position:
// the top, the bottom, or for a text locator the letter that far along the
// alphabet.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace brenvik::framework {

enum class LocatorKind { step, incremental };

class ListLocator {
 public:
  ListLocator(LocatorKind kind, std::uint8_t* field, std::size_t size) : kind_(kind), field_(field), size_(size) {}

  // A key typed in the list (key_codes.h); the text to locate, or nullopt
  // when the key is none of the locator's.
  std::optional<std::string> Take(int key);
  void Clear() { typed_.clear(); }
  const std::string& Typed() const { return typed_; }
  // Writes `text` into the field, blank-padded.
  void Place(const std::string& text) const;

 private:
  LocatorKind kind_;
  std::uint8_t* field_;
  std::size_t size_;
  std::string typed_;
};

class ThumbStep {
 public:
  enum class Where { top, bottom, letter };
  struct Target {
    Where where = Where::top;
    char letter = 'A';
  };
  // `text` says whether the order has a text locator to step through.
  static Target For(int thumb, bool text);
};

}  // namespace brenvik::framework
