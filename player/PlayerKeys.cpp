/*
 * Maps key presses to player actions, and converts between the volume control's bars and the
 * movie's 0 to 100 levels. Modifiers are checked first: Ctrl answers only O, Shift turns Left and
 * Right into 1-second seeks, and everything else goes to one table of unmodified keys.
 */
#include "player/PlayerKeys.h"

#include <QKeyEvent>

#include <cmath>

std::optional<PlayerKeyAction> PlayerKeyActionFor(const QKeyEvent& key)
{
  // Keypad keys carry their own modifier. Dropping it lets the keypad's digits and arrows act like
  // the main ones.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::ControlModifier) {
    if (key.key() == Qt::Key_O) {
      return PlayerKeyAction{PlayerKeyAction::OpenFile};
    }
    return std::nullopt;
  }
  if (modifiers == Qt::ShiftModifier) {
    switch (key.key()) {
    case Qt::Key_Left:
      return PlayerKeyAction{PlayerKeyAction::SeekBy, -1};
    case Qt::Key_Right:
      return PlayerKeyAction{PlayerKeyAction::SeekBy, 1};
    default:
      break;
    }
  }
  // Shift with any key other than Left or Right falls through to the plain table, so Shift+Space
  // still pauses.
  if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) {
    return std::nullopt;
  }
  switch (key.key()) {
  case Qt::Key_Space:
    return PlayerKeyAction{PlayerKeyAction::TogglePause};
  case Qt::Key_Left:
    return PlayerKeyAction{PlayerKeyAction::SeekBy, -5};
  case Qt::Key_Right:
    return PlayerKeyAction{PlayerKeyAction::SeekBy, 5};
  case Qt::Key_Up:
    return PlayerKeyAction{PlayerKeyAction::SeekBy, 60};
  case Qt::Key_Down:
    return PlayerKeyAction{PlayerKeyAction::SeekBy, -60};
  case Qt::Key_Home:
    return PlayerKeyAction{PlayerKeyAction::GoToStart};
  case Qt::Key_9:
    return PlayerKeyAction{PlayerKeyAction::VolumeBy, -1};
  case Qt::Key_0:
    return PlayerKeyAction{PlayerKeyAction::VolumeBy, 1};
  case Qt::Key_M:
    return PlayerKeyAction{PlayerKeyAction::ToggleMute};
  case Qt::Key_F:
    return PlayerKeyAction{PlayerKeyAction::ToggleFullScreen};
  case Qt::Key_Escape:
    return PlayerKeyAction{PlayerKeyAction::LeaveFullScreen};
  default:
    return std::nullopt;
  }
}

// Example: 5 bars gives 500 / 12 = 41 by integer division, and 41 / 100 * 12 = 4.92 lights
// ceil(4.92) = 5 bars.
int VolumeLevelOfBars(int bars)
{
  // The control lights ceil(level / 100 * bars) bars: the whole percent just below a bar's edge.
  return bars * 100 / kVolumeBars;
}

// Example: level 41 gives lround(41.5 * 12 / 100) = lround(4.98) = 5 bars. The bound keeps levels
// outside 0..100 within 0..12.
int VolumeBarsOfLevel(double level)
{
  // The movie reports one less than the bar's level, rounded up.
  return qBound(0, static_cast<int>(std::lround((level + 0.5) * kVolumeBars / 100)), kVolumeBars);
}
