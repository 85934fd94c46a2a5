#pragma once
// Reads a PDF back the way an outsider would: poppler's pdftotext (words
// with their boxes, in points), pdfinfo (the page count) and pdftoppm (a
// picture of a page).

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace brenvik::gui::testing {

struct PdfWord {
  QString text;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // points from the page's top-left
  int page = 0;                                       // from 1
  double height() const { return y_max - y_min; }
};

inline QString run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline std::vector<PdfWord> pdf_words(const QString& pdf) {
  const QString html = run("pdftotext", {"-bbox", pdf, "-"});
  std::vector<PdfWord> out;
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  int page = 0;
  auto it = tag.globalMatch(html);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    PdfWord w;
    w.x_min = m.captured(1).toDouble();
    w.y_min = m.captured(2).toDouble();
    w.x_max = m.captured(3).toDouble();
    w.y_max = m.captured(4).toDouble();
    w.text = m.captured(5).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
    w.page = page;
    out.push_back(w);
  }
  return out;
}

inline std::optional<PdfWord> find_word(const std::vector<PdfWord>& words, const QString& text, int page = 1) {
  for (const PdfWord& w : words)
    if (w.text == text && w.page == page) return w;
  return std::nullopt;
}

inline QString pdf_text(const QString& pdf) { return run("pdftotext", {"-layout", pdf, "-"}); }

inline int pdf_pages(const QString& pdf) {
  const QString info = run("pdfinfo", {pdf});
  static const QRegularExpression pages(R"(Pages:\s+(\d+))");
  const auto m = pages.match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page `page` at `dpi` as an image (null when it cannot be made).
inline QImage pdf_picture(const QString& pdf, const QString& prefix, int dpi, int page = 1) {
  run("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page), "-png",
                   "-singlefile", pdf, prefix});
  return QImage(prefix + ".png");
}

// Thousandths of an inch in points.
inline double points(int thousandths) { return thousandths * 72.0 / 1000.0; }

}  // namespace brenvik::gui::testing
