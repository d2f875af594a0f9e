#include "player/desktop/Screenshots.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

QString PicturesFolder()
{
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return pictures.isEmpty() ? QDir::homePath() + QStringLiteral("/Pictures") : pictures;
}

QString ScreenshotPath(const QString& folder, const QString& video, double seconds)
{
  const auto whole = std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(seconds) : 0;
  const QString position = QStringLiteral("%1-%2-%3")
                               .arg(whole / 3600, 2, 10, QLatin1Char('0'))
                               .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(whole % 60, 2, 10, QLatin1Char('0'));
  QString name = QFileInfo(video).completeBaseName();
  if (name.isEmpty()) {
    name = QStringLiteral("screenshot");
  }
  const QString stem = QDir(folder).filePath(name + QLatin1Char(' ') + position);
  QString path = stem + QStringLiteral(".png");
  for (int copy = 2; QFileInfo::exists(path); ++copy) {
    path = stem + QStringLiteral(" (%1).png").arg(copy);
  }
  return path;
}
