#include "player/desktop/VolumeSteps.h"

#include <QtGlobal>

#include <cmath>

int VolumeLevelOfBars(int bars)
{
  // The control lights ceil(level / 100 * bars) bars: the whole percent just below a bar's edge.
  return bars * 100 / kVolumeBars;
}

int VolumeBarsOfLevel(double level)
{
  // The movie reports one less than the bar's level, rounded up.
  return qBound(0, static_cast<int>(std::lround((level + 0.5) * kVolumeBars / 100)), kVolumeBars);
}
