#pragma once

#include <QRect>
#include <QTransform>

namespace flash::display {

class DisplayObject;

// An object that paints an area of the screen wholly opaque (a playing video). A repaint leaves out what
// would be painted there before it: only the object itself and what is painted after it can show.
struct RepaintCover {
  const DisplayObject* object = nullptr;
  QRect area;  // device pixels
  bool reached = false;  // the repaint has come to the object
};

// The last object in painting order below `root` (with `rootToDevice` mapping root's parent space to
// device pixels) that paints an opaque area; none when nothing does.
RepaintCover FindRepaintCover(const DisplayObject& root, const QTransform& rootToDevice);

// Whether `object` (below `root`, as FindRepaintCover walks it) is all that shows in `area` (device
// pixels): it paints its place opaquely, has no children, and nothing painted after it reaches into `area`.
bool ShowsAlone(const DisplayObject& root, const QTransform& rootToDevice, const DisplayObject& object,
                const QRect& area);

}  // namespace flash::display
