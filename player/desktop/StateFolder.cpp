#include "player/desktop/StateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>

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

QJsonArray ReadStateList(const QString& path, QString& setAside)
{
  QFile file(path);
  if (!file.exists()) {
    return {};
  }
  if (file.open(QIODevice::ReadOnly)) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error == QJsonParseError::NoError && document.isArray()) {
      return document.array();
    }
  }
  file.close();
  setAside = SetAsideUnreadable(path);
  return {};
}

bool UpdateStateList(const QString& path, const std::function<QJsonArray(QJsonArray)>& change, QString& setAside)
{
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    return false;
  }
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.tryLock(2000);
  const QJsonArray changed = change(ReadStateList(path, setAside));
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) {
    return false;
  }
  out.write(QJsonDocument(changed).toJson(QJsonDocument::Compact));
  return out.commit();
}
