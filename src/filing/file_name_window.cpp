/*
 * Runs a modal window in which the operator settles the name of the XML return, and hands the
 * outcome to the caller. A FileNameChoice holds the return type, submission number and random
 * number; the handlers read the screen into it and the Show methods write it back out, so a field
 * must be read before it is redrawn. The transmitter record supplies the return type when the
 * window opens and receives it again on OK. The response starts as cancelled and turns to
 * completed only once that record has been written.
 */
#include "filing/file_name_window.h"

#include <string>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/file_use.h"
#include "filing/xml_file_name.h"
#include "framework/error_reporter.h"
#include "framework/message_numbers.h"
#include "framework/request_bytes.h"
#include "framework/screen_text.h"
#include "framework/window_controller.h"
#include "runtime/file_statements.h"
#include "runtime/message_box.h"
#include "runtime/thread_context.h"
#include "runtime/window_event.h"
#include "records/transmitter_record.h"

namespace brenvik::filing {
namespace {

namespace ev = runtime::window_event;
using framework::HandlerResult;

// Control numbers, counted up from 1. HandleFieldEvent tests the range kDataType to kCancelled (7
// to 10), so the option and its three radios must stay next to each other and in this order.
enum : int {
  kConstant = 1,
  kTypePrompt,
  kT4e,
  kYearPrompt,
  kYear,
  kDataTypePrompt,
  kDataType,
  kOriginal,
  kAmended,
  kCancelled,
  kIdentifier,
  kSubmissionPrompt,
  kSubmission,
  kRandomPrompt,
  kRandom,
  kClickHere,
  kInternet,
  kFileNamePrompt,
  kFileName,
  kCancel,
  kOk,
};

constexpr std::uint32_t kShownColour = 0xE1FFFF;  // red 225, green 255, blue 255
// Red is the high byte, then green, then blue, so 0xFFFF00 is full red and green without blue.
constexpr std::uint32_t kRefusedColour = 0xFFFF00;  // yellow
constexpr const char* kSubmissionPicture = "@n03";
// Two groups of four digit places, eight in all, the length the return asks of its submission
// reference.
constexpr const char* kRandomPicture = "@P#### ####P";

// Keeps the transmitter file in use from construction until TearDown, so the record can be read at
// the start and written on OK without opening the file again.
class FileNameWindow final : public framework::WindowController {
 public:
  explicit FileNameWindow(runtime::WindowSystem& system)
      : WindowController(system, "RevCanFileName"),
        french_(dictionary::globals().language.load() == 1),
        tra_(dictionary::thread_dictionary().file(dictionary::RecordType::Transmitter)),
        use_(tra_),
        choice_(dictionary::globals().current_tax_year.get(), std::string(), french_) {}

  // Ends with kStop, before OpenWindow, when the base refuses or there is no transmitter record;
  // the caller then sees the cancelled response set here.
  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    set_response(framework::kRequestCancelled);
    const dictionary::RecordView t = tra_.Fields();
    // The fetch is tried only if the file opened; either failure leads to the same message.
    if (!use_.opened() || records::FetchTransmitter(tra_) != 0) {
      runtime::MessageBoxRequest box;
      box.title = french_ ? "Aucun enregistrement de transmetteur" : "No Transmitter Record";
      box.text = french_ ? "Un enregistrement de transmetteur est requis.\nVoir le choix du menu - Internet."
                         : "A transmitter record is required.\nSee the menu selection - Internet.";
      box.icon = runtime::MessageIcon::hand;
      box.beep = true;
      runtime::message_box(system(), std::move(box));
      return HandlerResult::kStop;
    }
    // Set directly rather than through ReadType, so a record already marked amended ("2") opens
    // without drawing a random number; the operator must then ask for one.
    choice_.set_return_type(t.text("FEDDATATYPE"));
    OpenWindow(Spec());
    const std::string& type = choice_.return_type_code();
    if (type == "1") window().choose_radio(kOriginal);
    if (type == "2") window().choose_radio(kAmended);
    if (type == "3") window().choose_radio(kCancelled);
    window().set_text(kYear, dictionary::globals().current_tax_year.get());
    ShowNumbers();
    BindHelp("V4EZezi08.vev", "XML_Federal.htm");
    return HandlerResult::kGoOn;
  }

  // FileUse::close marks the use as given back, so the destructor that runs later does not close
  // the file a second time.
  HandlerResult TearDown() override {
    use_.close();
    BindHelp("", "");
    return WindowController::TearDown();
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    switch (event.control) {
      case kSubmission:
        ReadSubmission();
        return HandlerResult::kDone;
      case kDataType:
      case kOriginal:
      case kAmended:
      case kCancelled:
        ReadType();
        return HandlerResult::kDone;
      // The typed submission number is read first because Draw rewrites that field from choice_.
      // Without the read, a 5 typed just before the click would be replaced by the number held
      // earlier.
      case kClickHere:
        ReadSubmission();
        Draw();
        return HandlerResult::kDone;
      case kOk:
        return Ok();
      case kCancel:
        set_response(framework::kRequestCancelled);
        return HandlerResult::kStop;
      default:
        return WindowController::HandleAccepted(event);
    }
  }

  // Reacts to events that come before a control is accepted, then passes each of them on to the
  // base as well.
  HandlerResult HandleFieldEvent(const runtime::Event& event) override {
    if (event.code == ev::kNewSelection && event.control >= kDataType && event.control <= kCancelled) ReadType();
    // Reaching the OK button already colours what OK would refuse, before it is pressed.
    if (event.code == ev::kSelected && event.control == kOk) {
      ReadSubmission();
      MarkRefused();
    }
    return WindowController::HandleFieldEvent(event);
  }

  const FileNameChoice& choice() const { return choice_; }

 private:
  runtime::WindowSpec Spec() const;

  // Looks the control up by number in a snapshot of the window; a number that is not there counts
  // as unchecked.
  bool Checked(int control) const {
    for (const runtime::Control& c : window().snapshot().controls)
      if (c.number == control) return c.checked;
    return false;
  }
  std::string ScreenText(int control) const {
    for (const runtime::Control& c : window().snapshot().controls)
      if (c.number == control) return c.text;
    return {};
  }

  // Takes the return type from the radios, and "" when none is checked.
  void ReadType() {
    // Remembered before the type changes, so only a move into amended draws. Ok() calls this
    // method again, and going from "2" to "2" must keep the number the operator has seen.
    const bool was_amended = choice_.return_type_code() == "2";
    choice_.set_return_type(Checked(kOriginal) ? "1" : Checked(kAmended) ? "2" : Checked(kCancelled) ? "3" : "");
    ShowName();
    // Choosing Amended draws a new random number: an amended return is a new submission.
    if (!was_amended && choice_.return_type_code() == "2") Draw();
  }

  // A submission number of 0 (or text that is none) turns yellow and keeps the focus.
  void ReadSubmission() {
    // local_number wraps this variable as a field, so the text parsed through the picture lands in
    // `value`.
    runtime::Decimal value;
    auto field = framework::local_number(value);
    const bool read =
        framework::update_from_screen(*field, kSubmissionPicture, ScreenText(kSubmission)) == framework::UpdateRefusal::none;
    // Refused text and a value that does not fit an int64 both become 0, which the range test
    // below turns away.
    const std::int64_t n = read ? value.to_int64().value_or(0) : 0;
    // Stored even when out of range, so that the name shown and the later checks reflect what was
    // typed and not an earlier number.
    choice_.set_submission(static_cast<int>(n));
    if (n < 1 || n > kHighestSubmissionNumber) {
      window().set_colours(kSubmission, std::nullopt, kRefusedColour);
      window().set_focus(kSubmission);
    } else {
      window().set_colours(kSubmission, std::nullopt, std::nullopt);
    }
    ShowNumbers();
  }

  // Replaces the random number, takes away any yellow from an earlier refusal and returns the
  // operator to the submission number.
  void Draw() {
    choice_.draw_random();
    window().set_colours(kRandom, std::nullopt, kShownColour);
    ShowNumbers();
    window().set_focus(kSubmission);
  }

  // Writes both numbers from choice_ to the screen and refreshes the name, which is built from
  // them. Text typed but not yet read is overwritten.
  void ShowNumbers() {
    runtime::Decimal submission = runtime::Decimal::from_int(choice_.submission());
    runtime::Decimal random = runtime::Decimal::from_int(choice_.random_number());
    window().set_text(kSubmission, framework::format_for_screen(*framework::local_number(submission), kSubmissionPicture));
    window().set_text(kRandom, framework::format_for_screen(*framework::local_number(random), kRandomPicture));
    ShowName();
  }
  void ShowName() { window().set_text(kFileName, choice_.file_name()); }

  // Answers whether every choice is acceptable; the refused ones turn yellow.
  bool MarkRefused() {
    // Starts from the normal colour, so a number corrected since the last check loses its yellow.
    window().set_colours(kRandom, std::nullopt, kShownColour);
    const std::int32_t random = choice_.random_number();
    // The starting value means that nothing was drawn, and it is refused by itself whatever the
    // range limits are.
    const bool random_ok = random != kInitialRandomNumber && random >= kLowestRandomNumber && random <= kHighestRandomNumber;
    if (!random_ok) window().set_colours(kRandom, std::nullopt, kRefusedColour);
    const int submission = choice_.submission();
    const bool submission_ok = submission >= 1 && submission <= kHighestSubmissionNumber;
    // The explicit optional gives both branches one type; an empty optional puts the default
    // colour back.
    window().set_colours(kSubmission, std::nullopt, submission_ok ? std::nullopt : std::optional<std::uint32_t>(kRefusedColour));
    // The return type has no colour of its own and counts only in the answer.
    const bool ok = random_ok && submission_ok && return_type_of(choice_.return_type_code()).has_value();
    if (!ok) window().set_focus(kSubmission);
    return ok;
  }

  // Reads the screen once more, lets choice_.accept() decide, then stores the return type. Each
  // failure answers kDone, which keeps the window open with the response still cancelled.
  HandlerResult Ok() {
    ReadSubmission();
    ReadType();
    MarkRefused();
    // The verdict comes from here, not from MarkRefused, which only colours the fields; the
    // details name each refused choice for the box.
    const FilingResult accepted = choice_.accept();
    if (!accepted.ok()) {
      runtime::MessageBoxRequest box;
      box.title = french_ ? "Nom du fichier de supports internet" : "Internet File Name";
      for (const std::string& line : accepted.details) box.text += (box.text.empty() ? "" : "\n") + line;
      box.icon = runtime::MessageIcon::exclamation;
      runtime::message_box(system(), std::move(box));
      return HandlerResult::kDone;
    }
    // The return type is the transmitter's: every later step reads it there.
    // Only the return type is this window's: the rest of the record is
    // written as it is stored now (the transmitter form may have changed it
    // since this window opened), read again under a hold.
    constexpr std::int32_t kHoldSeconds = 10;
    // Covers the read and the write together, so no other holder can change the record between
    // them. Every path below gives it back.
    runtime::file_hold(tra_.File(), kHoldSeconds);
    if (const int rc = records::FetchTransmitter(tra_); rc != 0) {
      runtime::file_release(tra_.File());
      runtime::current_thread_context().errors().set_error(rc);
      tra_.Reporter().Raise(framework::msg::kRecordRetrievalError);
      return HandlerResult::kDone;
    }
    const dictionary::RecordView t = tra_.Fields();
    t.set_text("FEDDATATYPE", choice_.return_type_code());
    const int written = tra_.Update();  // the file object says why it failed
    // Released before the result is looked at, so a failed update does not leave the file held.
    runtime::file_release(tra_.File());
    if (written != 0) return HandlerResult::kDone;
    set_response(framework::kRequestCompleted);
    return HandlerResult::kStop;
  }

  bool french_;
  // Declared before use_, which is built from it: members are initialised in the order of
  // declaration, and french_ must likewise precede choice_.
  dictionary::DictionaryFile& tra_;
  FileUse use_;
  FileNameChoice choice_;
};

// Places a control; `parent` is the number of the control it belongs to, 0 for none.
runtime::Control at(runtime::Control c, int x, int y, int width, int height, int parent = 0) {
  c.position = {x, y, width, height};
  c.parent = parent;
  return c;
}

// Lays the window out in the interface's language, control by control.
runtime::WindowSpec FileNameWindow::Spec() const {
  const bool fr = french_;
  using runtime::ControlKind;
  using runtime::make_control;
  runtime::WindowSpec spec;
  spec.title = fr ? "Nom du fichier de supports internet" : "Internet File Name";
  spec.modal = true;
  auto& c = spec.controls;
  c.push_back(at(make_control(kConstant, ControlKind::group, "Constant"), 4, 4, 232, 60));
  // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
  // and the "c" of "claration" is one.
  c.push_back(at(make_control(kTypePrompt, ControlKind::label, fr ? "Genre de d\xE9" "claration" : "Type of return"), 10, 16,
                 80, 10));
  c.push_back(at(make_control(kT4e, ControlKind::label, "T4E"), 96, 16, 30, 10));
  c.push_back(at(make_control(kYearPrompt, ControlKind::label, fr ? "Ann\xE9" "e d'imposition" : "Tax year"), 10, 28, 80, 10));
  runtime::Control year = at(make_control(kYear, ControlKind::label), 96, 28, 30, 10);
  year.use = "G:CurrentTaxYear";
  c.push_back(year);
  c.push_back(at(make_control(kDataTypePrompt, ControlKind::label, "Data type"), 10, 42, 80, 10));
  // The option is the parent of the three radios below, which makes them one group.
  runtime::Control type = at(make_control(kDataType, ControlKind::option, "Data type"), 94, 36, 138, 24);
  type.use = "TRA:FEDDATATYPE";
  c.push_back(type);
  c.push_back(at(make_control(kOriginal, ControlKind::radio, "Original"), 98, 46, 40, 10, kDataType));
  c.push_back(at(make_control(kAmended, ControlKind::radio, "Amended"), 140, 46, 40, 10, kDataType));
  c.push_back(at(make_control(kCancelled, ControlKind::radio, "Cancelled"), 184, 46, 44, 10, kDataType));
  c.push_back(at(make_control(kIdentifier, ControlKind::group, "Identifier"), 4, 68, 232, 46));
  c.push_back(at(make_control(kSubmissionPrompt, ControlKind::label, fr ? "Num\xE9ro de submission" : "Submission number"),
                 10, 80, 80, 10));
  runtime::Control submission = at(make_control(kSubmission, ControlKind::entry), 96, 78, 24, 12);
  submission.use = "?L:SUBMISSIONNUM";
  submission.picture = kSubmissionPicture;
  c.push_back(submission);
  c.push_back(at(make_control(kRandomPrompt, ControlKind::label, fr ? "Num\xE9ro au hasard" : "Random number"), 10, 96, 80,
                 10));
  runtime::Control random = at(make_control(kRandom, ControlKind::entry), 96, 94, 50, 12);
  random.use = "?L:RANDOMNUM";
  random.picture = kRandomPicture;
  // Not for typing: a new number comes from Click here or from a change to amended.
  random.read_only = true;
  random.background = kShownColour;
  c.push_back(random);
  c.push_back(at(make_control(kClickHere, ControlKind::button, fr ? "Cliquer ici" : "Click here"), 156, 93, 50, 14));
  c.push_back(at(make_control(kInternet, ControlKind::group, "Internet"), 4, 118, 232, 30));
  c.push_back(at(make_control(kFileNamePrompt, ControlKind::label, fr ? "Nom du fichier" : "File name"), 10, 132, 50, 10));
  runtime::Control name = at(make_control(kFileName, ControlKind::entry), 62, 130, 168, 12);
  name.use = "?G:XMLFILENAMESHORT";
  name.read_only = true;
  name.max_length = 33;
  name.background = kShownColour;
  c.push_back(name);
  runtime::Control cancel = at(make_control(kCancel, ControlKind::button, fr ? "&Annuler" : "Cancel"), 140, 154, 45, 14);
  cancel.escape_button = true;
  c.push_back(cancel);
  runtime::Control ok = at(make_control(kOk, ControlKind::button, "OK"), 190, 154, 45, 14);
  ok.default_button = true;
  c.push_back(ok);
  return spec;
}

}  // namespace

// The window object outlives Run(), so its choice can still be read after the window has closed.
FileNameAnswer RevCanFileName(runtime::WindowSystem& system) {
  FileNameWindow window(system);
  FileNameAnswer out;
  out.answer = window.Run() == framework::kRequestCompleted ? 1 : 2;
  // These two are filled in whatever the answer, so a caller must test `answer` before using them.
  out.random_number = window.choice().random_number();
  out.return_type = window.choice().return_type_code();
  if (out.answer == 1) {
    out.file_name = window.choice().file_name();
    // Joined without a separator: the data path must already end in one.
    out.path = dictionary::globals().data_path.get() + out.file_name;
  }
  return out;
}

}  // namespace brenvik::filing
