/*
 * Checks a number with check_sin_bn and reports a refusal in a message box shown through the port
 * it is given.
 */
#include "records/validate_sin_bn.h"

#include "framework/message_text.h"
#include "records/sin_check.h"

namespace brenvik::records {

runtime::MessageBoxRequest SinRefusedRequest() {
  runtime::MessageBoxRequest request;
  request.title = std::string(kSinRefusedCaption);
  request.text = framework::expand_message_text(kSinRefusedText, {});
  request.icon = runtime::MessageIcon::information;
  request.buttons = runtime::kButtonOk;
  request.default_button = runtime::kButtonOk;
  request.beep = true;
  return request;
}

std::uint8_t ValidateSinBn(std::int64_t number, const framework::MessageBoxPort& boxes) {
  if (is_accepted(check_sin_bn(number))) return 1;
  // Without a port no box is shown, but the refusal is still answered with 0.
  if (boxes) boxes(SinRefusedRequest());
  return 0;
}

// Wraps the window system as a port, so both forms share one check.
std::uint8_t ValidateSinBn(std::int64_t number, runtime::WindowSystem& system) {
  return ValidateSinBn(number, framework::window_message_boxes(system));
}

}  // namespace brenvik::records
