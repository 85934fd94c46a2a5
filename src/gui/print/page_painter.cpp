#include "gui/print/page_painter.h"

#include <QFontMetricsF>
#include <QPen>
#include <cmath>
#include <vector>

#include "gui/text_codec.h"
#include "runtime/report/text_placement.h"

namespace brenvik::gui {

namespace rr = runtime::report;

namespace {

QColor color_of(const rr::Rgb& c) { return QColor(c.red, c.green, c.blue); }

// A pen width below one unit would be a hairline, whose width depends on the device.
QPen pen_of(const rr::Rgb& color, int width) {
  QPen pen(color_of(color));
  pen.setWidthF(std::max(1, width));
  // Flat caps end a line exactly at its end points, where square ones would lengthen it by half
  // the pen width at each end. Miter joins keep box corners sharp.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// The fonts of one page, each made and measured once: a page of a listing
// or a slip draws hundreds of texts in a handful of fonts.
class PageFonts {
 public:
  explicit PageFonts(QPainter& painter) : painter_(painter) {}

  // Makes `font` the painter's font; answers its metrics on the device.
  const QFontMetricsF& use(const rr::Font& font) {
    std::size_t i = 0;
    while (i < fonts_.size() && !(fonts_[i].font == font)) ++i;
    if (i == fonts_.size()) {
      const QFont qt = page_font(font);
      fonts_.push_back(Entry{font, qt, QFontMetricsF(qt, painter_.device())});
    }
    if (current_ != i) {
      painter_.setFont(fonts_[i].qt);
      current_ = i;
    }
    return fonts_[i].metrics;
  }

 private:
  struct Entry {
    rr::Font font;
    QFont qt;
    QFontMetricsF metrics;
  };
  QPainter& painter_;
  std::vector<Entry> fonts_;
  std::size_t current_ = static_cast<std::size_t>(-1);
};

void paint_text(QPainter& painter, PageFonts& fonts, const rr::TextItem& item) {
  if (item.text.empty()) return;
  const QFontMetricsF& metrics = fonts.use(item.font);
  painter.setPen(color_of(item.color));
  const QString text = to_qt(item.text);
  const rr::TextMeasure measure = [&](std::string_view part) {
    return part.size() == item.text.size() ? metrics.horizontalAdvance(text) : metrics.horizontalAdvance(to_qt(part));
  };
  const double left = rr::text_left(item, measure);
  // The box's top is the text's top: the baseline lies one ascent below.
  painter.drawText(QPointF(left, item.box.y + metrics.ascent()), text);
}

void paint_box(QPainter& painter, const rr::BoxItem& box) {
  // Border and fill are each optional. A missing one is set to NoPen or NoBrush explicitly, or the
  // box would take on what the previous primitive left in the painter. The pen is centred on the
  // edge: a border 20 wide reaches 10 units outside the rectangle.
  painter.setPen(box.border ? pen_of(*box.border, box.pen) : QPen(Qt::NoPen));
  painter.setBrush(box.fill ? QBrush(color_of(*box.fill)) : QBrush(Qt::NoBrush));
  painter.drawRect(QRectF(box.rect.x, box.rect.y, box.rect.width, box.rect.height));
  painter.setBrush(Qt::NoBrush);
}

void paint_line(QPainter& painter, const rr::LineItem& line) {
  painter.setPen(pen_of(line.color, line.pen));
  painter.drawLine(QPointF(line.from.x, line.from.y), QPointF(line.to.x, line.to.y));
}

}  // namespace

QString font_family(const std::string& family) {
  const QString name = QString::fromStdString(family);
  if (name.compare("Arial", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Sans");
  if (name.compare("Courier New", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Mono");
  return name;
}

// The size is set in pixels, which here are page units, so the device's resolution plays no part:
// 10 points give 10 * 1000 / 72 = 138.9, rounded to 139. The lower limit of 1 is there because
// QFont does not accept a pixel size of 0.
QFont page_font(const rr::Font& font) {
  QFont out(font_family(font.family));
  // Points to thousandths of an inch.
  out.setPixelSize(std::max(1, static_cast<int>(std::lround(font.points * 1000.0 / 72.0))));
  out.setBold(font.bold);
  out.setItalic(font.italic);
  out.setKerning(false);  // as the layouts were measured: character by character
  out.setHintingPreference(QFont::PreferNoHinting);
  return out;
}

void paint_page(QPainter& painter, const rr::PageImage& page) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  PageFonts fonts(painter);
  for (const rr::Primitive& p : page.primitives) {
    if (const auto* text = std::get_if<rr::TextItem>(&p)) {
      paint_text(painter, fonts, *text);
    } else if (const auto* box = std::get_if<rr::BoxItem>(&p)) {
      paint_box(painter, *box);
    } else if (const auto* line = std::get_if<rr::LineItem>(&p)) {
      paint_line(painter, *line);
    }
  }
  painter.restore();
}

}  // namespace brenvik::gui
