/*
 * Records drawing calls as a list of finished items, each a path with either a brush or a pen,
 * plus its painted bounds. moveTo, lineTo, curveTo and the draw methods extend the current fill
 * and line paths. beginFill, beginGradientFill and endFill flush both paths into items, while
 * lineStyle flushes only the line. bounds, hitTest and paint cover the finished items and then the
 * still-open paths with the current fill and pen, so drawing shows before endFill. Each change
 * calls the changed_ callback through notify.
 */
#include "runtime/display/Graphics.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>

namespace flash::display {

namespace {

QColor Colour(quint32 rgb, double alpha)
{
  QColor colour(QRgb(rgb & 0xFFFFFF));
  colour.setAlphaF(static_cast<float>(qBound(0.0, alpha, 1.0)));
  return colour;
}

QPainterPath Outline(const QPainterPath& path, const QPen& pen)
{
  QPainterPathStroker stroker(pen);
  // A width of at least 1 lets hairlines still be hit.
  stroker.setWidth(qMax(pen.widthF(), 1.0));
  return stroker.createStroke(path);
}

// The area a path paints with a brush or a pen (a stroke reaches half its width beyond the path).
QRectF PaintedBounds(const QPainterPath& path, const QBrush& brush, const QPen& pen)
{
  if (pen.style() != Qt::NoPen) {
    // A stroke reaches half its width on each side. For example, a width of 4 adds 2, and a width
    // of 0 is taken as 1 and adds 0.5.
    const double half = qMax(pen.widthF(), 1.0) / 2;
    return path.boundingRect().adjusted(-half, -half, half, half);
  }
  return brush.style() != Qt::NoBrush ? path.boundingRect() : QRectF();
}

}  // namespace

void Graphics::clear()
{
  items_.clear();
  fill_ = Qt::NoBrush;
  fillPath_ = {};
  pen_ = Qt::NoPen;
  linePath_ = {};
  penPosition_ = {};
  notify();
}

void Graphics::beginFill(quint32 color, double alpha)
{
  flushFill();
  fill_ = QBrush(Colour(color, alpha));
}

void Graphics::beginGradientFill(const QString& type, const QVector<quint32>& colors, const QVector<double>& alphas,
                                 const QVector<int>& ratios, const geom::Matrix& matrix)
{
  flushFill();
  // The gradient spans a square 1638.4 wide centred on the origin, which the given matrix then
  // maps onto the shape.
  constexpr double kHalfSquare = 819.2;
  QGradient gradient = type == GradientType::RADIAL
                           ? QGradient(QRadialGradient(QPointF(0, 0), kHalfSquare))
                           : QGradient(QLinearGradient(QPointF(-kHalfSquare, 0), QPointF(kHalfSquare, 0)));
  // Only as many stops are made as the shortest of the three lists holds.
  const qsizetype stops = std::min({colors.size(), alphas.size(), ratios.size()});
  for (qsizetype i = 0; i < stops; ++i) {
    // Ratios 0 … 255 become stop positions 0 … 1. For example, 128 gives about 0.502.
    gradient.setColorAt(qBound(0, ratios[i], 255) / 255.0, Colour(colors[i], alphas[i]));
  }
  fill_ = QBrush(gradient);
  fill_.setTransform(matrix.toTransform());
}

void Graphics::endFill()
{
  flushFill();
  fill_ = Qt::NoBrush;
}

void Graphics::lineStyle(double thickness, quint32 color, double alpha, const QString& caps)
{
  flushLine();
  // A NaN or negative thickness turns lines off until the next lineStyle.
  if (std::isnan(thickness) || thickness < 0) {
    pen_ = Qt::NoPen;
    return;
  }
  pen_ = QPen(Colour(color, alpha), thickness);
  // CapsStyle::NONE maps to a flat cap and SQUARE to a square cap; any other text gives round
  // caps.
  pen_.setCapStyle(caps == CapsStyle::NONE ? Qt::FlatCap : caps == CapsStyle::SQUARE ? Qt::SquareCap : Qt::RoundCap);
  pen_.setJoinStyle(Qt::RoundJoin);
}

void Graphics::moveTo(double x, double y)
{
  penPosition_ = QPointF(x, y);
  fillPath_.moveTo(penPosition_);
  linePath_.moveTo(penPosition_);
}

void Graphics::lineTo(double x, double y)
{
  // Drawing without a moveTo starts the path from the last pen position, which after clear is the
  // origin.
  if (fillPath_.elementCount() == 0) {
    fillPath_.moveTo(penPosition_);
  }
  if (linePath_.elementCount() == 0) {
    linePath_.moveTo(penPosition_);
  }
  penPosition_ = QPointF(x, y);
  fillPath_.lineTo(penPosition_);
  linePath_.lineTo(penPosition_);
  notify();
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY)
{
  if (fillPath_.elementCount() == 0) {
    fillPath_.moveTo(penPosition_);
  }
  if (linePath_.elementCount() == 0) {
    linePath_.moveTo(penPosition_);
  }
  penPosition_ = QPointF(anchorX, anchorY);
  fillPath_.quadTo(QPointF(controlX, controlY), penPosition_);
  linePath_.quadTo(QPointF(controlX, controlY), penPosition_);
  notify();
}

void Graphics::drawRect(double x, double y, double width, double height)
{
  QPainterPath shape;
  shape.addRect(QRectF(x, y, width, height));
  addShape(shape);
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth, double ellipseHeight)
{
  // A negative ellipseHeight takes the ellipse width. Qt expects radii, so both values are halved.
  if (ellipseHeight < 0) {
    ellipseHeight = ellipseWidth;
  }
  QPainterPath shape;
  shape.addRoundedRect(QRectF(x, y, width, height), ellipseWidth / 2, ellipseHeight / 2);
  addShape(shape);
}

void Graphics::drawCircle(double x, double y, double radius)
{
  QPainterPath shape;
  shape.addEllipse(QPointF(x, y), radius, radius);
  addShape(shape);
}

void Graphics::drawEllipse(double x, double y, double width, double height)
{
  QPainterPath shape;
  shape.addEllipse(QRectF(x, y, width, height));
  addShape(shape);
}

void Graphics::addShape(const QPainterPath& shape)
{
  fillPath_.addPath(shape);
  linePath_.addPath(shape);
  // Later lines start where the shape's path ends.
  penPosition_ = shape.currentPosition();
  notify();
}

void Graphics::flushFill()
{
  if (fill_.style() != Qt::NoBrush && !fillPath_.isEmpty()) {
    QPainterPath path = fillPath_;
    // The odd-even rule makes overlapping sub-paths, such as a circle inside a rectangle, leave
    // holes.
    path.setFillRule(Qt::OddEvenFill);
    items_.append(Item{path, fill_, Qt::NoPen, PaintedBounds(path, fill_, Qt::NoPen)});
  }
  fillPath_ = {};
  // The fill item is appended before the line item, so lines from the same run paint above their
  // fill.
  flushLine();
  notify();
}

void Graphics::flushLine()
{
  if (pen_.style() != Qt::NoPen && !linePath_.isEmpty()) {
    items_.append(Item{linePath_, Qt::NoBrush, pen_, PaintedBounds(linePath_, Qt::NoBrush, pen_)});
  }
  linePath_ = {};
}

void Graphics::notify()
{
  if (changed_) {
    changed_();
  }
}

QRectF Graphics::bounds() const
{
  QRectF result;
  for (const Item& item : items_) {
    result |= item.bounds;
  }
  // The open paths are counted with the current fill and pen, matching what paint draws.
  result |= PaintedBounds(fillPath_, fill_, Qt::NoPen);
  result |= PaintedBounds(linePath_, Qt::NoBrush, pen_);
  return result;
}

bool Graphics::hitTest(QPointF point) const
{
  auto hits = [point](const QPainterPath& path, const QBrush& brush, const QPen& pen) {
    if (brush.style() != Qt::NoBrush && path.contains(point)) {
      return true;
    }
    return pen.style() != Qt::NoPen && Outline(path, pen).contains(point);
  };
  for (const Item& item : items_) {
    if (hits(item.path, item.brush, item.pen)) {
      return true;
    }
  }
  QPainterPath open = fillPath_;
  // The open fill is tested with the same odd-even rule paint uses, so hits match what shows.
  open.setFillRule(Qt::OddEvenFill);
  return hits(open, fill_, Qt::NoPen) || hits(linePath_, Qt::NoBrush, pen_);
}

void Graphics::paint(QPainter& painter) const
{
  auto draw = [&painter](const QPainterPath& path, const QBrush& brush, const QPen& pen) {
    painter.setBrush(brush);
    painter.setPen(pen);
    painter.drawPath(path);
  };
  for (const Item& item : items_) {
    draw(item.path, item.brush, item.pen);
  }
  // Open paths are painted only while a fill or pen is set, on top of every finished item.
  if (fill_.style() != Qt::NoBrush && !fillPath_.isEmpty()) {
    QPainterPath open = fillPath_;
    open.setFillRule(Qt::OddEvenFill);
    draw(open, fill_, Qt::NoPen);
  }
  if (pen_.style() != Qt::NoPen && !linePath_.isEmpty()) {
    draw(linePath_, Qt::NoBrush, pen_);
  }
}

}  // namespace flash::display
