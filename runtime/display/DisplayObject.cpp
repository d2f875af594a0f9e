/*
 * Holds a display object's own position, scale, rotation, alpha and visibility, and derives from
 * them its transforms, bounds, hit tests and painting. Setters go through change (or setVisible's
 * own check) so the stage repaints the object's area both before and after the value moves.
 * Painting starts at render: the object is skipped when hidden or outside the painter's clip, then
 * paintUncovered draws its own content minus what a RepaintCover hides, then its children follow.
 * Calls that need the stage find it through the parent chain and do nothing when there is none.
 */
#include "runtime/display/DisplayObject.h"

#include "runtime/display/RepaintCover.h"
#include "runtime/display/Stage.h"

#include <QPainter>

namespace flash::display {

// Invalidating before and after the write repaints both the old and the new area. An unchanged
// value returns early, so it asks for no repaint.
template <class Value>
void DisplayObject::change(Value& field, Value value)
{
  if (field == value) {
    return;
  }
  invalidate();
  field = value;
  invalidate();
}

void DisplayObject::setX(double x)
{
  change(x_, x);
}

void DisplayObject::setY(double y)
{
  change(y_, y);
}

void DisplayObject::setScaleX(double scale)
{
  change(scaleX_, scale);
}

void DisplayObject::setScaleY(double scale)
{
  change(scaleY_, scale);
}

void DisplayObject::setRotation(double degrees)
{
  change(rotation_, degrees);
}

double DisplayObject::width() const
{
  return transform().mapRect(localBounds()).width();
}

double DisplayObject::height() const
{
  return transform().mapRect(localBounds()).height();
}

void DisplayObject::setWidth(double width)
{
  // The scale is the wanted width over the unscaled local width. For example, a local width of 50
  // set to 100 gives scaleX 2. With zero-width bounds nothing changes, which avoids a division by
  // zero.
  const double unscaled = localBounds().width();
  if (unscaled > 0) {
    setScaleX(width / unscaled);
  }
}

void DisplayObject::setHeight(double height)
{
  const double unscaled = localBounds().height();
  if (unscaled > 0) {
    setScaleY(height / unscaled);
  }
}

void DisplayObject::setAlpha(double alpha)
{
  change(alpha_, qBound(0.0, alpha, 1.0));
}

void DisplayObject::setVisible(bool visible)
{
  if (visible_ == visible) {
    return;
  }
  // Repainted while it shows: before it hides, after it appears.
  if (!visible) {
    invalidate();
  }
  visible_ = visible;
  if (visible) {
    invalidate();
    if (const Stage* stage = this->stage()) {
      stage->wakeFrameClock();  // a clip that plays inside it goes on
    }
  }
}

Stage* DisplayObject::stage() const
{
  return parent_ != nullptr ? parent_->stage() : nullptr;
}

QTransform DisplayObject::transform() const
{
  // Qt composes these so that a local point is first scaled, then rotated, then moved by x and y
  // into the parent's space.
  QTransform result;
  result.translate(x_, y_);
  result.rotate(rotation_);
  result.scale(scaleX_, scaleY_);
  return result;
}

QTransform DisplayObject::concatenatedTransform() const
{
  QTransform result = transform();
  // Each ancestor's transform is multiplied on the right, so the object's own transform applies
  // first, then its parent's, and so on up to the topmost ancestor.
  for (const DisplayObject* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->parent_) {
    result *= ancestor->transform();
  }
  return result;
}

QPointF DisplayObject::localToGlobal(QPointF point) const
{
  return concatenatedTransform().map(point);
}

QPointF DisplayObject::globalToLocal(QPointF point) const
{
  return concatenatedTransform().inverted().map(point);
}

QRectF DisplayObject::getBounds(const DisplayObject* targetSpace) const
{
  const QRectF local = localBounds();
  // Empty local bounds give an empty rectangle, whatever the target space.
  if (local.isNull()) {
    return {};
  }
  QTransform toTarget = concatenatedTransform();
  if (targetSpace != nullptr) {
    // Maps up to the top space, then back down into the target's local space through the inverse
    // of the target's concatenated transform.
    toTarget *= targetSpace->concatenatedTransform().inverted();
  }
  return toTarget.mapRect(local);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const
{
  const QPointF point(stageX, stageY);
  if (shapeFlag) {
    return hitsShape(globalToLocal(point));
  }
  // Without shapeFlag the test uses the axis-aligned stage box, so the empty corners of a rotated
  // object also count as hits.
  return getBounds(nullptr).contains(point);
}

double DisplayObject::mouseX() const
{
  Stage* stage = this->stage();
  // An object not on a stage reports 0 for both mouse coordinates.
  return stage != nullptr ? globalToLocal(stage->mouseInput().position()).x() : 0;
}

double DisplayObject::mouseY() const
{
  Stage* stage = this->stage();
  return stage != nullptr ? globalToLocal(stage->mouseInput().position()).y() : 0;
}

bool DisplayObject::liesOutsideClip(const QPainter& painter, const QRectF& local, const QTransform& localToDevice)
{
  // With no clip on the painter, or nothing to draw, nothing is skipped.
  if (!painter.hasClipping() || local.isNull()) {
    return false;
  }
  const QRectF onDevice = localToDevice.mapRect(local).adjusted(-kEdgeMargin, -kEdgeMargin, kEdgeMargin, kEdgeMargin);
  // The clip bounding rectangle is in the painter's logical space, so it is mapped by the world
  // transform to compare in device pixels. The object's rectangle is widened by kEdgeMargin.
  return !onDevice.intersects(painter.worldTransform().mapRect(painter.clipBoundingRect()));
}

void DisplayObject::render(QPainter& painter, RepaintCover* cover) const
{
  // The cover's object is marked reached even when it is hidden. Everything rendered from here on
  // paints in full in paintUncovered.
  if (cover != nullptr && cover->object == this) {
    cover->reached = true;
  }
  if (!visible_ || alpha_ <= 0) {
    return;
  }
  // A container is not passed over as a whole: its bounds would walk everything below it, at every level,
  // and each of its children is tested on its own anyway.
  if (!holdsChildren() && liesOutsideClip(painter, localBounds(), transform() * painter.worldTransform())) {
    return;
  }
  painter.save();
  painter.setTransform(transform(), true);
  // Opacity multiplies down the tree. For example, 0.5 on a parent and 0.5 on its child paint the
  // child at 0.25. The save and restore keep this and the transform from reaching the object's
  // siblings.
  painter.setOpacity(painter.opacity() * alpha_);
  paintUncovered(painter, cover);
  paintChildren(painter, cover);
  painter.restore();
}

void DisplayObject::paintUncovered(QPainter& painter, RepaintCover* cover) const
{
  const QRectF own = contentBounds();
  // A container was not tested in render, so here only its own drawing is checked against the
  // clip.
  if (holdsChildren() && liesOutsideClip(painter, own, painter.worldTransform())) {
    return;
  }
  if (cover == nullptr || cover->reached || own.isNull()) {
    paintContent(painter);
    return;
  }
  const QRect onDevice = painter.worldTransform()
                             .mapRect(own)
                             .adjusted(-kEdgeMargin, -kEdgeMargin, kEdgeMargin, kEdgeMargin)
                             .toAlignedRect();
  // Content wholly under the cover is not painted. Partly covered content is clipped to the part
  // the cover leaves open.
  if (cover->area.contains(onDevice)) {
    return;
  }
  if (!cover->area.intersects(onDevice)) {
    paintContent(painter);
    return;
  }
  painter.save();
  const QTransform toDevice = painter.worldTransform();
  // The region is in device pixels, so the transform is cleared while the clip is set. Otherwise
  // Qt would map the region through the object's transform.
  painter.resetTransform();
  painter.setClipRegion(QRegion(onDevice).subtracted(cover->area), Qt::IntersectClip);
  painter.setTransform(toDevice);
  paintContent(painter);
  painter.restore();
}

QRectF DisplayObject::areaToRepaint() const
{
  // Objects off the stage, or hidden themselves or through a parent, ask for no repaint.
  if (stage() == nullptr || !showsOnStage()) {
    return {};
  }
  const QRectF area = getBounds(nullptr);
  return area.isEmpty() ? QRectF() : area.adjusted(-kEdgeMargin, -kEdgeMargin, kEdgeMargin, kEdgeMargin);
}

void DisplayObject::invalidate() const
{
  if (const QRectF area = areaToRepaint(); !area.isEmpty()) {
    stage()->invalidateArea(area);
  }
}

void DisplayObject::repaintNow() const
{
  if (const QRectF area = areaToRepaint(); !area.isEmpty()) {
    stage()->repaintAreaNow(area);
  }
}

bool DisplayObject::showsOnStage() const
{
  for (const DisplayObject* object = this; object != nullptr; object = object->parent_) {
    if (!object->visible_) {
      return false;
    }
  }
  return true;
}

events::EventDispatcher* DisplayObject::eventParent() const
{
  return parent_;
}

void DisplayObject::listenerAdded(const QString& type)
{
  // Only an enterFrame listener on an object already on a stage wakes the clock here.
  if (type == events::Event::ENTER_FRAME) {
    if (const Stage* stage = this->stage()) {
      stage->wakeFrameClock();
    }
  }
}

}  // namespace flash::display
