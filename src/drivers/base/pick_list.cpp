#include "drivers/base/pick_list.h"

#include "runtime/error_codes.h"

namespace brenvik::drivers {

PickList::PickList(std::string title, std::string prompt, std::string_view entries)
    : title_(std::move(title)), prompt_(std::move(prompt)) {
  for (;;) {
    const std::size_t bar = entries.find('|');
    entries_.emplace_back(entries.substr(0, bar));
    if (bar == std::string_view::npos) break;
    entries.remove_prefix(bar + 1);
  }
}

void PickList::choose(std::size_t entry) noexcept {
  if (entry < entries_.size()) chosen_ = entry;
}

bool PickList::key(int code) {
  if (ended()) return true;
  if (code == kPickAccept || code == kPickAcceptToo) {
    std::string text = chosen_ < entries_.size() ? entries_[chosen_] : std::string();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    answer_ = std::move(text);
    result_ = 0;
    return true;
  }
  if (code == kPickCancel || code == kPickCancelToo) {
    answer_.clear();
    result_ = kDialogCancelled;
    return true;
  }
  return false;
}

}  // namespace brenvik::drivers
