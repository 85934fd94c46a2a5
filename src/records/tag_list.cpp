/*
 * Runs a modal list in which the operator tags records of one file for a job, then continues with
 * the count or cancels. Buttons, the right-click menu and clicks on the mark column all lead to
 * Command, which changes tags or steps to a tagged record and then reloads the list. The file's
 * record buffer is the shared state: Current, Shown and the tag calls work on whatever record it
 * holds, so code that walks the file must mind what it leaves there. The tagged-only switch
 * narrows both the display and the bulk commands that go through EachListed.
 */
#include "records/tag_list.h"

#include <thread>

#include "dictionary/program_globals.h"
#include "framework/bound_field.h"
#include "framework/popup_menu.h"
#include "records/controls.h"
#include "records/job_codes.h"
#include "records/tag_store.h"
#include "runtime/file_statements.h"
#include "runtime/key_codes.h"
#include "runtime/window_event.h"

namespace brenvik::records {
namespace {

using framework::HandlerResult;
using namespace tag_list;
namespace ev = runtime::window_event;

constexpr int kTagButtons[] = {kTag, kUntag, kFlip, kPrevTag, kTagAll, kUntagAll, kFlipAll, kNextTag};

struct CommandText {
  int command;
  const char* english;
  const char* french;
  const char* tip;
};
// Serves both the button rows and the context menu, so its order sets both layouts. The split
// literal in the Prev Tag entry keeps the hex escape from taking the following "c" as another
// digit.
constexpr CommandText kCommands[] = {
    {kTag, "&Tag", "Choisi&r", "Tag this item"},
    {kUntag, "&Untag", "&Enlever", "Untag this item"},
    {kFlip, "&Flip", "&Basculer", "Flip the tag on this item"},
    {kPrevTag, "&Prev Tag", "Choix &Pr\xE9" "c", "Go to previous tagged item"},
    {kTagAll, "Tag &All", "Tout C&hoisir", "Tag all items"},
    {kUntagAll, "Unta&g All", "Tout E&nlever", "Untag all items"},
    {kFlipAll, "F&lip All", "Tout Basc&uler", "Flip the tags on all items"},
    {kNextTag, "&Next Tag", "Choix &Suiv", "Go to next tagged item"},
};

}  // namespace

runtime::MessageBoxRequest OperatorRequiredRequest() {
  runtime::MessageBoxRequest box;
  box.icon = runtime::MessageIcon::exclamation;
  box.beep = true;
  if (interface_in_french()) {
    box.title = "Op\xE9rateur requis";
    box.text = "Avant de continuer,\nvous devez choisir un nom d'op\xE9rateur.\nVoir le point du menu Parcourir -- Op\xE9rateurs.";
  } else {
    box.title = "Operator Required";
    box.text = "Before you can proceed, you\nmust select an operator name.\nSee menu item  Browse -- Operators.";
  }
  return box;
}

TagListWindow::TagListWindow(runtime::WindowSystem& system, std::string procedure, dictionary::DictionaryFile& file,
                             std::int16_t job)
    : WindowController(system, std::move(procedure)),
      d_(dictionary::thread_dictionary()),
      file_(file),
      list_(file, kList),
      job_(job) {}

std::string TagListWindow::JobTitle() const {
  const std::string name(job_name(job_, interface_in_french() ? 1 : 0));
  return (interface_in_french() ? "S\xE9lectionner pour " : "Select for ") + name;
}

std::int32_t TagListWindow::Current() const { return static_cast<std::int32_t>(file_.Fields().integer("AUTOINC")); }

// Listed() is asked first, so a record it refuses stays hidden even when tagged.
bool TagListWindow::Shown() {
  if (!Listed()) return false;
  return !show_tagged_ || IsTagged(job_, Current()) != 0;
}

// Must be called before other columns are added, because the left-click handling takes column 1 to
// be the mark. The column shows mark_, which fill_row sets for the row being filled.
void TagListWindow::AddMarkColumn() {
  list_.AddColumn("", 12, "@s1", framework::local_text(mark_, 10));
  list_.filter_row = [this] { return Shown(); };
}

void TagListWindow::AddCommonControls(runtime::WindowSpec& spec) const {
  const bool fr = interface_in_french();
  auto& c = spec.controls;
  c.push_back(placed(runtime::make_control(kSheet, runtime::ControlKind::sheet), 2, 2, 250, 150));
  c.push_back(placed(runtime::make_control(kFirstTab, runtime::ControlKind::tab, fr ? "&Nom" : "&Name"), 0, 0, 0, 0, kSheet));
  c.push_back(placed(runtime::make_control(kSecondTab, runtime::ControlKind::tab, fr ? "Code de t&ri" : "Identifie&r"), 0,
                     0, 0, 0, kSheet));
  c.push_back(list(kList, 6, 18, 240, 128));
  int x = 6;
  int y = 156;
  for (const CommandText& t : kCommands) {
    runtime::Control b = button(t.command, fr ? t.french : t.english, x, y, 58);
    b.tip = t.tip;
    c.push_back(b);
    // Four buttons fit a row: x runs 6, 68, 130, 192, and the next value, 254, passes 200 and
    // wraps. The eight commands thus take two rows, at y 156 and 174.
    x += 62;
    if (x > 200) {
      x = 6;
      y += 18;
    }
  }
  runtime::Control show = button(kShowFilter, fr ? "&Montrer Choix" : "Sho&w Tagged", 258, 156, 70);
  show.tip = "Show \"All\" or \"Only Tagged\" items?";
  c.push_back(show);
  runtime::Control go = button(kContinue, fr ? "&Continuer" : "&Continue", 258, 174, 70);
  go.default_button = true;
  c.push_back(go);
  runtime::Control cancel = button(kCancel, fr ? "&Annuler" : "Cancel", 334, 174, 70);
  cancel.escape_button = true;
  c.push_back(cancel);
}

// The row callbacks are in place before the window opens, so the first rows filled already carry
// their marks. The mouse alerts come after, since they are set on the open window.
void TagListWindow::OpenList(runtime::WindowSpec spec) {
  list_.fill_row = [this] { mark_ = IsTagged(job_, Current()) ? Mark() : ""; };
  list_.row_changed = [this] { ShowDetail(); };
  AddPart(list_);
  spec.modal = true;
  OpenWindow(std::move(spec));
  BindHelp("V4EZezi08.vev", "TAgging.htm");
  window().alert_control(kList, runtime::key::kMouseRight);
  // A left click on a row's mark flips that row's tag.
  window().alert_control(kList, runtime::key::kMouseLeft);
}

void TagListWindow::EnableTagButtons() {
  for (int b : kTagButtons) window().set_disabled(b, !list_.HasRecord());
}

// The reset comes first because the buttons depend on whether the list then has a record.
void TagListWindow::Reload() {
  list_.Reset();
  EnableTagButtons();
  ShowDetail();
  window().set_focus(kList);
}

void TagListWindow::Retitle() {
  const bool fr = interface_in_french();
  window().set_title(JobTitle() + (show_tagged_ ? TitleTagged() : TitleAll()));
  // The button names what the next press will show, the opposite of the current state.
  if (show_tagged_)
    window().set_text(kShowFilter, fr ? "&Montrer Tout" : "Sho&w All");
  else
    window().set_text(kShowFilter, fr ? "&Montrer Choix" : "Sho&w Tagged");
}

// Walks the file itself from its lowest key, so records beyond the visible rows are reached too.
// With the tagged filter on, Shown() passes tagged records alone, so Tag All then reaches no
// untagged one. The walk moves the record buffer, which the caller must save.
template <class Each>
void TagListWindow::EachListed(Each each) {
  runtime::file_clear(file_.File(), runtime::kClearLowest);
  runtime::file_set_key(file_.File(), OrderKey());
  int n = 0;
  while (file_.TryNext() == 0) {
    if (!Shown()) continue;
    each(Current());
    if (++n % 10 == 0) std::this_thread::yield();
  }
}

// Passes just the job: unlike the other bulk commands, it does not consult Shown().
void TagListWindow::UntagAll() { ClearTableTags(job_); }

void TagListWindow::Step(bool forward) {
  if (!list_.HasRecord()) return;
  runtime::file_set_key_key(file_.File(), OrderKey());
  const std::int32_t from = Current();
  int n = 0;
  while ((forward ? file_.TryNext() : file_.TryPrevious()) == 0) {
    if (++n % 10 == 0) std::this_thread::yield();
    // Positioning by key can hand back the starting record itself, which must not count as the
    // next tagged one.
    if (Current() == from || !Shown()) continue;
    if (IsTagged(job_, Current())) {
      Reload();
      return;
    }
  }
  runtime::MessageBoxRequest box;
  box.icon = runtime::MessageIcon::exclamation;
  box.text = interface_in_french() ? "Plus d'enregistrements choisis!" : "There are no more tagged records!";
  runtime::message_box(system(), box);
  Reload();
}

void TagListWindow::Command(int command) {
  const bool has = list_.HasRecord();
  const std::int32_t record = has ? Current() : 0;
  // Saved because the bulk commands move the buffer through the file; it is restored before Reload
  // so that the list returns to the operator's record. The two step commands return early instead,
  // since their purpose is to leave another record current.
  const std::vector<std::uint8_t> here = file_.SaveBuffer();
  switch (command) {
    case kTag: if (has) TagRecord(job_, record, TagValue(record)); break;
    case kUntag: if (has) UntagRecord(job_, record); break;
    case kFlip: if (has) ToggleTag(job_, record, TagValue(record)); break;
    case kTagAll: EachListed([this](std::int32_t r) { TagRecord(job_, r, TagValue(r)); }); break;
    case kFlipAll: EachListed([this](std::int32_t r) { ToggleTag(job_, r, TagValue(r)); }); break;
    case kUntagAll: UntagAll(); break;
    case kNextTag: Step(true); return;
    case kPrevTag: Step(false); return;
    default: break;
  }
  file_.RestoreBuffer(here);
  Reload();
}

void TagListWindow::ContextMenu() {
  framework::PopupMenu menu;
  const bool fr = interface_in_french();
  for (const CommandText& t : kCommands) {
    if (t.command == kTagAll || t.command == kPrevTag) menu.AddSeparator();
    // The command is copied into the handler, which therefore does not depend on the loop
    // variable.
    menu.AddItem(fr ? t.french : t.english, [this, c = t.command] { Command(c); });
  }
  menu.Ask(system());
}

// A count of zero needs confirming. Yes closes the window with count_ at 0, the same result as
// Cancel; No, the default, puts the focus back on the list and keeps the window open.
HandlerResult TagListWindow::Continue() {
  const std::int32_t count = Complete();
  if (count == 0) {
    runtime::MessageBoxRequest box;
    const bool fr = interface_in_french();
    box.title = fr ? "Aucun enregistrement choisi" : "No Records Selected";
    box.text = fr ? "Aucun enregistrement n'a \xE9t\xE9 choisi.\nVoulez-vous annuler cette op\xE9ration?"
                  : "There are no records selected.\nDo you want to cancel this operation?";
    box.icon = runtime::MessageIcon::question;
    box.buttons = runtime::kButtonYes | runtime::kButtonNo;
    box.default_button = runtime::kButtonNo;
    box.beep = true;
    if (runtime::message_box(system(), box) != runtime::kButtonYes) {
      window().set_focus(kList);
      return HandlerResult::kDone;
    }
  }
  count_ = count;
  return HandlerResult::kStop;
}

HandlerResult TagListWindow::HandleAccepted(const runtime::Event& event) {
  switch (event.control) {
    case kContinue: return Continue();
    case kCancel:
      count_ = 0;
      return HandlerResult::kStop;
    case kTag: case kUntag: case kFlip: case kPrevTag: case kTagAll: case kUntagAll: case kFlipAll: case kNextTag:
      Command(event.control);
      return HandlerResult::kDone;
    case kShowFilter:
      // Flipped before the two calls below, as the title, the button text and the row filter all
      // read it.
      show_tagged_ = !show_tagged_;
      Retitle();
      Reload();
      return HandlerResult::kDone;
    default:
      return WindowController::HandleAccepted(event);
  }
}

HandlerResult TagListWindow::HandleWindowEvent(const runtime::Event& event) {
  if (event.code == ev::kAlertKey && event.control == kList && event.data == runtime::key::kMouseRight) {
    ContextMenu();
    return HandlerResult::kDone;
  }
  // A left click in another column is consumed here without changing a tag.
  if (event.code == ev::kAlertKey && event.control == kList && event.data == runtime::key::kMouseLeft) {
    // The click made its row current first; only the mark's column flips.
    if (window().control(kList).clicked_column == 1) Command(kFlip);
    return HandlerResult::kDone;
  }
  // Opening goes on to the base handler; this step just sets the tag buttons to match a list that
  // may be empty.
  if (event.code == ev::kOpenWindow) EnableTagButtons();
  return WindowController::HandleWindowEvent(event);
}

}  // namespace brenvik::records
