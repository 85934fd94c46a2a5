#include "drivers/base/secret_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/file_control_block.h"

namespace brenvik::drivers {
namespace {

// The owner copy is decoded without going through a std::string; it must
// still read every encoding exactly as the runtime's make_cstring does.
TEST(SecretText, DecodesNamesAsMakeCstring) {
  struct Case {
    const char* p;
    std::int32_t length;
  };
  for (const Case& c : std::vector<Case>{
           {"pass", runtime::kZeroTerminated},
           {"\x04" "passXX", runtime::kLengthPrefixed},
           {"\x00" "pass", runtime::kLengthPrefixed},
           {"pass    ", 8},
           {"        ", 8},
           {"pa\0ss", 5},
           {" pass ", 6},
           {"pass", 0},
           {nullptr, 4},
           {"pass", -3},
       }) {
    SCOPED_TRACE(c.length);
    const auto expected = runtime::make_cstring(c.p, c.length);
    const SecretText s = SecretText::from_name(c.p, c.length);
    EXPECT_EQ(s.present(), expected.has_value());
    EXPECT_EQ(std::string(s.cipher_password()), expected.value_or(""));
  }
}

TEST(SecretText, MovingLeavesOneOwnerOfTheText) {
  SecretText a = SecretText::from_name("pw", runtime::kZeroTerminated);
  SecretText b = std::move(a);
  EXPECT_FALSE(a.present());  // NOLINT(bugprone-use-after-move): moved-from state is defined
  EXPECT_EQ(b.cipher_password(), "pw");
  b.wipe();
  EXPECT_FALSE(b.present());
  EXPECT_TRUE(b.cipher_password().empty());
}

}  // namespace
}  // namespace brenvik::drivers
