/*
 * Turns seconds into clock text: 3725.9 s is cut to 3725 and gives "02:05", then "1:02:05" from an
 * hour on.
 */
#include "player/desktop/PositionText.h"

#include <cmath>

QString PositionText(double seconds)
{
  // NaN, infinity and negative values count as zero, giving "00:00".
  const auto whole = std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(std::floor(seconds)) : 0;
  const QString minutesAndSeconds =
      QStringLiteral("%1:%2").arg(whole / 60 % 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
  return whole >= 3600 ? QStringLiteral("%1:%2").arg(whole / 3600).arg(minutesAndSeconds) : minutesAndSeconds;
}
