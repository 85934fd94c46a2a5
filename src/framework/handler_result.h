#pragma once
// What a window controller's handler (or one of its parts) answers.

namespace brenvik::framework {

enum class HandlerResult : int {
  kGoOn = 0,  // carry on with the event (and the loop)
  kStop = 3,  // close the window after this event
  kDone = 5,  // the event is dealt with: nothing further handles it; for a
              // close request this keeps the window open
};

}  // namespace brenvik::framework
