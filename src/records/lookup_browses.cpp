/*
 * Shows the lookup records of one topic in a modal list, either to look through them or to pick
 * one. Both entry points run the same window; by_code_ adds the abbreviation column and two tabs
 * that switch the sort order. SetUp reads the topic, opens the file, sets up the list and then
 * builds the window around it. The thread's request decides whether selecting is offered, and the
 * response tells the caller whether a record was picked.
 */
#include "records/lookup_browses.h"

#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/list_browser.h"
#include "framework/request_bytes.h"
#include "framework/toolbar.h"
#include "records/controls.h"
#include "runtime/key_codes.h"
#include "runtime/record_field.h"
#include "runtime/window_event.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;

enum : int { kSheet = 1, kByAbbreviation, kByDescription, kList, kSelect, kClose };

class LookupBrowse final : public framework::WindowController {
 public:
  // The flag also chooses the procedure name given to the base class. The list is built on
  // lookup_, so lookup_ has to stay declared before list_.
  LookupBrowse(runtime::WindowSystem& system, bool by_code)
      : WindowController(system, by_code ? "PDL_BrowseByCode" : "PDL_BrowseByDesc"),
        lookup_(dictionary::thread_dictionary().file(RecordType::Lookup)),
        list_(lookup_, kList),
        toolbar_(system.frame()),
        by_code_(by_code) {}

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    // The topic is read once, here: what another thread sets later is not ours.
    topic_ = dictionary::globals().lookup_topic.load();
    if (dictionary::thread_dictionary().relations(RecordType::Lookup).OpenRelated() != 0) {
      set_response(framework::kRequestCancelled);
      return HandlerResult::kStop;
    }
    // Set only after the files have opened, so TearDown closes nothing that SetUp failed to open.
    opened_ = true;
    const dictionary::RecordView f = lookup_.Fields();
    f.set_integer("TOPIC", topic_);
    std::uint8_t* topic_field = f.address("TOPIC");
    // Gives the range limit as the four bytes of the topic number, made from topic_ at each call.
    // The list thus stays on the topic read at the start, whatever the record buffer holds by
    // then.
    auto topic_value = [this] {
      std::vector<std::uint8_t> bytes(4);
      runtime::store_long(bytes, 0, topic_);
      return bytes;
    };
    const bool fr = dictionary::globals().language.load() == 1;
    if (by_code_) {
      // Order 1 by description, order 2 by abbreviation; the second tab gives order 1.
      list_.AddSortOrder(lookup_.Key("KEY_DESC"));
      // The first argument is the number of the sort order, counted from 1 as the orders are
      // added; the range and the locator must name the order they belong to.
      list_.AddRange(1, topic_field, 4, topic_value);
      list_.AddLocator(1, framework::LocatorKind::step, f.address("DESC"), 35);
      list_.AddSortOrder(lookup_.Key("KEY_CODE"));
      list_.AddRange(2, topic_field, 4, topic_value);
      list_.AddLocator(2, framework::LocatorKind::step, f.address("ABBREVIATION"), 4);
      // Tab 2 gives order 1 and anything else order 2, so the list starts by abbreviation,
      // matching the first tab.
      list_.choose_order = [this] {
        for (const runtime::Control& c : window().snapshot().controls)
          if (c.number == kSheet) return c.selection == 2 ? 1 : 2;
        return 2;
      };
      list_.AddColumn(fr ? "Abr\xE9viation" : "Abbreviation", 52, "@s4", dictionary::bind_field(f, "ABBREVIATION"));
    } else {
      list_.AddSortOrder(lookup_.Key("KEY_DESC"));
      list_.AddRange(1, topic_field, 4, topic_value);
      // Without tabs there is one order, by description, and no choose_order is set.
      list_.AddLocator(1, framework::LocatorKind::step, f.address("DESC"), 35);
    }
    list_.AddColumn("Description", 80, "@s35", dictionary::bind_field(f, "DESC"));
    const bool selecting = request() == framework::kSelectRecord;
    if (selecting) list_.SetSelectButton(kSelect);
    // An empty list has nothing to pick: the window stays open and the response remains
    // "cancelled".
    list_.on_select = [this] {
      if (!list_.HasRecord()) return HandlerResult::kDone;
      set_response(framework::kRequestCompleted);
      return HandlerResult::kStop;
    };
    // Select is disabled while no record is highlighted, for example when the topic has no
    // entries.
    list_.row_changed = [this, selecting] {
      if (selecting) window().set_disabled(kSelect, !list_.HasRecord());
    };
    list_.AttachToolbar(toolbar_);
    AddPart(toolbar_);
    AddPart(list_);

    runtime::WindowSpec spec;
    spec.title = fr ? "Parcourez le fichier Lookup" : "Browse Lookup File";
    spec.kind = runtime::WindowKind::dialog;
    spec.modal = true;
    if (by_code_) {
      spec.controls.push_back(placed(runtime::make_control(kSheet, runtime::ControlKind::sheet), 2, 2, 160, 140));
      spec.controls.push_back(placed(runtime::make_control(kByAbbreviation, runtime::ControlKind::tab,
                                                           fr ? "&Abr\xE9viation" : "Abbreviation"),
                                     0, 0, 0, 0, kSheet));
      spec.controls.push_back(placed(runtime::make_control(kByDescription, runtime::ControlKind::tab,
                                                           fr ? "&Description" : "Description"),
                                     0, 0, 0, 0, kSheet));
    }
    spec.controls.push_back(list(kList, 6, 18, 150, 110));
    runtime::Control select = button(kSelect, fr ? "&S\xE9lectionner" : "&Select", 6, 146);
    select.default_button = true;
    // The button is created in either case, so its number is valid, but it shows only when a
    // record is to be picked.
    select.hidden = !selecting;
    spec.controls.push_back(select);
    spec.controls.push_back(button(kClose, fr ? "&Fermer" : "Close", 56, 146));
    OpenWindow(std::move(spec));
    window().alert(runtime::key::kEscape);
    BindHelp("V4EZezi08.vev", "BrowseLookupCode.htm");
    // Set last in the set-up, so leaving without a choice reads as "cancelled" unless a handler
    // says otherwise.
    set_response(framework::kRequestCancelled);
    return HandlerResult::kGoOn;
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    if (event.control == kClose) {
      // Close means "nothing picked" to a caller waiting for a record, but a normal end when the
      // list was only being viewed.
      set_response(request() == framework::kSelectRecord ? framework::kRequestCancelled
                                                          : framework::kRequestCompleted);
      return HandlerResult::kStop;
    }
    return WindowController::HandleAccepted(event);
  }

  // Escape answers "cancelled" in both modes, unlike the Close button. The key arrives here
  // because SetUp registered it with alert.
  HandlerResult HandleWindowEvent(const runtime::Event& event) override {
    if (event.code == runtime::window_event::kAlertKey && event.data == runtime::key::kEscape) {
      set_response(framework::kRequestCancelled);
      return HandlerResult::kStop;
    }
    return WindowController::HandleWindowEvent(event);
  }

  // Also takes back the help binding made in SetUp. Clearing opened_ keeps a second call from
  // closing the files twice.
  HandlerResult TearDown() override {
    if (opened_) dictionary::thread_dictionary().relations(RecordType::Lookup).CloseRelated();
    opened_ = false;
    BindHelp("", "");
    return WindowController::TearDown();
  }

 private:
  dictionary::DictionaryFile& lookup_;
  framework::ListBrowser list_;
  framework::Toolbar toolbar_;
  bool by_code_;
  // Taken from the shared setting in SetUp; the range limits read it from here afterwards.
  std::int32_t topic_ = 0;
  bool opened_ = false;
};

}  // namespace

// The window lives only for this call, and Run's answer is passed on as the response.
std::uint8_t PDL_BrowseByCode(runtime::WindowSystem& system) { return LookupBrowse(system, true).Run(); }
std::uint8_t PDL_BrowseByDesc(runtime::WindowSystem& system) { return LookupBrowse(system, false).Run(); }

}  // namespace brenvik::records
