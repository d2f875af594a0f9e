/*
 * Finds, for a repaint, the last display object in painting order that covers whole device pixels
 * opaquely, and checks whether one object is all that shows in an area. Both walks visit an object
 * before its children and the children in stored order, carrying the parent's device transform and
 * the product of ancestor alphas. A hidden or fully transparent object is skipped with its whole
 * subtree.
 */
#include "runtime/display/RepaintCover.h"

#include "runtime/display/DisplayObjectContainer.h"

#include <cmath>

namespace flash::display {

namespace {

// The whole pixels inside a device rectangle.
QRect InnerPixels(const QRectF& area)
{
  // Rounds inward so that only pixels the area covers wholly count: 10.3 … 20.7 gives left 11,
  // right 20, width 9, and a span of less than one whole pixel gives an empty QRect.
  const int left = static_cast<int>(std::ceil(area.left()));
  const int top = static_cast<int>(std::ceil(area.top()));
  const int right = static_cast<int>(std::floor(area.right()));
  const int bottom = static_cast<int>(std::floor(area.bottom()));
  return right > left && bottom > top ? QRect(left, top, right - left, bottom - top) : QRect();
}

void Search(const DisplayObject& object, const QTransform& parentToDevice, double parentAlpha, RepaintCover& found)
{
  if (!object.visible() || object.alpha() <= 0) {
    return;
  }
  const QTransform toDevice = object.transform() * parentToDevice;
  const double alpha = parentAlpha * object.alpha();
  const QRectF opaque = object.opaqueArea();
  // Only translation and scaling keep a mapped rectangle exact, since under rotation or shear the
  // mapped bounds would claim pixels the object leaves uncovered; full alpha is judged after every
  // ancestor's alpha is multiplied in.
  if (!opaque.isEmpty() && alpha >= 1 && toDevice.type() <= QTransform::TxScale) {
    const QRect area = InnerPixels(toDevice.mapRect(opaque));
    if (!area.isEmpty()) {
      // Later matches overwrite earlier ones, so the last in painting order wins, including a
      // child over its parent.
      found = {&object, area, false};
    }
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
    for (const auto& child : container->children()) {
      Search(*child, toDevice, alpha, found);
    }
  }
}

// Walks in painting order, as Search does; `reached` turns true at `object`. False as soon as `object` turns
// out not to cover its place opaquely or something painted after it reaches into `area`.
bool NothingOver(const DisplayObject& node, const QTransform& parentToDevice, double parentAlpha,
                 const DisplayObject& object, const QRect& area, bool& reached)
{
  if (!node.visible() || node.alpha() <= 0) {
    return true;
  }
  const QTransform toDevice = node.transform() * parentToDevice;
  const double alpha = parentAlpha * node.alpha();
  const auto* container = dynamic_cast<const DisplayObjectContainer*>(&node);
  // Once past the object, each later node's device bounds decide alone, and its children are not
  // visited.
  if (reached) {
    // Antialiased edges reach a pixel beyond the bounds.
    return !toDevice.mapRect(node.localBounds()).adjusted(-2, -2, 2, 2).intersects(QRectF(area));
  }
  if (&node == &object) {
    reached = true;
    const bool childless = container == nullptr || container->children().empty();
    return childless && alpha >= 1 && toDevice.type() <= QTransform::TxScale && !node.opaqueArea().isEmpty();
  }
  if (container != nullptr) {
    for (const auto& child : container->children()) {
      if (!NothingOver(*child, toDevice, alpha, object, area, reached)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool ShowsAlone(const DisplayObject& root, const QTransform& rootToDevice, const DisplayObject& object,
                const QRect& area)
{
  bool reached = false;
  // `reached` stays false when the walk never meets the object (not below root, or under a hidden
  // ancestor), and the answer is then false.
  return NothingOver(root, rootToDevice, 1, object, area, reached) && reached;
}

RepaintCover FindRepaintCover(const DisplayObject& root, const QTransform& rootToDevice)
{
  RepaintCover found;
  Search(root, rootToDevice, 1, found);
  return found;
}

}  // namespace flash::display
