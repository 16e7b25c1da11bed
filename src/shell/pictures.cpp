/*
 * Paints the main menu's shop picture in a fixed 404 by 410 design space. building draws the sign
 * board, walls, striped awning, stocked window, door and pavement. cart then paints a shopping
 * cart over the lower part. shop scales that space to the requested pixel size on a transparent,
 * antialiased image, and the order of the two calls decides that the cart lies on top.
 */
#include "shell/pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace pictures {

namespace {

// Round caps and joins soften the corners of every outline and line.
QPen line(const QColor& c, double width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void building(QPainter& p) {
  // Roof sign board and walls.
  p.setPen(line(QColor(90, 60, 40), 4));
  p.setBrush(QColor(120, 70, 40));
  p.drawRect(QRectF(40, 30, 324, 50));
  p.setBrush(QColor(245, 230, 200));
  p.drawRect(QRectF(52, 80, 300, 250));

  // Striped awning with a scalloped edge.
  const double top = 80, bottom = 140, left = 40, right = 364;
  const int stripes = 8;
  // Each of the 8 stripes is (364 - 40) / 8 = 40.5 units wide.
  const double w = (right - left) / stripes;
  for (int i = 0; i < stripes; ++i) {
    QPainterPath s;
    const double x = left + i * w;
    s.moveTo(x, top);
    s.lineTo(x + w, top);
    s.lineTo(x + w, bottom);
    // A half circle of diameter w, centred on the stripe's lower edge, runs from its right corner
    // down and round to its left one, forming one scallop.
    s.arcTo(QRectF(x, bottom - w / 2, w, w), 0, -180);
    s.closeSubpath();
    p.setPen(line(QColor(140, 20, 20), 2));
    // Even stripes are red and odd stripes white.
    p.setBrush(i % 2 ? QColor(255, 255, 255) : QColor(215, 40, 40));
    p.drawPath(s);
  }

  // Shop window with shelves of goods.
  p.setPen(line(QColor(90, 60, 40), 4));
  p.setBrush(QColor(200, 230, 250));
  p.drawRect(QRectF(70, 180, 170, 130));
  const QColor goods[] = {QColor(240, 180, 30), QColor(60, 160, 60), QColor(220, 70, 50), QColor(70, 110, 200),
                          QColor(250, 140, 40)};
  for (int shelf = 0; shelf < 3; ++shelf) {
    const double y = 215 + shelf * 38;
    p.setPen(line(QColor(120, 90, 60), 3));
    p.drawLine(QPointF(74, y), QPointF(236, y));
    p.setPen(line(QColor(60, 60, 60), 1.5));
    for (int k = 0; k < 6; ++k) {
      // Colours cycle through the five, shifted by two on each shelf, so the shelves do not repeat
      // one another.
      p.setBrush(goods[(k + shelf * 2) % 5]);
      // Heights step through 18, 22 and 26 by (k + shelf) % 3; each box stands on the shelf line
      // at y.
      const double h = 18 + ((k + shelf) % 3) * 4;
      p.drawRect(QRectF(82 + k * 25, y - h, 18, h));
    }
  }

  // The door.
  p.setPen(line(QColor(90, 60, 40), 4));
  p.setBrush(QColor(150, 95, 50));
  p.drawRect(QRectF(262, 180, 70, 150));
  p.setBrush(QColor(200, 230, 250));
  p.drawRect(QRectF(274, 194, 46, 60));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 210, 60));
  p.drawEllipse(QPointF(322, 272), 5, 5);

  // Pavement.
  p.setPen(line(QColor(110, 110, 110), 5));
  p.drawLine(QPointF(10, 332), QPointF(394, 332));
}

void cart(QPainter& p) {
  // Handle, basket, frame and wheels, in front of the shop.
  p.setPen(line(QColor(40, 40, 40), 7));
  p.drawPolyline(QPolygonF({QPointF(92, 300), QPointF(126, 300), QPointF(160, 380), QPointF(322, 380)}));

  // The basket is defined here but drawn after the goods, so it covers their lower parts and they
  // appear to stick out of it.
  QPolygonF basket({QPointF(136, 318), QPointF(352, 318), QPointF(326, 366), QPointF(156, 366)});
  // Goods sticking out of the basket.
  p.setPen(line(QColor(60, 60, 60), 2));
  p.setBrush(QColor(250, 200, 40));
  p.drawRect(QRectF(170, 286, 34, 36));
  p.setBrush(QColor(60, 160, 60));
  p.drawEllipse(QRectF(214, 290, 40, 34));
  p.setBrush(QColor(220, 70, 50));
  p.drawRect(QRectF(264, 278, 26, 44));
  p.setBrush(QColor(70, 110, 200));
  p.drawRect(QRectF(298, 294, 36, 28));

  p.setPen(line(QColor(30, 60, 120), 5));
  // An alpha of 220 leaves the basket slightly see-through over the goods.
  p.setBrush(QColor(90, 150, 230, 220));
  p.drawPolygon(basket);
  p.setPen(line(QColor(30, 60, 120), 2.5));
  for (int i = 1; i < 6; ++i) {
    const double t = i / 6.0;
    // Slats join matching sixths of the top edge (136 to 352) and of the narrower bottom edge (156
    // to 326).
    p.drawLine(QPointF(136 + t * 216, 318), QPointF(156 + t * 170, 366));
  }
  p.drawLine(QPointF(146, 342), QPointF(339, 342));

  p.setPen(line(QColor(20, 20, 20), 4));
  p.setBrush(QColor(70, 70, 70));
  p.drawEllipse(QPointF(180, 394), 11, 11);
  p.drawEllipse(QPointF(304, 394), 11, 11);
}

}  // namespace

QPixmap shop(int width, int height) {
  // The image is at least 1 by 1 pixel, and it starts transparent so only the painted shapes show.
  QImage img(qMax(1, width), qMax(1, height), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The 404 by 410 design is mapped onto the image: the defaults give 1:1, and a width of 202
  // halves every x.
  p.scale(width / 404.0, height / 410.0);
  building(p);
  cart(p);
  p.end();
  return QPixmap::fromImage(img);
}

}  // namespace pictures
