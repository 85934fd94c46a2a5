/*
 * Turns a button's number or icon name into a QIcon painted at run time, with no image file read.
 * toolbar_icon gets a Glyph from glyph_for and has render paint it once per size; render sets up a
 * scaled painter, and draw puts the shapes on it. A new button therefore needs an enumerator, a
 * table entry and a case in draw.
 */
#include "gui/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>
#include <cctype>
#include <map>

namespace brenvik::gui {
namespace {

enum class Glyph { first, prior_page, up, locate, down, next_page, last, select, insert, change, remove, history, help, plain };

// The number wins over the name: 3011 gives locate whatever icon_name says. The name is looked up
// only for a number that the first table lacks.
Glyph glyph_for(int number, const std::string& icon_name) {
  static const std::map<int, Glyph> by_number = {
      {3001, Glyph::insert},    {3002, Glyph::change},    {3003, Glyph::remove},
      {3004, Glyph::select},    {3005, Glyph::last},      {3006, Glyph::first},
      {3007, Glyph::next_page}, {3008, Glyph::prior_page}, {3009, Glyph::down},
      {3010, Glyph::up},        {3011, Glyph::locate},    {3012, Glyph::history},
      {3013, Glyph::help}};
  if (auto it = by_number.find(number); it != by_number.end()) return it->second;
  static const std::map<std::string, Glyph> by_name = {
      {"VCRFIRST.ICO", Glyph::first}, {"VCRPRIOR.ICO", Glyph::prior_page},
      {"VCRUP.ICO", Glyph::up},       {"FIND.ICO", Glyph::locate},
      {"VCRDOWN.ICO", Glyph::down},   {"VCRNEXT.ICO", Glyph::next_page},
      {"VCRLAST.ICO", Glyph::last},   {"MARK.ICO", Glyph::select},
      {"INSERT.ICO", Glyph::insert},  {"EDIT.ICO", Glyph::change},
      {"DELETE.ICO", Glyph::remove},  {"DITTO.ICO", Glyph::history},
      {"HELP.ICO", Glyph::help}};
  std::string upper = icon_name;
  // The table's names are upper case, so "find.ico" has to become "FIND.ICO" to match. The lambda
  // takes an unsigned char because std::toupper is undefined for the negative values a plain char
  // can hold.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (auto it = by_name.find(upper); it != by_name.end()) return it->second;
  return Glyph::plain;
}

// A triangle pointing left (dir -1), right (+1), up (-2) or down (+2) in the box.
void triangle(QPainter& p, QRectF box, int dir) {
  // The point touches the middle of the side that dir names. Every dir but -1, 1 and -2 falls to
  // the default and points down.
  QPolygonF t;
  switch (dir) {
    case -1: t << QPointF(box.right(), box.top()) << QPointF(box.left(), box.center().y())
               << QPointF(box.right(), box.bottom()); break;
    case 1: t << QPointF(box.left(), box.top()) << QPointF(box.right(), box.center().y())
              << QPointF(box.left(), box.bottom()); break;
    case -2: t << QPointF(box.left(), box.bottom()) << QPointF(box.center().x(), box.top())
               << QPointF(box.right(), box.bottom()); break;
    default: t << QPointF(box.left(), box.top()) << QPointF(box.center().x(), box.bottom())
               << QPointF(box.right(), box.top()); break;
  }
  p.drawPolygon(t);
}

// Drawn on a 24 by 24 grid, scaled to the pixmap.
void draw(QPainter& p, Glyph glyph) {
  const QColor navy(0x1f, 0x3a, 0x93);
  const QColor green(0x1b, 0x8a, 0x3c);
  const QColor red(0xc0, 0x20, 0x20);
  // The start state suits filled shapes: no outline, navy inside. A case that strokes lines sets
  // its own pen, and turns the brush off to stay hollow.
  p.setPen(Qt::NoPen);
  p.setBrush(navy);
  switch (glyph) {
    case Glyph::first:
      p.drawRect(QRectF(4, 5, 2.5, 14));
      // The triangles span 7 to 14 and 13 to 20, overlapping by one unit. Glyph::last is the
      // mirror image about x = 12.
      triangle(p, QRectF(7, 5, 7, 14), -1);
      triangle(p, QRectF(13, 5, 7, 14), -1);
      break;
    case Glyph::prior_page:
      triangle(p, QRectF(4, 5, 8, 14), -1);
      triangle(p, QRectF(12, 5, 8, 14), -1);
      break;
    case Glyph::up: triangle(p, QRectF(5, 6, 14, 11), -2); break;
    case Glyph::down: triangle(p, QRectF(5, 7, 14, 11), 2); break;
    case Glyph::next_page:
      triangle(p, QRectF(4, 5, 8, 14), 1);
      triangle(p, QRectF(12, 5, 8, 14), 1);
      break;
    case Glyph::last:
      triangle(p, QRectF(4, 5, 7, 14), 1);
      triangle(p, QRectF(10, 5, 7, 14), 1);
      p.drawRect(QRectF(17.5, 5, 2.5, 14));
      break;
    case Glyph::locate: {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(navy, 2.5));
      p.drawEllipse(QPointF(10, 10), 5.5, 5.5);
      p.setPen(QPen(navy, 3.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
      break;
    }
    case Glyph::select: {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(green, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPainterPath tick;
      tick.moveTo(5, 12.5);
      tick.lineTo(10, 18);
      tick.lineTo(19.5, 6);
      p.drawPath(tick);
      break;
    }
    case Glyph::insert:
      p.setBrush(green);
      p.drawRect(QRectF(10, 4, 4, 16));
      p.drawRect(QRectF(4, 10, 16, 4));
      break;
    case Glyph::change: {
      p.setPen(QPen(navy, 1.2));
      p.setBrush(QColor(0xf2, 0xc1, 0x4e));
      QPolygonF pencil;
      pencil << QPointF(15.5, 4.5) << QPointF(19.5, 8.5) << QPointF(9, 19) << QPointF(5, 19)
             << QPointF(5, 15);
      p.drawPolygon(pencil);
      // The point covers the body's lower left corner, so it has to be painted second.
      p.setBrush(navy);
      p.drawPolygon(QPolygonF() << QPointF(5, 15) << QPointF(9, 19) << QPointF(5, 19));
      break;
    }
    case Glyph::remove:
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(red, 3.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
    case Glyph::history:
      // Ditto marks: two pairs of strokes.
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(navy, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(7, 6), QPointF(5.5, 13));
      p.drawLine(QPointF(11, 6), QPointF(9.5, 13));
      p.drawLine(QPointF(15, 6), QPointF(13.5, 13));
      p.drawLine(QPointF(19, 6), QPointF(17.5, 13));
      p.drawLine(QPointF(5, 18.5), QPointF(19, 18.5));
      break;
    case Glyph::help: {
      p.setBrush(navy);
      // Radius 9 around (12, 12) fills the square from 3 to 21, the same one the text is centred
      // in. The font size is in grid units, as the painter's scale applies to it too.
      p.drawEllipse(QPointF(12, 12), 9, 9);
      QFont font;
      font.setBold(true);
      font.setPixelSize(14);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(QRectF(3, 3, 18, 18), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case Glyph::plain:
      p.setPen(QPen(navy, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(5, 5, 14, 14));
      break;
  }
}

QPixmap render(Glyph glyph, int size) {
  QPixmap pixmap(size, size);
  // A new QPixmap starts with undefined content, so it is cleared before anything is painted.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // One grid unit becomes size / 24 pixels: a shape 14 units high is about 9.3 pixels at size 16
  // and 14 at size 24.
  painter.scale(size / 24.0, size / 24.0);
  draw(painter, glyph);
  return pixmap;
}

}  // namespace

QIcon toolbar_icon(int number, const std::string& icon_name) {
  const Glyph glyph = glyph_for(number, icon_name);
  QIcon icon;
  for (int size : {16, 24, 32}) icon.addPixmap(render(glyph, size));
  return icon;
}

}  // namespace brenvik::gui
