#pragma once
// A Qt key press as the window model's key code (runtime/key_codes.h).

class QKeyEvent;

namespace brenvik::gui {

// 0 for a key the model has no code for (a modifier pressed alone, a
// character outside the keyboard's letters, digits and named keys).
int model_key(const QKeyEvent& event);

}  // namespace brenvik::gui
