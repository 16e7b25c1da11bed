/*
 * Draws the program's button pictures in code, as square pixmaps with a transparent background.
 * Each public function hands a painting lambda to draw, which scales a 100 x 100 canvas to the
 * size asked, so every coordinate in the lambdas is on that canvas. Shared helpers give
 * round-capped outlines, an arrow head, a sheet of paper and a right arrow. The mirrored pictures
 * reuse the helpers by flipping the painter's transform before drawing.
 */
#include "platform/pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>

namespace pictures {

namespace {

// Every picture is drawn on a 100 x 100 canvas and scaled to the size asked.
QPixmap draw(int size, const std::function<void(QPainter&)>& paint) {
  // A size below 1 becomes 1, so the image is never empty: a size of 0 gives a 1 x 1 pixmap.
  if (size < 1) size = 1;
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // For size 32 the factor is 0.32: canvas point (50, 50) lands on pixel (16, 16).
  p.scale(size / 100.0, size / 100.0);
  paint(p);
  // The painter is ended before the image is converted, so the painting is finished.
  p.end();
  return QPixmap::fromImage(img);
}

QPen outline(const QColor& c, double width) {
  return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A chevron-like arrow head pointing up, its tip at (50, top).
QPolygonF upHead(double top) {
  // Each head is 36 high, with its inner notch 17 below the tip: upHead(10) spans y 10 to 46, and
  // upHead(50) spans y 50 to 86.
  return QPolygonF({QPointF(50, top), QPointF(88, top + 36), QPointF(70, top + 36),
                    QPointF(50, top + 17), QPointF(30, top + 36), QPointF(12, top + 36)});
}

void doubleArrow(QPainter& p, bool up) {
  if (!up) {
    // Translating before scaling maps y to 100 - y, so the tip drawn at 10 lands at 90 and the
    // arrows point down.
    p.translate(0, 100);
    p.scale(1, -1);
  }
  p.setPen(outline(QColor(0, 60, 0), 3));
  p.setBrush(QColor(40, 160, 40));
  p.drawPolygon(upHead(10));
  p.drawPolygon(upHead(50));
}

// A sheet of paper with a folded corner and a few lines of text.
void sheet(QPainter& p, double left) {
  QPainterPath page;
  // The page is 56 wide and 84 high, with a 14-unit corner cut at top right.
  page.moveTo(left, 8);
  page.lineTo(left + 42, 8);
  page.lineTo(left + 56, 22);
  page.lineTo(left + 56, 92);
  page.lineTo(left, 92);
  page.closeSubpath();
  p.setPen(outline(QColor(60, 60, 60), 3));
  p.setBrush(Qt::white);
  p.drawPath(page);
  // This draws the fold's crease inside the cut corner.
  p.drawPolyline(QPolygonF({QPointF(left + 42, 8), QPointF(left + 42, 22), QPointF(left + 56, 22)}));
  p.setPen(outline(QColor(150, 150, 150), 3));
  // Five grey lines, at y = 34, 45, 56, 67 and 78.
  for (int y = 34; y <= 78; y += 11) p.drawLine(QPointF(left + 8, y), QPointF(left + 48, y));
}

// A solid arrow pointing right, its tip at x = tip, centred on y = 50.
void rightArrow(QPainter& p, double tip, double length) {
  // The shaft is 16 high (y 42 to 58). The head is 20 long and 44 high, its tip at (tip, 50).
  const double tail = tip - length;
  p.setPen(outline(QColor(0, 40, 110), 3));
  p.setBrush(QColor(30, 110, 220));
  p.drawPolygon(QPolygonF({QPointF(tail, 42), QPointF(tip - 20, 42), QPointF(tip - 20, 28), QPointF(tip, 50),
                           QPointF(tip - 20, 72), QPointF(tip - 20, 58), QPointF(tail, 58)}));
}

}  // namespace

QPixmap exitDoor(int size) {
  return draw(size, [](QPainter& p) {
    // The door frame, dark inside: the way out.
    p.setPen(outline(QColor(70, 40, 20), 4));
    p.setBrush(QColor(40, 30, 25));
    p.drawRect(QRectF(14, 8, 44, 84));
    // The door leaf swung open towards the viewer.
    p.setBrush(QColor(170, 105, 50));
    p.drawPolygon(QPolygonF({QPointF(14, 8), QPointF(36, 16), QPointF(36, 98), QPointF(14, 92)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    // The door knob, drawn without an outline.
    p.drawEllipse(QPointF(31, 54), 3, 3);
    // The arrow leaving through it.
    p.setPen(outline(QColor(120, 0, 0), 3));
    p.setBrush(QColor(220, 30, 30));
    p.drawPolygon(QPolygonF({QPointF(46, 44), QPointF(72, 44), QPointF(72, 32), QPointF(94, 52), QPointF(72, 72),
                             QPointF(72, 60), QPointF(46, 60)}));
  });
}

QPixmap tick(int size) {
  return draw(size, [](QPainter& p) {
    QPainterPath mark;
    mark.moveTo(10, 52);
    mark.lineTo(24, 38);
    mark.lineTo(40, 56);
    mark.lineTo(78, 12);
    mark.lineTo(92, 26);
    mark.lineTo(40, 86);
    mark.closeSubpath();
    p.setPen(outline(QColor(0, 80, 0), 3));
    p.setBrush(QColor(30, 170, 40));
    p.drawPath(mark);
  });
}

QPixmap doubleUp(int size) {
  return draw(size, [](QPainter& p) { doubleArrow(p, true); });
}

QPixmap doubleDown(int size) {
  return draw(size, [](QPainter& p) { doubleArrow(p, false); });
}

QPixmap backspace(int size) {
  return draw(size, [](QPainter& p) {
    // The key: a label pointing left, with a cross in it.
    p.setPen(outline(QColor(50, 50, 50), 4));
    p.setBrush(QColor(235, 235, 235));
    p.drawPolygon(QPolygonF({QPointF(6, 50), QPointF(30, 22), QPointF(94, 22), QPointF(94, 78), QPointF(30, 78)}));
    p.setPen(outline(QColor(200, 20, 20), 8));
    p.drawLine(QPointF(46, 36), QPointF(74, 64));
    p.drawLine(QPointF(74, 36), QPointF(46, 64));
  });
}

QPixmap magnifier(int size) {
  return draw(size, [](QPainter& p) {
    p.setPen(outline(QColor(60, 40, 20), 12));
    p.drawLine(QPointF(62, 62), QPointF(90, 90));
    p.setPen(outline(QColor(40, 40, 40), 7));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QPointF(40, 40), 28, 28);
    p.setPen(outline(Qt::white, 5));
    // Qt gives arc angles in sixteenths of a degree: the arc starts at 100 degrees and spans 70, a
    // highlight on the lens's upper left.
    p.drawArc(QRectF(22, 22, 36, 36), 100 * 16, 70 * 16);
  });
}

QPixmap nextPage(int size) {
  return draw(size, [](QPainter& p) {
    sheet(p, 6);
    // The sheet spans x 6 to 62, and the arrow spans x 46 to 96, overlapping the sheet's right
    // edge.
    rightArrow(p, 96, 50);
  });
}

QPixmap previousPage(int size) {
  return draw(size, [](QPainter& p) {
    // x maps to 100 - x, so the same drawing puts the sheet on the right and the arrow pointing
    // left, its tip at x = 4.
    p.translate(100, 0);
    p.scale(-1, 1);
    sheet(p, 6);
    rightArrow(p, 96, 50);
  });
}

QPixmap printer(int size) {
  return draw(size, [](QPainter& p) {
    // The label coming out on top, then the body with its slot.
    p.setPen(outline(QColor(60, 60, 60), 3));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(28, 8, 44, 34));
    p.setPen(outline(QColor(150, 150, 150), 3));
    // Six short lines on the label, at x = 36, 41, 46, 51, 56 and 61.
    for (int x = 36; x <= 64; x += 5) p.drawLine(QPointF(x, 16), QPointF(x, 32));
    p.setPen(outline(QColor(40, 40, 40), 3));
    p.setBrush(QColor(90, 100, 120));
    p.drawRoundedRect(QRectF(10, 40, 80, 42), 6, 6);
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(26, 48, 48, 6));
    p.setBrush(QColor(60, 200, 60));
    p.drawEllipse(QPointF(78, 70), 4, 4);
  });
}

QPixmap wasteBin(int size) {
  return draw(size, [](QPainter& p) {
    p.setPen(outline(QColor(80, 20, 20), 3));
    p.setBrush(QColor(200, 60, 50));
    p.drawRect(QRectF(18, 18, 64, 10));
    p.drawRect(QRectF(40, 8, 20, 10));
    p.drawPolygon(QPolygonF({QPointF(24, 30), QPointF(76, 30), QPointF(70, 92), QPointF(30, 92)}));
    p.setPen(outline(QColor(255, 220, 210), 4));
    // Three light stripes on the bin's body.
    for (double x : {38.0, 50.0, 62.0}) p.drawLine(QPointF(x, 40), QPointF(x, 82));
  });
}

}  // namespace pictures
