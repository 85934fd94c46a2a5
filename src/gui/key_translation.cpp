/*
 * Turns a Qt key press into a single integer. Letters, digits and function keys are found by range
 * and other named keys by the switch, and each yields a base code to which the modifier bits are
 * then added. Other characters leave early with the code of the typed text.
 */
#include "gui/key_translation.h"

#include <QKeyEvent>

#include "runtime/key_codes.h"

namespace brenvik::gui {
namespace key = runtime::key;

int model_key(const QKeyEvent& event) {
  const int k = event.key();
  int base = 0;
  // Letters give the upper-case code with or without Shift: pressing a or A yields 'A' (65), and
  // Shift is told apart by its bit alone.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) base = 'A' + (k - Qt::Key_A);
  else if (k >= Qt::Key_0 && k <= Qt::Key_9) base = '0' + (k - Qt::Key_0);
  else if (k >= Qt::Key_F1 && k <= Qt::Key_F12) base = key::function_key(k - Qt::Key_F1 + 1);
  else {
    switch (k) {
      case Qt::Key_Return:
      case Qt::Key_Enter: base = key::kEnter; break;
      case Qt::Key_Escape: base = key::kEscape; break;
      case Qt::Key_Tab:
      case Qt::Key_Backtab: base = key::kTab; break;
      case Qt::Key_Backspace: base = key::kBackspace; break;
      case Qt::Key_Space: base = key::kSpace; break;
      case Qt::Key_PageUp: base = key::kPageUp; break;
      case Qt::Key_PageDown: base = key::kPageDown; break;
      case Qt::Key_End: base = key::kEnd; break;
      case Qt::Key_Home: base = key::kHome; break;
      case Qt::Key_Left: base = key::kLeft; break;
      case Qt::Key_Up: base = key::kUp; break;
      case Qt::Key_Right: base = key::kRight; break;
      case Qt::Key_Down: base = key::kDown; break;
      case Qt::Key_Insert: base = key::kInsert; break;
      case Qt::Key_Delete: base = key::kDelete; break;
      // Both quote characters give the same base, so the Shift bit below is what separates them.
      case Qt::Key_Apostrophe:
      case Qt::Key_QuoteDbl: base = key::kQuote; break;
      default: {
        // Another printable character: its own code, as typing gives it.
        const QString text = event.text();
        if (text.size() == 1 && text[0].unicode() >= 0x21 && text[0].unicode() < 0x7F) {
          return text[0].unicode();
        }
        return 0;
      }
    }
  }
  const Qt::KeyboardModifiers m = event.modifiers();
  int code = base;
  // Qt reports Shift+Tab as its own key, Key_Backtab. The Shift bit is added for it explicitly, so
  // the result is kTab with kShift even if the modifiers don't show Shift.
  if (m & Qt::ShiftModifier || k == Qt::Key_Backtab) code |= key::kShift;
  if (m & Qt::ControlModifier) code |= key::kCtrl;
  if (m & Qt::AltModifier) code |= key::kAlt;
  return code;
}

}  // namespace brenvik::gui
