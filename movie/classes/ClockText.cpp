#include "movie/classes/ClockText.h"

#include <cmath>

namespace classes {

namespace {

QString TwoDigits(qint64 value)
{
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString ZeroClockText(SkinKind skin)
{
  return skin == SkinKind::Xml ? QStringLiteral("00:00:00") : QStringLiteral("00:00");
}

QString ClockText(double seconds, SkinKind skin)
{
  if (!(seconds > 0) || !std::isfinite(seconds) || seconds > 1e9) {
    return ZeroClockText(skin);
  }
  const auto whole = static_cast<qint64>(std::ceil(seconds)) - 1;
  if (skin == SkinKind::Xml) {
    return TwoDigits(whole / 3600) + QLatin1Char(':') + TwoDigits(whole % 3600 / 60) + QLatin1Char(':') +
           TwoDigits(whole % 60);
  }
  return TwoDigits(whole / 60) + QLatin1Char(':') + TwoDigits(whole % 60);
}

QString LengthClockText(double seconds, SkinKind skin)
{
  // A length ends at the end of its last second: it reaches just into the next one.
  constexpr double kIntoTheLastSecond = 0.0005;
  return ClockText(std::isfinite(seconds) && seconds > 0 ? seconds + kIntoTheLastSecond : seconds, skin);
}

}  // namespace classes
