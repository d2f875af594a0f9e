#include "converter/ProgressText.h"

#include "converter/FFmpegReport.h"

#include <algorithm>
#include <cmath>

namespace converter {

QString ProgressText(double fraction, double elapsedSeconds)
{
  // Below this share or this time the pace says nothing yet about the time left.
  constexpr double kLeastShare = 0.02;
  constexpr double kLeastSeconds = 0.5;
  const double share = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  const QString percent = QStringLiteral("%1%").arg(static_cast<int>(share * 100));
  if (share < kLeastShare || share >= 1.0 || !(elapsedSeconds >= kLeastSeconds) || !std::isfinite(elapsedSeconds)) {
    return percent;
  }
  const double left = elapsedSeconds * (1.0 - share) / share;
  return QStringLiteral("%1   %2 left").arg(percent, ClockText(std::ceil(left)));
}

}  // namespace converter
