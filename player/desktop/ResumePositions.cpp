#include "player/desktop/ResumePositions.h"

#include "player/desktop/StateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

QJsonObject KeyOf(const QFileInfo& file)
{
  return QJsonObject{{QStringLiteral("path"), file.absoluteFilePath()},
                     {QStringLiteral("size"), static_cast<double>(file.size())},
                     {QStringLiteral("modified"), static_cast<double>(file.lastModified().toMSecsSinceEpoch())}};
}

bool SameFile(const QJsonObject& entry, const QJsonObject& key)
{
  for (auto it = key.constBegin(); it != key.constEnd(); ++it) {
    if (entry.value(it.key()) != it.value()) {
      return false;
    }
  }
  return true;
}

// The entries of the file; an unreadable file is set aside and counts as empty.
QJsonArray ReadEntries(const QString& path, QString& setAside)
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

}  // namespace

ResumePositions::ResumePositions(QString path) : path_(std::move(path)) {}

std::optional<double> ResumePositions::resumeAt(const QFileInfo& file) const
{
  const QJsonObject key = KeyOf(file);
  for (const QJsonValue& value : ReadEntries(path_, setAside_)) {
    const QJsonObject entry = value.toObject();
    if (SameFile(entry, key)) {
      const double position = entry.value(QStringLiteral("position")).toDouble(-1);
      if (std::isfinite(position) && position > kMargin) {
        return position;
      }
    }
  }
  return std::nullopt;
}

bool ResumePositions::remember(const QFileInfo& file, double position, double length)
{
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
    return false;
  }
  // Another player may be writing its own position: its change is read before this one is written.
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.tryLock(2000);
  const QJsonObject key = KeyOf(file);
  QJsonArray entries;
  for (const QJsonValue& value : ReadEntries(path_, setAside_)) {
    const QJsonObject entry = value.toObject();
    if (!SameFile(entry, key) && entry.value(QStringLiteral("path")).toString() != file.absoluteFilePath()) {
      entries.append(entry);
    }
  }
  const bool partWay = std::isfinite(position) && std::isfinite(length) && position > kMargin &&
                       position < length - kMargin;
  if (partWay) {
    QJsonObject entry = key;
    entry.insert(QStringLiteral("position"), position);
    // The newest first: the oldest go beyond the limit.
    entries.prepend(entry);
  }
  while (entries.size() > kPositionsKept) {
    entries.removeLast();
  }
  QSaveFile out(path_);
  if (!out.open(QIODevice::WriteOnly)) {
    return false;
  }
  out.write(QJsonDocument(entries).toJson(QJsonDocument::Compact));
  return out.commit();
}
