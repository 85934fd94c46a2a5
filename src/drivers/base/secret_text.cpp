#include "drivers/base/secret_text.h"

#include <atomic>
#include <cstring>

#include "runtime/file_control_block.h"

namespace brenvik::drivers {
namespace {

std::atomic<testing_hooks::WipeObserver> g_observer{nullptr};

// Where the text of a (pointer, length) name lies, by make_cstring's rules.
// Null when the pair gives no copy.
const char* name_extent(const char* p, std::int32_t length, std::size_t& n) {
  n = 0;
  if (p == nullptr || length == 0) return nullptr;
  if (length == runtime::kZeroTerminated) {
    n = std::strlen(p);
    return p;
  }
  const char* text = p;
  if (length == runtime::kLengthPrefixed) {
    n = static_cast<unsigned char>(p[0]);
    text = p + 1;
  } else if (length > 0) {
    n = static_cast<std::size_t>(length);
  } else {
    return nullptr;
  }
  const void* zero = std::memchr(text, 0, n);
  if (zero != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(zero) - text);
  if (length > 0)
    while (n > 0 && text[n - 1] == ' ') --n;
  return text;
}

}  // namespace

SecretText::SecretText(SecretText&& other) noexcept
    : data_(std::move(other.data_)), size_(other.size_), present_(other.present_) {
  other.size_ = 0;
  other.present_ = false;
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    wipe();
    data_ = std::move(other.data_);
    size_ = other.size_;
    present_ = other.present_;
    other.size_ = 0;
    other.present_ = false;
  }
  return *this;
}

SecretText SecretText::from_name(const char* p, std::int32_t length) {
  SecretText s;
  std::size_t n = 0;
  const char* text = name_extent(p, length, n);
  if (text == nullptr) return s;
  s.data_ = std::make_unique<char[]>(n + 1);  // zero-filled: the copy is zero-terminated
  std::memcpy(s.data_.get(), text, n);
  s.size_ = n;
  s.present_ = true;
  return s;
}

void SecretText::wipe() noexcept {
  if (data_ != nullptr) {
    // explicit_bzero is not removed as a dead store the way memset may be.
    explicit_bzero(data_.get(), size_ + 1);
    if (auto observer = g_observer.load()) observer({data_.get(), size_ + 1});
    data_.reset();
  }
  size_ = 0;
  present_ = false;
}

namespace testing_hooks {
void set_secret_wipe_observer(WipeObserver observer) { g_observer.store(observer); }
}  // namespace testing_hooks

}  // namespace brenvik::drivers
