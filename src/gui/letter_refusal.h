#pragma once
// The program's files hold the letters of Windows-1252 only. A letter
// without a place there ("Ł" of "Łukasz") is refused as it is typed or
// pasted, with a message that shows it and names the field, before
// anything reaches the program: never stored as "?" without a word.

#include <QString>

class QWidget;

namespace brenvik::gui {

// The distinct characters of `text` that Windows-1252 lacks, in order.
QString letters_without_code(const QString& text);

// The message, in English and in French (the front end does not know the
// program's language), shown over the window of `near`.
QString letter_refusal_text(const QString& letters, const QString& prompt);
void show_letter_refusal(QWidget* near, const QString& letters, const QString& prompt);

}  // namespace brenvik::gui
