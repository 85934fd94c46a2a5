/*
 * Finds the letters of a text that Windows-1252 cannot hold and names them to the user in a
 * message box in two languages. Both loops over letters take a surrogate pair as one letter, so a
 * pair is neither tested nor quoted in halves.
 */
#include "gui/letter_refusal.h"

#include <QMessageBox>
#include <QWidget>

#include "platform/codepage.h"

namespace brenvik::gui {

QString letters_without_code(const QString& text) {
  QString refused;
  for (const QChar* c = text.constData(); c != text.constData() + text.size(); ++c) {
    // A pair of surrogates is one letter.
    const qsizetype length = c->isHighSurrogate() && c + 1 != text.constData() + text.size() ? 2 : 1;
    const QString letter(c, length);
    // The loop adds the last step itself: for a pair, c moves one here and one in the loop header.
    c += length - 1;
    const QByteArray utf8 = letter.toUtf8();
    if (platform::utf8_to_cp1252(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))).exact()) {
      continue;
    }
    // Each letter is listed once, so "ŁaŁ" gives "Ł".
    if (!refused.contains(letter)) refused += letter;
  }
  return refused;
}

QString letter_refusal_text(const QString& letters, const QString& prompt) {
  QString quoted;
  for (qsizetype i = 0; i < letters.size(); ++i) {
    const qsizetype length = letters[i].isHighSurrogate() && i + 1 < letters.size() ? 2 : 1;
    if (!quoted.isEmpty()) quoted += QStringLiteral(" ");
    quoted += u'"' + letters.mid(i, length) + u'"';
    i += length - 1;
  }
  const QString field = prompt.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(prompt);
  // One arg() call fills both places in a single pass, so a "%1" within the prompt stays as it is.
  // A prompt of "Name" appears as " (Name)".
  return QStringLiteral("%1%2 cannot be stored: the files hold the letters of Western European "
                        "(Windows-1252) only.\n%1%2 ne peut pas \u00eatre enregistr\u00e9 : les fichiers ne "
                        "gardent que les lettres d'Europe de l'Ouest (Windows-1252).")
      .arg(quoted, field);
}

void show_letter_refusal(QWidget* near, const QString& letters, const QString& prompt) {
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Value Refused / Valeur refus\u00e9e"),
                              letter_refusal_text(letters, prompt), QMessageBox::Ok,
                              near == nullptr ? nullptr : near->window());
  // The box frees itself on closing, as show() returns at once and nobody waits for it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setObjectName(QStringLiteral("letter_refusal"));
  box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  box->setWindowModality(Qt::WindowModal);
  box->show();
}

}  // namespace brenvik::gui
