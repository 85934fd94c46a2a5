/*
 * Pushes byte strings and null entries on a stack and checks what comes back, and in which order.
 * Values are compared with their full length, so NUL bytes count as data. Reading an empty stack
 * must throw without upsetting the depth.
 */
#include "runtime/value_stack.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace brenvik::runtime {
namespace {

using namespace std::string_literals;

TEST(ValueStack, PopsInReverseOrderKeepingNulBytes) {
  ValueStack stack;
  stack.push("first"s);
  // The s suffix keeps the literal's length of four bytes; a plain char pointer would end at the
  // first NUL.
  stack.push("a\0b\0"s);
  const std::array<std::byte, 3> raw{std::byte{0}, std::byte{0xFF}, std::byte{'x'}};
  stack.push(std::span<const std::byte>(raw));
  stack.push(""s);
  ASSERT_EQ(stack.depth(), 4u);

  EXPECT_EQ(stack.pop(), "");
  EXPECT_EQ(stack.pop(), "\0\xFFx"s);
  // top() leaves the entry in place, so the pop two lines down returns the same bytes.
  EXPECT_EQ(stack.top().bytes(), "a\0b\0"s);
  EXPECT_EQ(stack.top().bytes().size(), 4u);
  EXPECT_EQ(stack.pop(), "a\0b\0"s);
  EXPECT_EQ(stack.depth(), 1u);
  EXPECT_EQ(stack.pop(), "first");
  EXPECT_TRUE(stack.empty());
}

TEST(ValueStack, NullEntryIsTellableFromTheEmptyString) {
  ValueStack stack;
  stack.push(""s);
  stack.push_null();

  EXPECT_TRUE(stack.top().is_null());
  EXPECT_EQ(stack.top().bytes(), "");
  const StackValue null_value = stack.pop_value();
  EXPECT_TRUE(null_value.is_null());

  const StackValue empty_value = stack.pop_value();
  EXPECT_FALSE(empty_value.is_null());
  // The two differ only in the null flag, as both give "" for their bytes.
  EXPECT_NE(null_value, empty_value);

  stack.push_null();
  EXPECT_EQ(stack.pop(), "");  // read as bytes, null is empty
}

TEST(ValueStack, ReadingAnEmptyStackThrowsAndLeavesItUsable) {
  ValueStack stack;
  EXPECT_THROW(stack.pop(), std::logic_error);
  EXPECT_THROW(stack.pop_value(), std::logic_error);
  EXPECT_THROW(stack.top(), std::logic_error);

  stack.push("x"s);
  stack.pop();
  EXPECT_THROW(stack.pop(), std::logic_error);  // one push, one pop: nothing left
  EXPECT_EQ(stack.depth(), 0u);
  stack.push("y"s);
  EXPECT_EQ(stack.pop(), "y");
}

}  // namespace
}  // namespace brenvik::runtime
