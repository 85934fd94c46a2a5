/*
 * Runs the whole transfer of payers from one data folder to another. TransferWinData asks for the
 * folders, lets the operator tag payers of the From folder, copies them under a progress window
 * and shows the result. The folder window hands its answer back through the program globals, which
 * also decide which file each dictionary entry opens. They are therefore changed only briefly: the
 * chosen names are copied out, the old ones put back, and OpenedOn swaps a name in just for the
 * open.
 */
#include "filing/transfers/payer_copy_transfer.h"

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/progress_window.h"
#include "filing/transfers/folder_choice.h"
#include "filing/transfers/payer_copy_pass.h"
#include "framework/request_bytes.h"
#include "framework/window_controller.h"
#include "records/job_codes.h"
#include "records/tag_payers.h"
#include "runtime/message_box.h"

namespace brenvik::filing::transfers {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;
using runtime::ControlKind;
using runtime::make_control;

// Appended directly to folders that have been through with_slash, so they carry no separator.
constexpr const char* kPayerFileName = "T4EP150.BQT";
constexpr const char* kEmployeeFileName = "T4EC150.BQT";
constexpr std::uint32_t kShownColour = 0xE1FFFF;  // light cyan

// These numbers link the controls built in Spec with the events and the texts read back; numbering
// starts at 1.
enum : int { kFrom = 1, kTo, kContinue, kCancel, kFromPrompt, kDirFrom, kToPrompt, kDirTo };

// Asks for the From and To folders. Both entries are read-only, so a folder changes only through
// its "..." button, and the globals are written only when Continue passes all its checks.
class DataTransferWindow final : public framework::WindowController {
 public:
  explicit DataTransferWindow(runtime::WindowSystem& system)
      : WindowController(system, "GetDataTfrDirs"), french_(dictionary::globals().language.load() == 1) {}

  std::uint8_t answer() const { return answer_; }

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    // Set before anything can happen, so that leaving the window by any way other than a completed
    // Continue counts as cancelled.
    set_response(framework::kRequestCancelled);
    OpenWindow(Spec());
    const std::string data = dictionary::globals().data_path.get();
    // Both entries start on the current data folder, so Continue without a choice leads to the
    // question about identical folders if that folder holds a payer file.
    window().set_text(kDirFrom, data);
    window().set_text(kDirTo, data);
    BindHelp("V4EZezi08.vev", "Transfer_data.htm");
    return HandlerResult::kGoOn;
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    switch (event.control) {
      case kFrom:
      case kTo: {
        const int entry = event.control == kFrom ? kDirFrom : kDirTo;
        // A cancelled dialog gives nullopt and leaves the entry as it was.
        if (auto chosen = choose_folder(system(), Text(entry), event.control == kFrom ? (french_ ? "De" : "From")
                                                                                      : (french_ ? "\xC0" : "To")))
          window().set_text(entry, *chosen);
        return HandlerResult::kDone;
      }
      case kContinue:
        return Continue();
      case kCancel:
        set_response(framework::kRequestCancelled);
        return HandlerResult::kStop;
      default:
        return WindowController::HandleAccepted(event);
    }
  }

 private:
  // Each failed check returns kDone, which keeps the window open with the focus on the button to
  // use next.
  HandlerResult Continue() {
    const std::string from = with_slash(Text(kDirFrom));
    const std::string to = with_slash(Text(kDirTo));
    // The empty test comes first because the bare file name would otherwise be looked up in the
    // working directory. Only the payer file is tested here; a missing employee file shows when it
    // is opened.
    if (from.empty() || !holds_data(from + kPayerFileName)) {
      tell_no_data(system(), french_);
      window().set_focus(kFrom);
      return HandlerResult::kDone;
    }
    if (to.empty()) {
      window().set_focus(kTo);
      return HandlerResult::kDone;
    }
    // Compares the text after with_slash, so "/data" and "/data/" count as the same folder.
    if (from == to) {
      runtime::MessageBoxRequest box;
      box.title = french_ ? "De = \xC0" : "From = To";
      box.text = french_ ? "Les r\xE9pertoires sont identiques.\nCeci fera un double des donn\xE9" "es actuelles\n"
                           "dans le m\xEAme r\xE9pertoire. Est-ce que vous le souhaitez?"
                         : "The directories are identical.\nThis will duplicate existing data in the same directory.\n"
                           "Is this what you want?";
      box.icon = runtime::MessageIcon::question;
      box.buttons = runtime::kButtonYes | runtime::kButtonNo;
      // No is the default, so pressing Enter out of habit does not duplicate the data. Any answer
      // but Yes returns to the window.
      box.default_button = runtime::kButtonNo;
      box.beep = true;
      if (runtime::message_box(system(), std::move(box)) != runtime::kButtonYes) {
        window().set_focus(kFrom);
        return HandlerResult::kDone;
      }
    }
    dictionary::ProgramGlobals& g = dictionary::globals();
    // This is how the choice reaches TransferWinData, which reads all four names as soon as the
    // window closes.
    g.file_parent.set(from + kPayerFileName);
    g.file_child.set(from + kEmployeeFileName);
    g.file_parent_to.set(to + kPayerFileName);
    g.file_child_to.set(to + kEmployeeFileName);
    answer_ = 1;
    set_response(framework::kRequestCompleted);
    return HandlerResult::kStop;
  }

  // Looks the control up in a snapshot of the window. An unknown number gives an empty text, which
  // Continue treats as no folder chosen.
  std::string Text(int control) const {
    for (const runtime::Control& c : window().snapshot().controls)
      if (c.number == control) return c.text;
    return {};
  }

  runtime::WindowSpec Spec() const {
    runtime::WindowSpec spec;
    spec.title = french_ ? "Transf\xE9rer donn\xE9" "es" : "Transfer Data";
    spec.modal = true;
    // Takes the control by value and returns it placed, so creating and positioning it fit in one
    // expression.
    auto at = [](runtime::Control c, int x, int y, int w, int h) {
      c.position = {x, y, w, h};
      return c;
    };
    auto folder = [](int n) {
      runtime::Control c = make_control(n, ControlKind::entry);
      c.read_only = true;
      c.background = kShownColour;
      c.max_length = 249;
      return c;
    };
    std::vector<runtime::Control> c;
    c.push_back(at(make_control(kFrom, ControlKind::button, "..."), 254, 10, 16, 12));
    c.push_back(at(make_control(kTo, ControlKind::button, "..."), 254, 28, 16, 12));
    runtime::Control cont = make_control(kContinue, ControlKind::button, french_ ? "&Continuer" : "&Continue");
    // Enter presses Continue, and the escape button below makes Esc press Cancel.
    cont.default_button = true;
    c.push_back(at(cont, 150, 50, 55, 14));
    runtime::Control cancel = make_control(kCancel, ControlKind::button, french_ ? "Annuler" : "Cancel");
    cancel.escape_button = true;
    c.push_back(at(cancel, 210, 50, 55, 14));
    c.push_back(at(make_control(kFromPrompt, ControlKind::label, french_ ? "  De:" : "&From"), 10, 12, 24, 10));
    c.push_back(at(folder(kDirFrom), 36, 10, 214, 12));
    c.push_back(at(make_control(kToPrompt, ControlKind::label, french_ ? "  \xC0:" : "&To"), 10, 30, 24, 10));
    c.push_back(at(folder(kDirTo), 36, 28, 214, 12));
    spec.controls = std::move(c);
    return spec;
  }

  bool french_;
  // 2 stands until Continue succeeds and sets 1, the only answer on which the transfer goes on.
  std::uint8_t answer_ = 2;
};

// Opens `file` on the file `global` names for the moment of the open, then
// puts the global back.
class OpenedOn {
 public:
  // The name is put back whether or not the open succeeded. Because the swap lasts only for the
  // open, two files that take their name from the same global can be open on different folders
  // together.
  OpenedOn(dictionary::DictionaryFile& file, dictionary::LockedString& global, const std::string& name) : file_(file) {
    const std::string saved = global.get();
    global.set(name);
    opened_ = file_.Open() == 0;
    global.set(saved);
  }
  ~OpenedOn() {
    // A file that failed to open is not closed.
    if (opened_) file_.Close();
  }
  // A copy would close the same file a second time.
  OpenedOn(const OpenedOn&) = delete;
  OpenedOn& operator=(const OpenedOn&) = delete;
  bool opened() const { return opened_; }

 private:
  dictionary::DictionaryFile& file_;
  bool opened_ = false;
};

// Full file names, held apart from the globals so that restoring those does not affect the pass.
struct CopyNames {
  std::string from_parent, from_child, to_parent, to_child;
};

// The pass, with this thread's four files opened on their folders first.
TransferOutcome CopyBetween(const CopyNames& names, const std::vector<std::int32_t>& payers, FilingProgress& progress) {
  // The dictionary belongs to the calling thread, so the files have to be opened here, where the
  // pass runs, and not by the code that starts it. They stay open until CopyPayers has returned.
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  dictionary::ProgramGlobals& g = dictionary::globals();
  OpenedOn payer(d.file(RecordType::Payer), g.file_parent, names.from_parent);
  OpenedOn employee(d.file(RecordType::Employee), g.file_child, names.from_child);
  // The target files are opened through the same two globals as the source files, not through
  // file_parent_to and file_child_to, which only carry the window's answer.
  OpenedOn payer2(d.file(RecordType::Payer2), g.file_parent, names.to_parent);
  OpenedOn recipient2(d.file(RecordType::Recipient2), g.file_child, names.to_child);
  // A file that did not open was reported as it failed; the pass names it again.
  return CopyPayers(payers, progress);
}

}  // namespace

std::uint8_t GetDataTfrDirs(runtime::WindowSystem& system) {
  DataTransferWindow window(system);
  window.Run();
  return window.answer();
}

// Each early return leaves without copying: no operator, a cancelled window, a From file that does
// not open or no payer tagged.
void TransferWinData(runtime::WindowSystem& system) {
  dictionary::ProgramGlobals& g = dictionary::globals();
  const bool french = g.language.load() == 1;
  const std::string saved_parent = g.file_parent.get();
  const std::string saved_child = g.file_child.get();
  // Puts the two globals back on every way out, including the return right after the window. It is
  // declared before the OpenedOn objects, so it is destroyed after they have closed their files.
  struct Restore {
    dictionary::ProgramGlobals& g;
    std::string parent, child;
    ~Restore() {
      g.file_parent.set(parent);
      g.file_child.set(child);
    }
  } restore{g, saved_parent, saved_child};

  // The tags are kept by operator number, so without an operator there would be no list to read.
  if (g.user.load() == 0) {
    runtime::MessageBoxRequest box;
    box.title = french ? "Op\xE9rateur requis" : "Operator Required";
    box.text = french ? "Avant de continuer, vous\ndevez choisir un nom d'op\xE9rateur.\nVoir le point du menu Parcourir -- Op\xE9rateurs."
                      : "Before you can proceed, you\nmust select an operator name.\nSee menu item  Browse -- Operator.";
    box.icon = runtime::MessageIcon::exclamation;
    box.beep = true;
    runtime::message_box(system, std::move(box));
    return;
  }
  if (GetDataTfrDirs(system) != 1) return;
  const CopyNames names{g.file_parent.get(), g.file_child.get(), g.file_parent_to.get(), g.file_child_to.get()};
  // The globals name the current folder again; the tag list reads the From
  // payers through this thread's Payer file, opened on the From folder.
  g.file_parent.set(saved_parent);
  g.file_child.set(saved_child);
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  OpenedOn payer(d.file(RecordType::Payer), g.file_parent, names.from_parent);
  OpenedOn employee(d.file(RecordType::Employee), g.file_child, names.from_child);
  if (!payer.opened() || !employee.opened()) return;
  const bool from_current = names.from_parent == saved_parent;
  if (records::TagPayers(system, records::job::kTransferData, from_current) == 0) return;
  // The tags are read into plain numbers before the copy starts, so the pass does not need the tag
  // file.
  const std::vector<std::int32_t> payers = tagged_payers(g.user.load(), records::job::kTransferData);
  TransferOutcome outcome;
  // The lambda refers to locals of this function, and `outcome` is read right after, so this
  // relies on RunWithProgress returning only when the pass is over.
  RunWithProgress(system, [&](FilingProgress& progress) { outcome = CopyBetween(names, payers, progress); });
  runtime::message_box(system, outcome_box(outcome, french));
}

}  // namespace brenvik::filing::transfers
