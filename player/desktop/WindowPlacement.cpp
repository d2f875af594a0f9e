#include "player/desktop/WindowPlacement.h"

#include <QtGlobal>

QRect PlaceKeepingCentre(const QRect& before, QSize outer, const QRect& available)
{
  QRect placed(QPoint(0, 0), outer);
  placed.moveCenter(before.center());
  if (available.isEmpty()) {
    return placed;
  }
  const auto inside = [](int start, int length, int roomStart, int roomLength) {
    return qMax(roomStart, qMin(start, roomStart + roomLength - length));
  };
  placed.moveTo(inside(placed.left(), placed.width(), available.left(), available.width()),
                inside(placed.top(), placed.height(), available.top(), available.height()));
  return placed;
}
