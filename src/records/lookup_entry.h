#pragma once
// The lookup entry: an entry control of a form tied to one topic of the
// Lookup table, with the lookup button beside it. While the user types it
// completes the text with the first entry of the topic that begins with what
// was typed (letter case ignored), the rest selected, and copies the chosen
// entry's fields into the form's fields; the form keeps the entry's number
// (LOO:AUTOINC) in one of its PDL_ fields, so a stored record shows its
// entry again when the form opens.
//
//   - Opening: the entry is found by the form's PDL_ number; a number that
//     is no entry (0 too) blanks the entry and the form fields it fills.
//     A new record may instead start blank (flag 0x800).
//   - Typing: a character that no entry of the topic continues is refused:
//     the last matching entry stays and the lookup browse opens. Taking every
//     character back (nothing before the cursor) blanks the entry and its form
//     fields; a blank never completes to a code.
//   - Up and Down (and Ctrl+Up, Ctrl+Down): the entry before or after the
//     current one in the topic's order, never skipping one; on a blank entry
//     the last or the first.
//   - The lookup button, a double click or Alt+Down: the browse of the topic;
//     a chosen entry is taken, a cancelled browse changes nothing.
//   - The lookup button follows the entry: hidden and disabled with it;
//     with flag 0x4 (every entry of the program) it shows only after an
//     event of the entry itself, and any other control's event hides it.
//   - Ctrl+V: the clipboard's text is taken when it is exactly an entry's
//     code, otherwise refused as a typed character is.
// After an entry is taken (not after a blank), the `taken` hook runs, so a
// province entry can set the country from it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/dictionary_file.h"
#include "framework/bound_field.h"
#include "framework/window_controller.h"
#include "framework/window_part.h"

namespace brenvik::records {

// The browse procedures an entry may open.
enum class LookupBrowseKind : std::uint8_t { by_code = 1, by_description = 2 };

struct LookupEntrySetup {
  int entry = 0;   // the entry control
  int button = 0;  // the lookup button, 0 for none
  std::int32_t topic = 0;
  std::string search_field = "ABBREVIATION";  // or "DESC"
  std::string search_key = "KEY_CODE";        // or "KEY_DESC"
  LookupBrowseKind browse = LookupBrowseKind::by_code;
  std::uint32_t flags = 22;
};

class LookupEntry final : public framework::WindowPart {
 public:
  // `identifier`: the form's PDL_ field that keeps the entry's number (null: none).
  LookupEntry(runtime::WindowSystem& system, LookupEntrySetup setup, std::unique_ptr<framework::BoundField> identifier);

  // The Lookup field (by name) copied into a form field when an entry is taken.
  void AddPair(std::string lookup_field, std::unique_ptr<framework::BoundField> form_field);
  std::function<void()> taken;
  // Runs the lookup browse on the form's thread; answers its response. The
  // default runs PDL_BrowseByCode or PDL_BrowseByDesc for selection.
  std::function<std::uint8_t(LookupBrowseKind)> run_browse;

  void Start(framework::WindowController& controller) override;
  void Stop(framework::WindowController& controller) override;
  framework::HandlerResult HandleEvent(framework::WindowController& controller, const runtime::Event& event) override;

  // The code shown, as the entry holds it.
  std::string Shown() const;
  // Shows again the entry the form's PDL_ number names (after the form set
  // it itself); blank when it names none.
  void Refresh();

 private:
  struct Pair {
    std::string lookup_field;
    std::unique_ptr<framework::BoundField> form_field;
  };
  dictionary::DictionaryFile& lookup() const;
  dictionary::RecordView fields() const;
  // The first entry of the topic at or after `text` (letter case ignored);
  // false when the topic has none left.
  bool LocateFrom(const std::string& text);
  bool FetchById(std::int64_t id);
  void Take(bool select_rest, std::size_t typed_length);
  void Blank();
  void Refuse();
  void OpenBrowse();
  void Step(bool forward);
  void Typed(int key);
  void Paste();
  void Show(const std::string& text, int cursor, int select_end);
  // The lookup button's state after an event: hidden with the entry; with
  // flag 0x4 also hidden after any event but the entry's own, so that it
  // shows only while the user works in the entry. Disabled while the entry
  // is read-only.
  void HideButton(int event_control);

  runtime::WindowSystem& system_;
  LookupEntrySetup setup_;
  std::unique_ptr<framework::BoundField> identifier_;
  std::vector<Pair> pairs_;
  framework::WindowController* controller_ = nullptr;
  std::string typed_;        // what the user typed before the completion
  std::string last_match_;   // the code of the last entry taken
  std::int64_t last_id_ = 0;
};

}  // namespace brenvik::records
