#pragma once
// A copy of a file's owner (password) text. It lives in a buffer of its own
// that is wiped before it is freed or replaced, and it offers its text only
// to the cipher: nothing that a property answer, a trace line or an error
// detail is built from can read it by accident.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace brenvik::drivers {

class SecretText {
 public:
  SecretText() = default;
  ~SecretText() { wipe(); }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(SecretText&& other) noexcept;

  // Decodes a (pointer, length) name as make_cstring does, straight into the
  // wiped buffer, so no other copy of the text is left in freed memory.
  // A pair that gives no copy leaves the text absent. Throws std::bad_alloc.
  static SecretText from_name(const char* p, std::int32_t length);

  // Whether a copy was made (an all-blank fixed text gives a present, empty one).
  bool present() const { return present_; }

  // The text, for the cipher that derives the file's key from it and for
  // nothing else.
  std::string_view cipher_password() const { return {data_.get(), size_}; }

  // Zeroes the buffer and frees it; the text is then absent.
  void wipe() noexcept;

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  bool present_ = false;
};

namespace testing_hooks {
// Called with a secret's bytes after they were zeroed and before the buffer
// is freed, so a test can see the wipe happen. Null (the default) calls nothing.
using WipeObserver = void (*)(std::span<const char> wiped);
void set_secret_wipe_observer(WipeObserver observer);
}  // namespace testing_hooks

}  // namespace brenvik::drivers
