#pragma once
// The pick list of the development tools' dialogs (DrvPickFromList): a
// title, a prompt and the entries of a text separated by "|", the first one
// chosen. Keys 13 (Enter) and 5 accept the chosen entry, its trailing
// blanks removed; 27 (Escape) and 1139 cancel: 37 and an empty answer.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenvik::drivers {

inline constexpr int kPickAccept = 13;
inline constexpr int kPickAcceptToo = 5;
inline constexpr int kPickCancel = 27;
inline constexpr int kPickCancelToo = 1139;
// What a dialog of the development tools answers when it is cancelled.
inline constexpr int kDialogCancelled = 37;

class PickList {
 public:
  PickList(std::string title, std::string prompt, std::string_view entries);

  const std::string& title() const noexcept { return title_; }
  const std::string& prompt() const noexcept { return prompt_; }
  const std::vector<std::string>& entries() const noexcept { return entries_; }
  std::size_t chosen() const noexcept { return chosen_; }
  // Out of range changes nothing.
  void choose(std::size_t entry) noexcept;

  // A key of the runtime: true when it ends the list (answer() then holds
  // the outcome); other keys change nothing.
  bool key(int code);
  bool ended() const noexcept { return result_.has_value(); }
  // 0 with the chosen text, or 37 with an empty one.
  int result() const noexcept { return result_.value_or(kDialogCancelled); }
  const std::string& answer() const noexcept { return answer_; }

 private:
  std::string title_;
  std::string prompt_;
  std::vector<std::string> entries_;
  std::size_t chosen_ = 0;
  std::optional<int> result_;
  std::string answer_;
};

}  // namespace brenvik::drivers
