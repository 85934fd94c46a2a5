#pragma once
// ValidateSinBn: the check of sin_check.h with the operator told of a refusal.
// It keeps no state; the box is shown on the calling thread, which waits for
// the answer, so a form calls it from its own window's thread. The caller only
// decides what to do next (the forms put the cursor back on the field).
//
// The box (English in both interface languages): caption
// "SIN and GST validation", information icon, one OK button, two lines of
// text, with the system's alert sound as it opens.

#include <cstdint>
#include <string_view>

#include "framework/error_reporter.h"
#include "runtime/message_box.h"
#include "runtime/window_system.h"

namespace brenvik::records {

inline constexpr std::string_view kSinRefusedCaption = "SIN and GST validation";
// As stored: "|" marks the line break.
inline constexpr std::string_view kSinRefusedText = "This number is not valid.|Use zero if you can't correct it.";

// The box shown on a refusal.
runtime::MessageBoxRequest SinRefusedRequest();

// 1 when the number is acceptable; 0 after the box was shown through `boxes`.
std::uint8_t ValidateSinBn(std::int64_t number, const framework::MessageBoxPort& boxes);
// The same through the window model's message box of `system`.
std::uint8_t ValidateSinBn(std::int64_t number, runtime::WindowSystem& system);

}  // namespace brenvik::records
