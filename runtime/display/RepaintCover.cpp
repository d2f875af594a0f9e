#include "runtime/display/RepaintCover.h"

#include "runtime/display/DisplayObjectContainer.h"

#include <cmath>

namespace flash::display {

namespace {

// The whole pixels inside a device rectangle.
QRect InnerPixels(const QRectF& area)
{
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
  if (!opaque.isEmpty() && alpha >= 1 && toDevice.type() <= QTransform::TxScale) {
    const QRect area = InnerPixels(toDevice.mapRect(opaque));
    if (!area.isEmpty()) {
      found = {&object, area, false};
    }
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
    for (const auto& child : container->children()) {
      Search(*child, toDevice, alpha, found);
    }
  }
}

// Walks in painting order; `passed` turns true at `object`.
bool ReachesOver(const DisplayObject& node, const QTransform& parentToDevice, const DisplayObject& object,
                 const QRect& area, bool& passed)
{
  if (!node.visible() || node.alpha() <= 0) {
    return false;
  }
  const QTransform toDevice = node.transform() * parentToDevice;
  const auto* container = dynamic_cast<const DisplayObjectContainer*>(&node);
  if (passed) {
    // Antialiased edges reach a pixel beyond the bounds.
    return toDevice.mapRect(node.localBounds()).adjusted(-2, -2, 2, 2).intersects(QRectF(area));
  }
  if (&node == &object) {
    passed = true;
    return container != nullptr && !container->children().empty();
  }
  if (container != nullptr) {
    for (const auto& child : container->children()) {
      if (ReachesOver(*child, toDevice, object, area, passed)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool SomethingPaintedOver(const DisplayObject& root, const QTransform& rootToDevice, const DisplayObject& object,
                          const QRect& area)
{
  bool passed = false;
  return ReachesOver(root, rootToDevice, object, area, passed) || !passed;
}

RepaintCover FindRepaintCover(const DisplayObject& root, const QTransform& rootToDevice)
{
  RepaintCover found;
  Search(root, rootToDevice, 1, found);
  return found;
}

}  // namespace flash::display
