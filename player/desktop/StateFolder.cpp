/*
 * Locates the player's state folder and keeps its JSON list files. ReadStateList reads through
 * ReadStateFile and ParseStateList and moves a damaged file aside. UpdateStateList makes the
 * folder, takes a lock file beside the state file, passes the read list to the caller's change and
 * writes the result compactly through WriteStateFile.
 */
#include "player/desktop/StateFolder.h"

#include "player/desktop/StateFileIo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>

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
  // The name carries the time to the second; a second file set aside in the same second gets "-2",
  // then "-3".
  const QString stem =
      path + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = stem;
  for (int copy = 2; QFile::exists(aside); ++copy) {
    aside = stem + QStringLiteral("-%1").arg(copy);
  }
  return QFile::rename(path, aside) ? aside : QString();
}

std::optional<QJsonArray> ParseStateList(const QByteArray& bytes)
{
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  // Valid JSON that is not an array, such as an object, counts as no list.
  if (error.error != QJsonParseError::NoError || !document.isArray()) {
    return std::nullopt;
  }
  return document.array();
}

QJsonArray ReadStateList(const QString& path, QString& setAside)
{
  using Outcome = StateFileRead::Outcome;
  const StateFileRead file = ReadStateFile(path, kStateFileLimit);
  switch (file.outcome) {
  case Outcome::Missing:
  case Outcome::NotARegularFile:
    // setAside is left untouched on these paths; only the set-aside path below assigns it.
    return {};
  case Outcome::Read:
    if (auto list = ParseStateList(file.bytes)) {
      return *std::move(list);
    }
    break;
  case Outcome::TooLarge:
  case Outcome::Unreadable:
    break;
  }
  setAside = SetAsideUnreadable(path);
  return {};
}

bool UpdateStateList(const QString& path, const std::function<QJsonArray(QJsonArray)>& change, QString& setAside,
                     QString& error)
{
  // The folder must exist before the lock file and the temporary file can be made in it.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    error = QStringLiteral("the folder %1 cannot be made").arg(QFileInfo(path).absolutePath());
    return false;
  }
  // The lock is held until lock is destroyed on return, which is after the write.
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.tryLock(2000);
  const QJsonArray changed = change(ReadStateList(path, setAside));
  return WriteStateFile(path, QJsonDocument(changed).toJson(QJsonDocument::Compact), error);
}
