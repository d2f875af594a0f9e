#include "player/desktop/StateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

QString PlayerStateFolder()
{
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  // A relative value is to be ignored, as the base directory rules say.
  if (base.isEmpty() || QDir::isRelativePath(base)) {
    base = QDir::homePath() + QStringLiteral("/.local/state");
  }
  return base + QStringLiteral("/kavoflvplayer");
}

QString SetAsideUnreadable(const QString& path)
{
  const QString stem =
      path + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = stem;
  for (int copy = 2; QFile::exists(aside); ++copy) {
    aside = stem + QStringLiteral("-%1").arg(copy);
  }
  return QFile::rename(path, aside) ? aside : QString();
}
