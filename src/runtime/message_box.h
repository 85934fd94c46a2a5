#pragma once
// Message boxes: a request to the front end that blocks the asking thread
// until the user answers. While it is up, every window of the asking thread
// is blocked (modal to the thread, not to the program).

#include <string>

namespace brenvik::runtime {

class WindowSystem;

enum class MessageIcon { none, information, exclamation, question, hand };

// Buttons as bits; a request offers a set of them and answers one.
enum MessageButton : unsigned {
  kButtonOk = 1u << 0,
  kButtonYes = 1u << 1,
  kButtonNo = 1u << 2,
  kButtonAbort = 1u << 3,
  kButtonRetry = 1u << 4,
  kButtonIgnore = 1u << 5,
  kButtonCancel = 1u << 6,
  kButtonHelp = 1u << 7,
};

struct MessageBoxRequest {
  std::string title;
  std::string text;  // shown as it stands; line breaks are '\n'
  MessageIcon icon = MessageIcon::none;
  unsigned buttons = kButtonOk;
  unsigned default_button = kButtonOk;
  bool beep = false;  // sound the system's alert as it opens
  int thread = 0;     // filled in by message_box: the asking thread
};

// Throws std::invalid_argument for no buttons, an unknown button bit, or a
// default that is not exactly one of the buttons offered.
void check_message_box(const MessageBoxRequest& request);

// Shows the box through the attached front end and blocks until it answers;
// answers the button pressed. With no front end attached, or when the front
// end drops the request unanswered, the default button is the answer. Throws
// std::invalid_argument (before anything is shown) for a bad request and
// std::logic_error when the front end answers a button not offered.
unsigned message_box(WindowSystem& system, MessageBoxRequest request);

}  // namespace brenvik::runtime
