/*
 * Decides whether playback stopped well short of the stated length and words it, with a tolerance
 * that grows with that length.
 */
#include "player/desktop/EarlyEnd.h"

#include "player/desktop/PositionText.h"

#include <cmath>

std::optional<QString> EarlyEndText(const QString& fileName, double stoppedAt, double statedLength)
{
  if (!std::isfinite(stoppedAt) || !std::isfinite(statedLength) || stoppedAt < 0 || statedLength <= 0 ||
      statedLength > 1e9) {
    return std::nullopt;
  }
  // For example, a 600 s file gives 1 + 12 = 13 s: stopping at 590 is no early end, but stopping
  // at 580 is.
  const double tolerance = 1.0 + 0.02 * statedLength;
  if (statedLength - stoppedAt <= tolerance) {
    return std::nullopt;
  }
  return QStringLiteral("%1 ended early, at %2 of %3: the file is cut short")
      .arg(fileName, PositionText(stoppedAt), PositionText(statedLength));
}
