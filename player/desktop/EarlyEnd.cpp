#include "player/desktop/EarlyEnd.h"

#include <cmath>

namespace {

QString Clock(double seconds)
{
  const auto whole = static_cast<qint64>(std::floor(seconds));
  const QString minutesAndSeconds =
      QStringLiteral("%1:%2").arg(whole / 60 % 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
  return whole >= 3600 ? QStringLiteral("%1:%2").arg(whole / 3600).arg(minutesAndSeconds) : minutesAndSeconds;
}

}  // namespace

std::optional<QString> EarlyEndText(const QString& fileName, double stoppedAt, double statedLength)
{
  if (!std::isfinite(stoppedAt) || !std::isfinite(statedLength) || stoppedAt < 0 || statedLength <= 0 ||
      statedLength > 1e9) {
    return std::nullopt;
  }
  const double tolerance = 1.0 + 0.02 * statedLength;
  if (statedLength - stoppedAt <= tolerance) {
    return std::nullopt;
  }
  return QStringLiteral("%1 ended early, at %2 of %3: the file is cut short")
      .arg(fileName, Clock(stoppedAt), Clock(statedLength));
}
