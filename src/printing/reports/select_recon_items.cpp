/*
 * Shows a modal dialog with six drop lists, all filled from the same Lookup entries, and hands the
 * chosen entry numbers back to the caller. The entries are read before the window opens, because
 * both its lists and the starting selections come from them. Each change in a list goes straight
 * into the choice array, so Print has only to store that array and close. Any other way out leaves
 * the result at 2 and the response cancelled.
 */
#include "printing/reports/select_recon_items.h"

#include <string>
#include <vector>

#include "dictionary/thread_dictionary.h"
#include "framework/error_reporter.h"
#include "framework/request_bytes.h"
#include "framework/window_controller.h"
#include "printing/reports/recon_items.h"
#include "records/controls.h"
#include "runtime/file_statements.h"
#include "runtime/message_box.h"
#include "runtime/settings_file.h"
#include "runtime/thread_context.h"
#include "runtime/window_event.h"

namespace brenvik::printing::reports {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;
namespace ev = runtime::window_event;
using namespace recon_dialog;

struct ItemEntry {
  std::int32_t number;
  std::string text;  // description and abbreviation, as the list shows them
};

class ReconItemsWindow final : public framework::WindowController {
 public:
  explicit ReconItemsWindow(runtime::WindowSystem& system) : WindowController(system, "SelectReconItems") {}

  HandlerResult SetUp() override {
    // The cancelled response is set before anything else can end the window; only Print replaces
    // it.
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    set_response(framework::kRequestCancelled);
    ReadItems();
    choice_ = read_recon_choice();
    OpenWindow(Spec());
    for (std::size_t c = 0; c < kReconColumns; ++c) {
      // List positions count from 1 and 0 means no selection. Clearing an unknown number here
      // keeps the array in step with the empty list the operator sees, so Print stores 0 for that
      // column.
      const int index = IndexOf(choice_[c]);
      // A stored number that is no item of the topic starts the column empty.
      if (index == 0) choice_[c] = 0;
      window().set_selection(Column(c), index);
    }
    return HandlerResult::kGoOn;
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    if (event.control == kPrint) {
      // Choices that cannot be kept are told; the report asked for now
      // still prints with them.
      if (std::error_code error; !write_recon_choice(choice_, error)) NotSaved(error);
      // Reached whether or not the choices were saved: the caller gets them from this object, not
      // from the settings file.
      result_ = 1;
      set_response(framework::kRequestCompleted);
      return HandlerResult::kStop;
    }
    if (event.control == kCancel) return HandlerResult::kStop;
    if (TakeChoice(event.control)) return HandlerResult::kGoOn;
    return WindowController::HandleAccepted(event);
  }

  HandlerResult HandleFieldEvent(const runtime::Event& event) override {
    // Moving through a list reports a new selection, completing it reports an acceptance. Both end
    // in TakeChoice, which simply overwrites the column's number, so getting both for one choice
    // does no harm.
    if (event.code == ev::kNewSelection && TakeChoice(event.control)) return HandlerResult::kGoOn;
    return WindowController::HandleFieldEvent(event);
  }

  std::int32_t result() const { return result_; }
  const ReconChoice& choice() const { return choice_; }

 private:
  static int Column(std::size_t c) { return kFirstColumn + static_cast<int>(c); }

  // The window is in English whatever the language: so is what it tells.
  static void NotSaved(const std::error_code& error) {
    runtime::MessageBoxRequest box;
    box.icon = runtime::MessageIcon::exclamation;
    box.title = "Choices Not Saved";
    box.text = "The choices could not be written to " + runtime::settings_file_path("Norve.ini") + ".\n" +
               error.message();
    framework::error_reporter().Show(std::move(box));
  }

  // A drop list's choice (completed or moved) becomes its column's item;
  // false for a control that is no column.
  bool TakeChoice(int control) {
    // Column controls are numbered consecutively from kFirstColumn, so the difference is the
    // column's index; anything outside 0 to 5 is left to the base class.
    const int c = control - kFirstColumn;
    if (c < 0 || c >= static_cast<int>(kReconColumns)) return false;
    const int selection = window().control(control).selection;
    const auto index = static_cast<std::size_t>(selection);
    // Selection 3 takes items_[2]. The test for a positive selection comes first, so a zero or
    // negative one never reaches the subtraction, and a position past the end of the list gives 0.
    choice_[static_cast<std::size_t>(c)] = selection > 0 && index <= items_.size() ? items_[index - 1].number : 0;
    return true;
  }

  int IndexOf(std::int32_t number) const {
    if (number == 0) return 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].number == number) return static_cast<int>(i) + 1;
    return 0;
  }

  // The topic's entries in description order.
  void ReadItems() {
    dictionary::DictionaryFile& lookup = dictionary::thread_dictionary().file(RecordType::Lookup);
    // When the file does not open, the list stays empty and the dialog still appears, with nothing
    // to choose in any column.
    if (lookup.Open() != 0) return;
    const dictionary::RecordView f = lookup.Fields();
    // With every other field at its lowest value and the topic set, the key position falls ahead
    // of the topic's first entry. The loop then reads forward until a read fails or another topic
    // begins.
    runtime::file_clear(lookup.File(), runtime::kClearLowest);
    f.set_integer("TOPIC", kReconTopic);
    runtime::file_set_key_key(lookup.File(), lookup.Key("KEY_DESC"));
    while (lookup.TryNext() == 0 && f.integer("TOPIC") == kReconTopic)
      items_.push_back({static_cast<std::int32_t>(f.integer("AUTOINC")),
                        runtime::list_row({f.text("DESC"), f.text("ABBREVIATION")})});
    // Reaching the end of the file is a normal way out of the loop, so the error a last failed
    // read may leave on the thread is cleared.
    runtime::current_thread_context().errors().clear_error();
    lookup.Close();
  }

  runtime::WindowSpec Spec() const {
    runtime::WindowSpec spec;
    spec.title = "Financial Data to be Reported";
    spec.kind = runtime::WindowKind::dialog;
    spec.modal = true;
    spec.size = {260, 126};
    std::vector<std::string> texts;
    for (const ItemEntry& item : items_) texts.push_back(item.text);
    for (std::size_t c = 0; c < kReconColumns; ++c) {
      // Lists stand 16 units apart: the sixth starts at 8 + 16 * 5 = 88 and is 12 high, ending at
      // 100, just above the buttons at 104. A seventh would run into them.
      runtime::Control list = records::placed(runtime::make_control(Column(c), runtime::ControlKind::combo), 8,
                                              8 + 16 * static_cast<int>(c), 160, 12);
      list.use = "Col_" + std::to_string(c + 1);
      list.items = texts;
      spec.controls.push_back(std::move(list));
    }
    spec.controls.push_back(records::prompt(7, "This report has", 180, 10, 76));
    spec.controls.push_back(records::prompt(8, "a maximum of six", 180, 22, 76));
    spec.controls.push_back(records::prompt(9, "columns of financial data", 180, 34, 76));
    spec.controls.push_back(records::button(kCancel, "Cancel", 150, 104));
    spec.controls.push_back(records::button(kPrint, "&Print", 204, 104));
    return spec;
  }

  std::vector<ItemEntry> items_;
  ReconChoice choice_{};
  std::int32_t result_ = 2;
};

}  // namespace

// `chosen` may be null when only the answer matters. It is written on Print alone, so after a
// cancel the caller's earlier choice is unchanged.
std::int32_t SelectReconItems(runtime::WindowSystem& system, ReconChoice* chosen) {
  ReconItemsWindow window(system);
  window.Run();
  if (chosen != nullptr && window.result() == 1) *chosen = window.choice();
  return window.result();
}

}  // namespace brenvik::printing::reports
