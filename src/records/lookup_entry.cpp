/*
 * Fills an entry from the Lookup table while the operator types, steps, pastes or picks from a
 * browse, and copies the chosen record into the form's fields. Start ties the object to a window
 * and opens the table, and HandleEvent then sends the entry's events to Typed, Step, Paste or
 * OpenBrowse. These find a record in the thread's Lookup buffer and end in Take or Blank, which
 * keep fields, shown text and remembered match together. last_id_ and last_match_ hold the last
 * accepted entry, so a refused text can be put back; typed_ holds the operator's own characters
 * without the completion.
 */
#include "records/lookup_entry.h"

#include <cctype>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/request_bytes.h"
#include "records/lookup_browses.h"
#include "runtime/file_statements.h"
#include "runtime/key_codes.h"
#include "runtime/thread_context.h"
#include "runtime/window_event.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;
namespace ev = runtime::window_event;
namespace key = runtime::key;

std::string clipped(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The cast matters: toupper is undefined for negative values, which accented characters give where
// char is signed.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Ignores case, so "on" begins "Ontario". An empty prefix matches every text, which is why callers
// handle empty input first.
bool begins_with(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (upper(text[i]) != upper(prefix[i])) return false;
  return true;
}

bool same_text(const std::string& a, const std::string& b) { return a.size() == b.size() && begins_with(a, b); }

}  // namespace

LookupEntry::LookupEntry(runtime::WindowSystem& system, LookupEntrySetup setup,
                         std::unique_ptr<framework::BoundField> identifier)
    : system_(system), setup_(std::move(setup)), identifier_(std::move(identifier)) {
  // The default way to open a browse; the member can be replaced. The request is set just before
  // the call because the list runs for the thread's request and must run for selection.
  run_browse = [this](LookupBrowseKind kind) {
    framework::set_thread_request(framework::kSelectRecord);
    return kind == LookupBrowseKind::by_code ? PDL_BrowseByCode(system_) : PDL_BrowseByDesc(system_);
  };
}

void LookupEntry::AddPair(std::string lookup_field, std::unique_ptr<framework::BoundField> form_field) {
  pairs_.push_back({std::move(lookup_field), std::move(form_field)});
}

dictionary::DictionaryFile& LookupEntry::lookup() const {
  return dictionary::thread_dictionary().file(RecordType::Lookup);
}
dictionary::RecordView LookupEntry::fields() const { return lookup().Fields(); }

std::string LookupEntry::Shown() const {
  if (controller_ == nullptr || !controller_->HasWindow()) return {};
  for (const runtime::Control& c : controller_->window().snapshot().controls)
    if (c.number == setup_.entry) return clipped(c.text);
  return {};
}

void LookupEntry::Show(const std::string& text, int cursor, int select_end) {
  runtime::Window& w = controller_->window();
  w.set_text(setup_.entry, text);
  // A cursor past the end is passed as 0, and Typed takes the whole text when it finds 0.
  w.set_cursor(setup_.entry, cursor > static_cast<int>(text.size()) ? 0 : cursor, select_end);
}

// Finds the first entry of the topic at or after the text in key order, which need not match it: a
// search for "x" may land on "Yukon". Callers compare the result themselves. Running past the
// topic's last entry reaches another topic or the end, and both count as not found. The Lookup
// buffer is overwritten either way.
bool LookupEntry::LocateFrom(const std::string& text) {
  dictionary::DictionaryFile& file = lookup();
  const dictionary::RecordView f = fields();
  runtime::current_thread_context().errors().clear_error();
  runtime::file_clear(file.File(), runtime::kClearLowest);
  f.set_integer("TOPIC", setup_.topic);
  if (!f.set_text(setup_.search_field, text)) return false;
  runtime::file_set_key_key(file.File(), file.Key(setup_.search_key));
  return file.TryNext() == 0 && f.integer("TOPIC") == setup_.topic;
}

bool LookupEntry::FetchById(std::int64_t id) {
  // 0 stands for no entry chosen and is not looked up.
  if (id == 0) return false;
  dictionary::DictionaryFile& file = lookup();
  fields().set_integer("AUTOINC", id);
  return file.TryFetch(file.Key("KEYAUTOINC")) == 0;
}

// Accepts the record now in the Lookup buffer. After typing "on" with "Ontario" found, the text
// becomes "Ontario" with the cursor at 3 and the selection reaching 7, so the next key replaces
// the completion. It does not call taken; callers do that when the operator made the choice.
void LookupEntry::Take(bool select_rest, std::size_t typed_length) {
  const dictionary::RecordView f = fields();
  const std::string code = f.text(setup_.search_field);
  for (const Pair& p : pairs_) p.form_field->Set(f.text(p.lookup_field));
  if (identifier_) identifier_->Set(f.integer("AUTOINC"));
  last_match_ = code;
  last_id_ = f.integer("AUTOINC");
  Show(code, static_cast<int>(typed_length) + 1, select_rest ? static_cast<int>(code.size()) : 0);
}

void LookupEntry::Blank() {
  for (const Pair& p : pairs_) p.form_field->Set(std::string());
  if (identifier_) identifier_->Set(std::int64_t{0});
  runtime::file_clear(lookup().File());
  last_match_.clear();
  last_id_ = 0;
  typed_.clear();
  Show("", 0, 0);
}

void LookupEntry::Refuse() {
  // The last matching entry stays; the browse offers the topic's entries.
  if (last_id_ != 0 && FetchById(last_id_)) {
    Take(false, last_match_.size());
  } else {
    Show(last_match_, 0, 0);
  }
  OpenBrowse();
}

void LookupEntry::OpenBrowse() {
  if (!run_browse) return;
  // The browse reads its topic once, when it opens on this thread.
  dictionary::globals().lookup_topic = setup_.topic;
  // The browse starts from the last accepted text. Afterwards the topic is checked as well as the
  // response, so an entry of another topic is not taken.
  const dictionary::RecordView f = fields();
  runtime::file_clear(lookup().File());
  f.set_integer("TOPIC", setup_.topic);
  f.set_text(setup_.search_field, last_match_);
  const std::uint8_t response = run_browse(setup_.browse);
  if (response == framework::kRequestCompleted && f.integer("TOPIC") == setup_.topic) {
    typed_.clear();
    Take(false, fields().text(setup_.search_field).size());
    if (taken) taken();
  } else if (last_id_ != 0) {
    FetchById(last_id_);  // the buffer as it was; the form keeps its fields
  }
  if (controller_ != nullptr && controller_->HasWindow()) controller_->window().set_focus(setup_.entry);
}

void LookupEntry::Step(bool forward) {
  dictionary::DictionaryFile& file = lookup();
  const dictionary::RecordView f = fields();
  runtime::KeyDescriptor& k = file.Key(setup_.search_key);
  bool found = false;
  // The buffer may hold a record that another lookup entry fetched, so the current entry is read
  // again before stepping from it.
  if (last_id_ == 0 || !FetchById(last_id_)) {
    // A blank entry: the first (Down) or the last (Up) of the topic.
    if (forward) {
      found = LocateFrom("");
    } else {
      // From the start of the next topic backwards (texts of 0xFF would sort among the letters).
      runtime::file_clear(file.File(), runtime::kClearLowest);
      // With only the topic set, to one more than ours, the position lies just before that topic's
      // first entry, and one step back gives the last entry of this topic.
      f.set_integer("TOPIC", static_cast<std::int64_t>(setup_.topic) + 1);
      runtime::file_set_key_key(file.File(), k);
      found = file.TryPrevious() == 0 && f.integer("TOPIC") == setup_.topic;
    }
  } else {
    // From the current entry itself, so that none is skipped.
    const std::int64_t current = last_id_;
    runtime::file_set_key_key(file.File(), k);
    // The first read may return the current entry itself, in which case a second one gives its
    // neighbour. Any other record ends the loop at once.
    for (int tries = 0; tries < 2; ++tries) {
      found = (forward ? file.TryNext() : file.TryPrevious()) == 0 && f.integer("TOPIC") == setup_.topic;
      if (!found || f.integer("AUTOINC") != current) break;
      found = false;
    }
  }
  typed_.clear();
  // Stepping past either end blanks the entry. As that sets last_id_ to 0, the next Down begins at
  // the first entry and the next Up at the last.
  if (!found) {
    Blank();
    return;
  }
  Take(false, 0);
  Show(last_match_, 1, 0);
  if (taken) taken();
}

void LookupEntry::Typed(int key_code) {
  std::string text;
  int cursor = 0;
  for (const runtime::Control& c : controller_->window().snapshot().controls) {
    if (c.number == setup_.entry) {
      text = c.text;
      cursor = c.cursor;
    }
  }
  std::string prefix;
  if (key::base(key_code) == key::kBackspace) {
    // Backspace takes back the last character typed, not the completion.
    prefix = typed_.empty() ? std::string() : typed_.substr(0, typed_.size() - 1);
  } else {
    // The cursor counts from 1, so with "Ontario" shown and the cursor at 4 the prefix is "Ont";
    // what lies behind it is left from the completion.
    prefix = cursor == 0 ? text : text.substr(0, static_cast<std::size_t>(std::max(cursor - 1, 0)));
  }
  prefix = clipped(prefix);
  if (prefix.empty()) {
    Blank();
    return;
  }
  // LocateFrom may give a later entry that does not match, so the prefix is compared before
  // anything is taken.
  if (LocateFrom(prefix) && begins_with(fields().text(setup_.search_field), prefix)) {
    typed_ = prefix;
    Take(true, prefix.size());
    if (taken) taken();
    return;
  }
  Refuse();
}

void LookupEntry::Paste() {
  const std::string text = clipped(system_.clipboard_text());
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
  if (trimmed.empty()) {
    Blank();
    return;
  }
  // Pasted text must equal an entry in full, apart from case and outer blanks. Unlike typing, it
  // is not completed: "Ont" does not become "Ontario".
  if (LocateFrom(trimmed) && same_text(fields().text(setup_.search_field), trimmed)) {
    typed_.clear();
    Take(false, trimmed.size());
    if (taken) taken();
    return;
  }
  Refuse();
}

// Shows again what the bound identifier names, for when the record changed by other means. A
// number that is missing or belongs to another topic blanks the entry and its paired fields. taken
// is not called, since the operator chose nothing.
void LookupEntry::Refresh() {
  if (controller_ == nullptr || !identifier_) return;
  typed_.clear();
  const std::int64_t id = framework::value_number(identifier_->Get()).to_int64().value_or(0);
  if (FetchById(id) && fields().integer("TOPIC") == setup_.topic) {
    Take(false, 0);
    Show(last_match_, 0, 0);
  } else {
    Blank();
  }
}

void LookupEntry::Start(framework::WindowController& controller) {
  controller_ = &controller;
  lookup().Open();
  runtime::Window& w = controller.window();
  w.set_key_events(setup_.entry, true);
  for (int k : {key::kUp, key::kDown, key::kUp | key::kCtrl, key::kDown | key::kCtrl, key::kDown | key::kAlt,
                'V' | key::kCtrl})
    w.alert_control(setup_.entry, k);
  const std::uint8_t request = controller.request();
  // With this flag an insert starts blank, even if the record already carries an identifier. Blank
  // also empties the bound fields, not just the text.
  if (request == framework::kInsertRecord && (setup_.flags & 0x800) != 0) {
    Blank();
  } else if (identifier_ && FetchById(framework::value_number(identifier_->Get()).to_int64().value_or(0)) &&
             fields().integer("TOPIC") == setup_.topic) {
    Take(false, 0);
    Show(last_match_, 0, 0);
  } else if (identifier_) {
    Blank();
  }
}

void LookupEntry::Stop(framework::WindowController&) {
  // controller_ shows whether Start ran, so the table is closed once for each open and a second
  // Stop does nothing.
  if (controller_ != nullptr) lookup().Close();
  controller_ = nullptr;
}

void LookupEntry::HideButton(int event_control) {
  if (controller_ == nullptr || setup_.button == 0 || !controller_->HasWindow()) return;
  runtime::Window& w = controller_->window();
  const runtime::Control entry = w.control(setup_.entry);
  // The button follows its entry: hidden with it and, under flag 0x4, also hidden while events
  // come from any other control.
  const bool hidden = entry.hidden || ((setup_.flags & 0x4) != 0 && event_control != setup_.entry);
  const runtime::Control button = w.control(setup_.button);
  if (button.hidden != hidden) w.set_hidden(setup_.button, hidden);
  if (button.disabled != (entry.read_only || entry.disabled)) w.set_disabled(setup_.button, entry.read_only || entry.disabled);
}

HandlerResult LookupEntry::HandleEvent(framework::WindowController& controller, const runtime::Event& event) {
  if (controller_ == nullptr) return HandlerResult::kGoOn;
  if (event.code == ev::kOpenWindow) HideButton(0);
  // Window-wide events end here, and so does everything while viewing, which leaves the shown
  // entry unchanged.
  if (event.control == 0) return HandlerResult::kGoOn;
  if (controller.request() == framework::kViewRecord) return HandlerResult::kGoOn;
  if (event.control == setup_.button && event.code == ev::kAccepted) {
    OpenBrowse();
    HideButton(event.control);
    return HandlerResult::kDone;
  }
  // The button's own selection waits for its press, which runs first.
  if (event.control != setup_.button) HideButton(event.control);
  if (event.control != setup_.entry) return HandlerResult::kGoOn;
  const int k = static_cast<int>(event.data);
  switch (event.code) {
    // Each keystroke in the entry arrives here, with the key in the event's data, and is completed
    // at once.
    case ev::kNewSelection:
      Typed(k);
      return HandlerResult::kDone;
    case ev::kAlertKey:
      if (k == (key::kDown | key::kAlt)) {
        OpenBrowse();
      } else if (k == ('V' | key::kCtrl)) {
        Paste();
      } else if (key::base(k) == key::kUp || key::base(k) == key::kDown) {
        Step(key::base(k) == key::kDown);
      }
      return HandlerResult::kDone;
    case ev::kAccepted:
      if (k == key::kMouseLeft2) {
        OpenBrowse();
        return HandlerResult::kDone;
      }
      return HandlerResult::kGoOn;
    default:
      return HandlerResult::kGoOn;
  }
}

}  // namespace brenvik::records
