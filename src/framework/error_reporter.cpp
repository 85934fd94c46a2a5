/*
 * Turns a message number into a filled-in box, shows it through a replaceable port and ends the
 * run after a fatal one. Compose looks the number up and expands its text from the calling
 * thread's error state; Raise shows the result and acts on its severity, while Show takes a
 * ready-made box and skips the list. List, port and halt handler share one mutex, held only to
 * copy or swap them, so no box is shown under the lock.
 */
#include "framework/error_reporter.h"

#include <set>
#include <utility>

#include "framework/message_text.h"
#include "platform/path_text.h"
#include "runtime/error_state.h"
#include "runtime/thread_context.h"
#include "runtime/window_system.h"

namespace brenvik::framework {
namespace {

constexpr const char* kFatalSuffix = "  Press OK to end this application";

// Texts in Windows-1252: "\xE9" is e acute.
Message unknown_message(int number, Language language) {
  // A number outside 0 to 65535 does not fit the field and is stored as 0, but the text still
  // names it: 70000 gives number 0 and "Message 70000 is not in the message list."
  Message message;
  message.number = number >= 0 && number <= 0xFFFF ? static_cast<std::uint16_t>(number) : 0;
  message.severity = Severity::program;
  if (language == Language::french) {
    message.title = "Message inconnu";
    message.text = "Le message " + std::to_string(number) +
                   " n'est pas dans la liste des messages.|Proc\xE9" "dure : %Procedure";
  } else {
    message.title = "Unknown Message";
    message.text =
        "Message " + std::to_string(number) + " is not in the message list.|Procedure: %Procedure";
  }
  return message;
}

// A file named by the caller takes precedence over the one in the error state. The values are
// copies, so errors posted later do not change a message already composed.
MessageValues values_for(const runtime::ErrorState& errors, const RaiseArguments& arguments) {
  MessageValues values;
  values.file_error_code = errors.file_error_code();
  values.file_error = errors.file_error_text();
  values.file = arguments.file ? *arguments.file : platform::path_text(errors.error_file().name);
  values.key = arguments.key;
  values.error_code = std::to_string(errors.error_code());
  // The text with its code, as a user quotes it to support; no error, no text.
  values.error_text = errors.error_code() == 0
                          ? errors.error_text()
                          : errors.error_text() + " (" + std::to_string(errors.error_code()) + ")";
  values.error = errors.error_text();
  values.message = arguments.message;
  values.field = arguments.field;
  values.procedure = current_procedure_name();
  values.category = arguments.category;
  values.previous = arguments.previous;
  return values;
}

// The default button set here is also the answer Raise gives when no port is installed, so a
// question then counts as answered Yes.
void dress_box(Severity severity, runtime::MessageBoxRequest& request) {
  switch (severity) {
    case Severity::question:
      request.icon = runtime::MessageIcon::question;
      request.buttons = runtime::kButtonYes | runtime::kButtonNo;
      request.default_button = runtime::kButtonYes;
      break;
    case Severity::program:
    case Severity::fatal:
      request.icon = runtime::MessageIcon::hand;
      request.buttons = runtime::kButtonOk;
      request.default_button = runtime::kButtonOk;
      request.beep = true;
      break;
    case Severity::notice:
      request.icon = runtime::MessageIcon::exclamation;
      request.buttons = runtime::kButtonOk;
      request.default_button = runtime::kButtonOk;
      break;
  }
}

}  // namespace

// The port holds the window system by reference, so the system must outlive every copy of the
// port, including the one a running Raise has taken.
MessageBoxPort window_message_boxes(runtime::WindowSystem& system) {
  return [&system](runtime::MessageBoxRequest request) {
    return runtime::message_box(system, std::move(request));
  };
}

ProgramHalt::ProgramHalt(int message_number) : ProgramEnd(""), message_number_(message_number) {}

// Starting with an empty list keeps list_ from being null, which the readers rely on: they
// dereference it without a check.
ErrorReporter::ErrorReporter() : list_(std::make_shared<const List>()) {}

void ErrorReporter::SetMessages(Language language, std::vector<Message> messages) {
  std::set<std::uint16_t> seen;
  for (const Message& message : messages) {
    // insert reports false in second for a number already seen. The throw comes before the swap,
    // so a rejected list leaves the previous one in use.
    if (!seen.insert(message.number).second) {
      throw std::invalid_argument("message list: message " + std::to_string(message.number) +
                                  " given twice");
    }
  }
  // The new list is built before the lock is taken, and only the pointer is swapped under it. A
  // reader that copied the old pointer goes on with the old list, which is freed when its last
  // holder lets go.
  auto list = std::make_shared<const List>(List{language, std::move(messages)});
  std::lock_guard lock(mutex_);
  list_ = std::move(list);
}

std::vector<Message> ErrorReporter::Messages() const {
  std::lock_guard lock(mutex_);
  return list_->messages;
}

Language ErrorReporter::MessageLanguage() const {
  std::lock_guard lock(mutex_);
  return list_->language;
}

std::optional<Message> ErrorReporter::Find(int number) const {
  std::shared_ptr<const List> list;
  {
    std::lock_guard lock(mutex_);
    // Copying the pointer keeps this list alive, so the search can run without the lock even if
    // SetMessages swaps in another meanwhile.
    list = list_;
  }
  for (const Message& message : list->messages) {
    if (message.number == number) return message;
  }
  return std::nullopt;
}

void ErrorReporter::SetMessageBox(MessageBoxPort port) {
  std::lock_guard lock(mutex_);
  port_ = std::move(port);
}

void ErrorReporter::SetHaltHandler(std::function<void(const Message&)> handler) {
  std::lock_guard lock(mutex_);
  halt_ = std::move(handler);
}

// Must run on the thread where the error happened, since the values come from that thread's error
// state. Message and language come from one copy of the list, so an unlisted number is reported in
// the language of the list that was searched.
ComposedMessage ErrorReporter::Compose(int number, const RaiseArguments& arguments) const {
  std::shared_ptr<const List> list;
  {
    std::lock_guard lock(mutex_);
    list = list_;
  }
  ComposedMessage composed;
  for (const Message& message : list->messages) {
    if (message.number == number) {
      composed.message = message;
      composed.listed = true;
      break;
    }
  }
  if (!composed.listed) composed.message = unknown_message(number, list->language);

  const runtime::ErrorState& errors = runtime::current_thread_context().errors();
  composed.request.title = composed.message.title;
  composed.request.text =
      expand_message_text(composed.message.text, values_for(errors, arguments));
  // Added after the expansion, so the suffix itself is not searched for % names.
  if (composed.message.severity == Severity::fatal) composed.request.text += kFatalSuffix;
  dress_box(composed.message.severity, composed.request);
  return composed;
}

unsigned ErrorReporter::Raise(int number, const RaiseArguments& arguments) {
  // Composed before the box is shown, while the error state still describes the failure being
  // reported.
  ComposedMessage composed = Compose(number, arguments);
  MessageBoxPort port;
  std::function<void(const Message&)> halt;
  {
    std::lock_guard lock(mutex_);
    // Port and handler are copied out because a box can stay open for long; holding the lock until
    // it is answered would block other threads that raise messages.
    port = port_;
    halt = halt_;
  }
  // Showing a box may post errors of its own; the caller still sees its own.
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  const runtime::ErrorState saved = errors.save();
  // Read now because the request is moved into the port below. With no port, this button is the
  // answer.
  const unsigned default_button = composed.request.default_button;
  unsigned answer = default_button;
  try {
    if (port) answer = port(std::move(composed.request));
  } catch (...) {
    // The caller's errors are put back on this path too, before the port's exception goes on.
    errors.restore(saved);
    throw;
  }
  errors.restore(saved);

  // Reached only after the box is answered. A halt handler that returns lets Raise return the
  // answer as usual; without a handler, ProgramHalt carries the message number up the stack.
  if (composed.message.severity == Severity::fatal) {
    if (halt) {
      halt(composed.message);
    } else {
      throw ProgramHalt(number);
    }
  }
  return answer;
}

// Checks the request before anything else, then protects the caller's error state as Raise does.
// It has no severity to act on, so it never halts the program.
unsigned ErrorReporter::Show(runtime::MessageBoxRequest request) {
  runtime::check_message_box(request);
  MessageBoxPort port;
  {
    std::lock_guard lock(mutex_);
    port = port_;
  }
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  const runtime::ErrorState saved = errors.save();
  unsigned answer = request.default_button;
  try {
    if (port) answer = port(std::move(request));
  } catch (...) {
    errors.restore(saved);
    throw;
  }
  errors.restore(saved);
  return answer;
}

ErrorReporter& error_reporter() {
  // Built on the first call, and the language makes that safe when several threads call at once.
  // All callers share its list, port and handler.
  static ErrorReporter reporter;
  return reporter;
}

}  // namespace brenvik::framework
