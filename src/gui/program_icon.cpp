/*
 * Draws the icon anew at each of six sizes, in one 64-unit coordinate square scaled to the pixel
 * size, and gathers the pixmaps in a QIcon.
 */
#include "gui/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace brenvik::gui {
namespace {

QPixmap drawn(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // At side 16 the factor is 0.25, so the 3-unit outline comes out 0.75 pixel wide.
  p.scale(side / 64.0, side / 64.0);
  const QColor ink(0x1f, 0x3f, 0x7f);
  QPainterPath page;
  page.moveTo(10, 4);
  page.lineTo(44, 4);
  page.lineTo(54, 14);
  page.lineTo(54, 60);
  page.lineTo(10, 60);
  page.closeSubpath();
  p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPath(page);
  QPainterPath fold;
  fold.moveTo(44, 4);
  fold.lineTo(44, 14);
  fold.lineTo(54, 14);
  p.setPen(QPen(ink, 2));
  p.setBrush(QColor(0xdb, 0xe4, 0xf5));
  // The path stays open: filling closes it by itself, but the slanted edge gets no second line.
  p.drawPath(fold);
  p.setBrush(Qt::NoBrush);
  for (int row : {20, 32}) {
    p.drawRect(QRectF(16, row, 14, 8));
    p.drawRect(QRectF(34, row, 14, 8));
  }
  p.fillRect(QRectF(16, 46, 32, 8), QColor(0xc8, 0x10, 0x2e));
  return pixmap;
}

}  // namespace

QIcon program_icon() {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128}) icon.addPixmap(drawn(side));
  return icon;
}

}  // namespace brenvik::gui
