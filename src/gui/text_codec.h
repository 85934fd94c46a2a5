#pragma once
// The front end's edge between the model's Windows-1252 texts and Qt's
// Unicode strings: every text crosses here and nowhere else.

#include <QString>
#include <string>
#include <string_view>

namespace brenvik::gui {

QString to_qt(std::string_view cp1252);

// A character that Windows-1252 lacks becomes '?': the model keeps only what
// its fields can hold, and the widget then shows what was kept.
std::string from_qt(const QString& text);

// A text with its '&' mnemonic marks taken out ("&&" stays one '&'), for
// widgets that cannot show a mnemonic.
QString without_mnemonic(const QString& text);

}  // namespace brenvik::gui
