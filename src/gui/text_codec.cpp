/*
 * Converts texts between Windows-1252 and Qt strings, going through UTF-8 both ways, and strips
 * mnemonic marks.
 */
#include "gui/text_codec.h"

#include "platform/codepage.h"

namespace brenvik::gui {

QString to_qt(std::string_view cp1252) {
  return QString::fromStdString(platform::cp1252_to_utf8(cp1252));
}

std::string from_qt(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return platform::utf8_to_cp1252(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))
      .text;
}

QString without_mnemonic(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      // A doubled mark is read as a pair, a lone or trailing one dropped: "&Save && E&xit" gives
      // "Save & Exit".
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace brenvik::gui
