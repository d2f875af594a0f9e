/*
 * Pure geometry for the player window. One function re-centres a resized frame and clamps it
 * inside the free screen area. The other scales a picture down so that the picture, the frame
 * margins and the controls fit in that area.
 */
#include "player/desktop/WindowPlacement.h"

#include <QMargins>
#include <QtGlobal>

#include <algorithm>

QRect PlaceKeepingCentre(const QRect& before, QSize outer, const QRect& available)
{
  QRect placed(QPoint(0, 0), outer);
  placed.moveCenter(before.center());
  if (available.isEmpty()) {
    return placed;
  }
  // Keeps a span inside the room, or pins it to the room's start when it is longer: start 900,
  // length 300, room 0..1000 gives 700; length 1200 gives 0.
  const auto inside = [](int start, int length, int roomStart, int roomLength) {
    return qMax(roomStart, qMin(start, roomStart + roomLength - length));
  };
  placed.moveTo(inside(placed.left(), placed.width(), available.left(), available.width()),
                inside(placed.top(), placed.height(), available.top(), available.height()));
  return placed;
}

QSize PictureSizeInRoom(QSize picture, const QMargins& margins, int controlsHeight, const QRect& available,
                        int leastWidth)
{
  int width = picture.width();
  int height = picture.height();
  // An empty area or a picture without size leaves the size as it is, apart from the least width.
  if (!available.isEmpty() && width > 0 && height > 0) {
    const int roomWidth = available.width() - margins.left() - margins.right();
    const int roomHeight = available.height() - margins.top() - margins.bottom() - controlsHeight;
    // The picture is never enlarged. Example: picture 1600x900, room 800x460 gives scale min(1,
    // 0.5, 0.511) = 0.5, so the result is 800x450.
    const double scale = std::min({1.0, static_cast<double>(roomWidth) / width, static_cast<double>(roomHeight) / height});
    if (scale < 1.0) {
      width = qMax(1, static_cast<int>(width * scale));
      height = qMax(1, static_cast<int>(height * scale));
    }
  }
  return {qMax(width, leastWidth), height};
}
