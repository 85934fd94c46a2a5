/*
 * Supplies the wording of the listing frame's window and messages, letting a settings file replace
 * each default, and turns stored message text into lines for display.
 */
#include "printing/listing_texts.h"

#include <algorithm>
#include <utility>

#include "runtime/settings_file.h"

namespace brenvik::printing {

ListingTexts ReadListingTexts(const std::string& settings_file, const std::string& user_line) {
  ListingTexts t;
  // Must precede the reads: the caller's line is the default for ProgWinUsrText, and set later it
  // would overwrite the configured one.
  t.user_line = user_line;
  const auto read = [&](const char* key, std::string& text) {
    // The field's current value is passed as the default, so a missing key leaves the built-in
    // wording.
    text = runtime::get_ini(kDisplayStringsSection, key, text, settings_file);
  };
  read("ProgWinTitlePrvw", t.progress_title_preview);
  read("ProgWinTitlePrnt", t.progress_title_print);
  read("ProgWinPctText", t.percent_text);
  read("ProgWinRecText", t.records_text);
  read("ProgWinUsrText", t.user_line);
  read("CancelAreYouSureTitle", t.cancel_sure_title);
  read("CancelAreYouSureText", t.cancel_sure_text);
  read("CancelPrvwPartialTitle", t.partial_title);
  read("CancelPrvwPartialText", t.partial_text);
  read("NothingToPrvwTitle", t.nothing_to_preview_title);
  read("NothingToPrvwText", t.nothing_to_preview_text);
  read("NothingToPrntTitle", t.nothing_to_print_title);
  read("NothingToPrntText", t.nothing_to_print_text);
  read("ButtonYesNo", t.buttons_yes_no);
  read("ButtonYesNoIgnore", t.buttons_yes_no_ignore);
  read("ButtonOk", t.buttons_ok);
  return t;
}

std::string MessageText(std::string text) {
  // A bar stands for a line break: "Stop?|Sure?" shows as two lines.
  std::replace(text.begin(), text.end(), '|', '\n');
  return text;
}

}  // namespace brenvik::printing
