#include "player/desktop/RecentFiles.h"

#include "player/desktop/StateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>

RecentFiles::RecentFiles(QString path) : path_(std::move(path)) {}

QStringList RecentFiles::files() const
{
  QFile file(path_);
  if (!file.exists()) {
    return {};
  }
  if (file.open(QIODevice::ReadOnly)) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error == QJsonParseError::NoError && document.isArray()) {
      QStringList list;
      for (const QJsonValue& value : document.array()) {
        if (value.isString() && !value.toString().isEmpty() && list.size() < kKept) {
          list << value.toString();
        }
      }
      return list;
    }
  }
  file.close();
  SetAsideUnreadable(path_);
  return {};
}

bool RecentFiles::add(const QString& file)
{
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
    return false;
  }
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.tryLock(2000);
  QStringList list = files();
  list.removeAll(file);
  list.prepend(file);
  while (list.size() > kKept) {
    list.removeLast();
  }
  QSaveFile out(path_);
  if (!out.open(QIODevice::WriteOnly)) {
    return false;
  }
  out.write(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
  return out.commit();
}
