#pragma once
// The error reporter: one object for the whole program through which every
// procedure raises its numbered messages. It holds the message list in force
// (installed as a whole, under its own lock, so a thread that raises while
// the language changes gets one list or the other, never a mix), fills in a
// message from the calling thread's error state and the call's values, and
// shows it through the window model's message box, answering the button.
//
// Severity decides the box:
//   question: question icon, Yes and No, Yes the default;
//   program:  stop icon, OK, with a beep;
//   fatal:    stop icon, OK, with a beep; the text is followed by
//             "  Press OK to end this application" and, once answered, the
//             halt handler runs (by default it throws ProgramHalt, so that the
//             caller's stack unwinds and closes what it holds);
//   notice:   exclamation icon, OK.
//
// A number that the list in force does not hold is raised as a programming
// error "Unknown Message" / "Message inconnu" (in the list's language) that
// names the number and the procedure, so a missing text never goes unseen.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/message.h"
#include "framework/program_end.h"
#include "framework/procedure_names.h"
#include "runtime/message_box.h"

namespace brenvik::runtime {
class WindowSystem;
}

namespace brenvik::framework {

// The values a caller gives with a raise. The error values (%ErrorCode,
// %Error, %ErrorText, %FileErrorCode, %FileError) and, unless `file` is
// given, %File come from the calling thread's error state.
struct RaiseArguments {
  std::string message;              // %Message
  std::string field;                // %Field
  std::string key;                  // %Key
  std::string category;             // %Category
  std::string previous;             // %Previous
  std::optional<std::string> file;  // %File, in place of the error state's file
};

// Shows a box and answers the button pressed (one of request.buttons).
using MessageBoxPort = std::function<unsigned(runtime::MessageBoxRequest)>;

// The port onto the window model's message boxes.
MessageBoxPort window_message_boxes(runtime::WindowSystem& system);

// Thrown by the default halt handler after a fatal message was answered: the
// program ends (program_end.h) without a further text.
class ProgramHalt : public ProgramEnd {
 public:
  explicit ProgramHalt(int message_number);
  int message_number() const { return message_number_; }

 private:
  int message_number_;
};

// A message made ready to show.
struct ComposedMessage {
  Message message;  // as listed (or the unknown-number fallback), unfilled
  bool listed = false;
  runtime::MessageBoxRequest request;
};

class ErrorReporter {
 public:
  ErrorReporter();
  ErrorReporter(const ErrorReporter&) = delete;
  ErrorReporter& operator=(const ErrorReporter&) = delete;

  // Replaces the whole list. Throws std::invalid_argument (list unchanged)
  // when a number is given twice.
  void SetMessages(Language language, std::vector<Message> messages);
  std::vector<Message> Messages() const;
  Language MessageLanguage() const;
  std::optional<Message> Find(int number) const;

  // Null port: every box is answered with its default button unseen.
  void SetMessageBox(MessageBoxPort port);
  // Null handler: back to throwing ProgramHalt.
  void SetHaltHandler(std::function<void(const Message&)> handler);

  // The calling thread's procedure-name stack (procedure_names.h).
  void TrackProcedureName(std::string name) { push_procedure_name(std::move(name)); }
  bool PopProcedureName() { return pop_procedure_name(); }
  std::string CurrentProcedureName() const { return current_procedure_name(); }

  // Fills in message `number` for the calling thread without showing it.
  ComposedMessage Compose(int number, const RaiseArguments& arguments = {}) const;

  // Shows message `number` and answers the button pressed. The thread's
  // error state is the same afterwards as before. For a fatal message the
  // halt handler runs after the answer (and by default throws).
  unsigned Raise(int number, const RaiseArguments& arguments = {});

  // Shows a box that is not one of the numbered messages through the same
  // port, and answers the button pressed.
  unsigned Show(runtime::MessageBoxRequest request);

 private:
  struct List {
    Language language = Language::english;
    std::vector<Message> messages;
  };

  mutable std::mutex mutex_;
  std::shared_ptr<const List> list_;  // swapped whole; readers keep their copy
  MessageBoxPort port_;
  std::function<void(const Message&)> halt_;
};

// The program's one error reporter.
ErrorReporter& error_reporter();

}  // namespace brenvik::framework
