/*
 * Runs one insert, change, delete or view of a record through a window whose controls are bound to
 * fields of the file's buffer. SetUp answers a delete without a window; otherwise it keeps a copy
 * of the buffer, opens the window and shows the fields. Each accepted entry goes through Update
 * into its field, and OK goes through Complete, which updates and checks every field before
 * StoreUnlessChanged writes. For a change, Watch has kept the stored image that this write is
 * compared with. Cancelling puts the first copy of the buffer back.
 */
#include "framework/record_form.h"

#include <algorithm>

#include "framework/message_numbers.h"
#include "framework/request_bytes.h"
#include "framework/screen_text.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/key_codes.h"
#include "runtime/message_box.h"
#include "runtime/picture.h"
#include "runtime/thread_context.h"
#include "runtime/window_event.h"

namespace brenvik::framework {
namespace {

namespace ev = runtime::window_event;

// The values each form last saved on the thread, by form and control.
struct FormHistory {
  std::map<std::string, std::map<int, FieldValue>> saved;
};

FormHistory& history() { return runtime::current_thread_context().slot<FormHistory>(); }

std::string control_picture(const runtime::Window& window, int control) {
  for (const runtime::Control& c : window.snapshot().controls)
    if (c.number == control) return c.picture;
  return {};
}

}  // namespace

RecordForm::RecordForm(runtime::WindowSystem& system, std::string procedure_name, FileAccess& file,
                       FileRelations& relations)
    : WindowController(system, std::move(procedure_name)), file_(file), relations_(relations) {}

// A check_field of 0 means that Complete runs no field check for this control.
void RecordForm::AddField(int control, std::unique_ptr<BoundField> field, int check_field) {
  fields_.push_back({control, std::move(field), check_field});
}

// A button given as 0 is absent: HandleAccepted then matches no control to it.
void RecordForm::SetFormButtons(int ok, int cancel) {
  ok_ = ok;
  cancel_ = cancel;
}

RecordForm::Bound* RecordForm::find(int control) {
  for (Bound& b : fields_)
    if (b.control == control) return &b;
  return nullptr;
}

std::string RecordForm::Title(std::uint8_t request) const {
  switch (request) {
    case kInsertRecord: return "Adding a Record";
    case kChangeRecord: return "Changing a Record";
    default: return "View Record";
  }
}

HandlerResult RecordForm::SetUp() {
  const HandlerResult base = WindowController::SetUp();
  if (base == HandlerResult::kStop) return base;
  if (request() == kDeleteRecord) {
    // A delete never opens the form: ask, then delete with the relations.
    const unsigned answer = file_.Reporter().Raise(msg::kConfirmDelete);
    // The delete runs only after Yes, and only a result of 0 counts as done; a No or a failed
    // delete both answer cancelled.
    const bool deleted = answer == runtime::kButtonYes && relations_.DeleteWithRelated() == 0;
    set_response(deleted ? kRequestCompleted : kRequestCancelled);
    return HandlerResult::kStop;
  }
  // Taken before Watch, which reads the stored record over the buffer and then puts this copy
  // back; CancelForm restores the same copy.
  saved_ = file_.SaveBuffer();
  if (request() == kChangeRecord) Watch();
  OpenWindow(FormWindow());
  window().set_title(Title(request()));
  // The key comes back as an alert event naming the control, which HandleWindowEvent passes to
  // Recall.
  for (const Bound& b : fields_) window().alert_control(b.control, kHistoryKey);
  HoldEntriesToTheirFields();
  if (request() == kViewRecord) {
    for (const Bound& b : fields_) window().set_read_only(b.control, true);
  }
  Display();
  Opened();
  // The answer stands at cancelled until Complete has stored the record, so leaving the form in
  // another way reports no change.
  set_response(kRequestCancelled);
  return HandlerResult::kGoOn;
}

HandlerResult RecordForm::TearDown() { return WindowController::TearDown(); }

void RecordForm::Display() {
  for (const Bound& b : fields_) Display(b.control);
}

void RecordForm::Display(int control) {
  Bound* b = find(control);
  if (b == nullptr || !HasWindow()) return;
  window().set_text(control, format_for_screen(*b->field, control_picture(window(), control)));
}

void RecordForm::HoldEntriesToTheirFields() {
  // Typing and pasting stop where the field ends, even where the picture is wider.
  for (const Bound& b : fields_) {
    // A length of 0 sets no limit, and the entry stays as the window defined it.
    const std::size_t length = b.field->TextLength();
    if (length == 0 || !window().has_control(b.control)) continue;
    window().change_control(b.control, [&](runtime::Control& c) {
      if (c.kind != runtime::ControlKind::entry) return;
      const std::optional<runtime::Picture> p = c.picture.empty() ? std::nullopt : runtime::Picture::parse(c.picture);
      // An entry with a picture of another kind, such as a number, is left alone, since its shown
      // text may hold signs the field does not store.
      if (p && p->kind() != runtime::Picture::Kind::text) return;
      const int limit = static_cast<int>(length);
      // The entry's own limit comes first, then the picture's width, then the field's length, and
      // the field caps them all: a 20-byte field under a 30-wide picture takes 20, but with a
      // max_length of 10 it takes 10.
      const int asked = c.max_length > 0 ? c.max_length : p ? p->width() : limit;
      c.max_length = std::min(asked, limit);
    });
  }
}

// The tabs are turned before the focus is set, so that the control is on a selected tab when it
// receives it.
void RecordForm::MarkFailed(int control) {
  window().set_colours(control, std::nullopt, kFailedFieldColour);
  ShowControl(control);
  window().set_focus(control);
}

void RecordForm::ShowControl(int control) {
  // Each tab above the control, outermost last, becomes its sheet's selected one.
  const std::vector<runtime::Control> controls = window().snapshot().controls;
  const auto find_control = [&](int number) -> const runtime::Control* {
    for (const runtime::Control& c : controls)
      if (c.number == number) return &c;
    return nullptr;
  };
  const runtime::Control* c = find_control(control);
  // The walk ends at a control without a parent, or after 16 levels, so a parent chain that loops
  // cannot hang it.
  for (int depth = 0; c != nullptr && c->parent != 0 && depth < 16; ++depth) {
    const runtime::Control* above = find_control(c->parent);
    if (above != nullptr && above->kind == runtime::ControlKind::tab && above->parent != 0) {
      // select_tab takes a position from 1 and not a control number, so the tab's place in its
      // sheet is looked up first.
      for (int i = 1; i <= runtime::tab_count(controls, above->parent); ++i) {
        if (runtime::tab_at(controls, above->parent, i) == above->number) window().select_tab(above->parent, i);
      }
    }
    c = above;
  }
}

std::string RecordForm::FieldName(int control) const {
  // A field is named by its prompt: the label just before it in the window's order.
  const std::vector<runtime::Control> controls = window().snapshot().controls;
  std::string use;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].number != control) continue;
    use = controls[i].use;
    if (i == 0 || controls[i - 1].kind != runtime::ControlKind::label) break;
    std::string prompt;
    // A doubled "&" stands for one "&" and a single one is dropped, as it only marks the shortcut
    // letter: "&Name:" gives "Name" and "R && D:" gives "R & D" once the end is trimmed. A prompt
    // left empty falls back to the control's use.
    for (std::size_t k = 0; k < controls[i - 1].text.size(); ++k) {
      const char ch = controls[i - 1].text[k];
      if (ch == '&' && k + 1 < controls[i - 1].text.size() && controls[i - 1].text[k + 1] == '&') {
        prompt += '&';
        ++k;
      } else if (ch != '&') {
        prompt += ch;
      }
    }
    while (!prompt.empty() && (prompt.back() == ' ' || prompt.back() == ':')) prompt.pop_back();
    while (!prompt.empty() && prompt.front() == ' ') prompt.erase(prompt.begin());
    if (!prompt.empty()) return prompt;
    break;
  }
  return use;
}

void RecordForm::Unmark(int control) {
  for (const runtime::Control& c : window().snapshot().controls) {
    // Only the failure colour is taken off; a control with any other background keeps it.
    if (c.number == control && c.background == kFailedFieldColour) window().set_colours(control, std::nullopt, std::nullopt);
  }
}

// Moves the control's text into its field. A refusal marks the control, tells the user and answers
// false; a control without a bound field has nothing to refuse and answers true.
bool RecordForm::Update(int control) {
  Bound* b = find(control);
  if (b == nullptr) return true;
  std::string text;
  std::string picture;
  std::string use;
  for (const runtime::Control& c : window().snapshot().controls) {
    if (c.number == control) {
      text = c.text;
      picture = c.picture;
      use = c.use;
    }
  }
  if (const UpdateRefusal refused = update_from_screen(*b->field, picture, text); refused != UpdateRefusal::none) {
    MarkFailed(control);
    Refused(control, refused);
    return false;
  }
  Unmark(control);
  // The value as its picture shows it ("1234.5" becomes "1,234.50").
  const std::string shown = format_for_screen(*b->field, picture);
  if (shown != text) window().set_text(control, shown);
  return true;
}

void RecordForm::Refused(int control, UpdateRefusal refusal) {
  const std::string name = FieldName(control);
  // Said at once, so that nothing that does not fit is ever taken silently.
  const bool french = file_.Reporter().MessageLanguage() == Language::french;
  runtime::MessageBoxRequest box;
  // The literal is split because a hex escape takes in every hex digit after it, and the "e" that
  // follows is one.
  box.title = french ? "Valeur refus\xE9" "e" : "Value Refused";
  box.text = refusal == UpdateRefusal::not_a_number
                 ? (french ? "La valeur de \xAB " + name + " \xBB n'est pas un nombre."
                           : "The value of \"" + name + "\" is not a number.")
                 : (french ? "La valeur de \xAB " + name + " \xBB ne tient pas dans son champ."
                           : "The value of \"" + name + "\" does not fit its field.");
  box.icon = runtime::MessageIcon::exclamation;
  file_.Reporter().Show(std::move(box));
}

HandlerResult RecordForm::Complete() {
  if (request() == kViewRecord) {
    set_response(kRequestCompleted);
    return HandlerResult::kStop;
  }
  // Every bound control in tab order, then each field's check.
  const std::vector<runtime::Control> controls = window().snapshot().controls;
  // kDone keeps the form open, here and below, so the first refused control ends the attempt and
  // is the only one reported.
  for (const runtime::Control& c : controls) {
    if (find(c.number) != nullptr && !Update(c.number)) return HandlerResult::kDone;
  }
  // A second pass, so that each check runs with every entered value already in the buffer,
  // whatever the tab order.
  for (const runtime::Control& c : controls) {
    Bound* b = find(c.number);
    if (b == nullptr || b->check_field == 0) continue;
    if (file_.CheckField(b->check_field, true) == FieldCheck::invalid) {
      MarkFailed(b->control);
      return HandlerResult::kDone;
    }
  }
  if (!Completed()) return HandlerResult::kDone;
  if (StoreUnlessChanged() != 0) return HandlerResult::kDone;
  // Reached only after a successful store, so Recall offers the values of the last record saved
  // under this procedure name on this thread.
  std::map<int, FieldValue>& last = history().saved[procedure_name()];
  last.clear();
  for (const Bound& b : fields_) last[b.control] = b.field->Get();
  set_response(kRequestCompleted);
  return HandlerResult::kStop;
}

// The bytes must lie inside the file's record buffer and stay there: the span is later turned into
// an offset from the start of the record, and read again after the stored record has been loaded.
void RecordForm::KeepStored(std::span<std::uint8_t> bytes) { kept_.push_back(bytes); }

// Answers 0 when stored, otherwise an error code. A change goes through the relations, an insert
// straight to the file.
int RecordForm::Store() {
  if (request() == kInsertRecord) return file_.Insert();
  return relations_.UpdateWithRelated();
}

void RecordForm::Watch() {
  // The record as stored when the form opened, whatever the caller has put
  // in the buffer since reading it: what another station's change is told by.
  runtime::FileControlBlock& fcb = file_.File();
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  const runtime::ErrorState before = errors.save();
  watched_.clear();
  watched_position_ = runtime::file_position(fcb);
  errors.clear_error();
  if (!watched_position_.empty()) runtime::file_reget(fcb, watched_position_);
  if (errors.error_code() == 0 && !watched_position_.empty()) {
    const std::span<const std::uint8_t> record = file_.Record();
    watched_.assign(record.begin(), record.end());
  } else {
    // An empty position and image mean that nothing is watched, and StoreUnlessChanged then skips
    // the comparison.
    watched_position_.clear();
  }
  // The buffer and the error state go back as they were, so the caller does not notice this extra
  // read. saved_ must therefore already be filled.
  file_.RestoreBuffer(saved_);
  errors.restore(before);
}

bool RecordForm::ChangedSinceWatched(std::span<const std::uint8_t> stored) const {
  // The kept fields are the program's: another station may change them
  // (a recipient added under a payer) without the form's change being stale.
  if (watched_.size() != stored.size()) return true;
  std::vector<bool> kept(stored.size(), false);
  const std::span<const std::uint8_t> record = file_.Record();
  for (const std::span<std::uint8_t> bytes : kept_) {
    // The place in the record is the distance from the buffer's start: 4 kept bytes at offset 12
    // leave bytes 12 to 15 out of the comparison.
    const auto offset = static_cast<std::size_t>(bytes.data() - record.data());
    for (std::size_t i = 0; i < bytes.size() && offset + i < kept.size(); ++i) kept[offset + i] = true;
  }
  for (std::size_t i = 0; i < stored.size(); ++i)
    if (!kept[i] && stored[i] != watched_[i]) return true;
  return false;
}

int RecordForm::StoreUnlessChanged() {
  // An insert has no stored record to compare, and a change with nothing watched and nothing kept
  // has nothing to look for, so both are written at once.
  if (request() != kChangeRecord || (watched_.empty() && kept_.empty())) return Store();
  // The stored record is read again under a hold, so that no other station
  // writes it between the look and the form's write: a change made
  // elsewhere since the form opened refuses the write (the form stays open
  // and a second OK writes over it knowingly); the kept fields are taken
  // as stored now.
  constexpr std::int32_t kHoldSeconds = 10;
  runtime::FileControlBlock& fcb = file_.File();
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  // The read below overwrites the buffer, so what the user entered is set aside first and put back
  // on every path.
  const std::vector<std::uint8_t> entered = file_.SaveBuffer();
  const std::string position = watched_position_.empty() ? runtime::file_position(fcb) : watched_position_;
  errors.clear_error();
  runtime::file_hold(fcb, kHoldSeconds);
  runtime::file_reget(fcb, position);
  if (const int rc = errors.error_code(); rc != 0) {
    // The failure is saved before the release and restored twice: once so that the message
    // describes the read, and again so that the caller finds the same error after the message.
    const runtime::ErrorState failed = errors.save();
    runtime::file_release(fcb);
    file_.RestoreBuffer(entered);
    errors.restore(failed);
    file_.Reporter().Raise(rc == runtime::kRecordNotFound ? msg::kRecordUpdateError : msg::kRecordRetrievalError);
    errors.restore(failed);
    return rc;
  }
  const std::span<const std::uint8_t> record = file_.Record();
  if (!watched_.empty() && ChangedSinceWatched(record)) {
    // The refused image becomes the one to compare with, so the next OK passes unless the record
    // has changed yet again. It is copied before RestoreBuffer, because `record` looks into the
    // buffer.
    watched_.assign(record.begin(), record.end());
    runtime::file_release(fcb);
    file_.RestoreBuffer(entered);
    errors.set_error(runtime::kRecordChangedByAnotherStation);
    const runtime::ErrorState refused = errors.save();
    file_.Reporter().Raise(msg::kChangedByAnotherStation);
    errors.restore(refused);
    return runtime::kRecordChangedByAnotherStation;
  }
  // At this point the buffer holds the record as stored now, so the kept spans give the stored
  // bytes, and everything else comes from what was entered.
  std::vector<std::uint8_t> merged = entered;
  for (const std::span<std::uint8_t> bytes : kept_) {
    const auto offset = static_cast<std::size_t>(bytes.data() - record.data());
    std::copy(bytes.begin(), bytes.end(), merged.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  file_.RestoreBuffer(merged);
  const int rc = Store();
  // The hold lasts until the write is over, and Store's error state is carried across the release
  // for the caller.
  const runtime::ErrorState outcome = errors.save();
  runtime::file_release(fcb);
  errors.restore(outcome);
  if (rc == 0) {
    const std::span<const std::uint8_t> written = file_.Record();
    // The form's own write becomes the new image; otherwise a later store from the same form would
    // take it for another station's change.
    watched_.assign(written.begin(), written.end());
  }
  return rc;
}

// saved_ is empty when SetUp stopped before the copy was taken, and the buffer is then left alone.
HandlerResult RecordForm::CancelForm() {
  if (!saved_.empty()) file_.RestoreBuffer(saved_);
  set_response(kRequestCancelled);
  return HandlerResult::kStop;
}

// Does nothing when this form has saved no record on this thread, when the control had no value
// then, or when the form is only viewing.
void RecordForm::Recall(int control) {
  const auto form = history().saved.find(procedure_name());
  if (form == history().saved.end()) return;
  const auto value = form->second.find(control);
  Bound* b = find(control);
  if (value == form->second.end() || b == nullptr || request() == kViewRecord) return;
  if (b->field->Set(value->second)) Display(control);
}

HandlerResult RecordForm::HandleAccepted(const runtime::Event& event) {
  if (ok_ != 0 && event.control == ok_) return Complete();
  if (cancel_ != 0 && event.control == cancel_) return CancelForm();
  // A completed entry writes its value at once, so handlers see it.
  if (find(event.control) != nullptr) Update(event.control);
  // A refused value does not hold the event back: the base class handles it in either case, and
  // Complete tries the value again on OK.
  return WindowController::HandleAccepted(event);
}

HandlerResult RecordForm::HandleWindowEvent(const runtime::Event& event) {
  if (event.code == ev::kAlertKey && event.data == kHistoryKey) {
    Recall(event.control);
    return HandlerResult::kDone;
  }
  // The buffer is restored and the response set before the base class handles the closing, and it
  // is the base's result that is returned.
  if (event.code == ev::kCloseRequest) {
    CancelForm();
    return WindowController::HandleWindowEvent(event);
  }
  return WindowController::HandleWindowEvent(event);
}

}  // namespace brenvik::framework
