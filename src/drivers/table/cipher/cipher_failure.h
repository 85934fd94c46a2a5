#pragma once
// What a cipher that could not be made posts: its number (5201 .. 5207, or
// those plus 100 for the hash's own key) and a text. Neither ever holds the
// owner password.

#include <string>

namespace brenvik::table {

struct CipherFailure {
  int number = 0;
  std::string text;
};

}  // namespace brenvik::table
