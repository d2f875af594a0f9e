/*
 * Stores resume positions as a JSON array of objects holding a file's path, size, modification
 * time and position, read and changed through the state-list functions. resumeAt scans the list
 * for an entry whose key fields all match. remember rebuilds the list under UpdateStateList's
 * lock, puts the new entry first and cuts the list to kPositionsKept.
 */
#include "player/desktop/ResumePositions.h"

#include "player/desktop/StateFolder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

QJsonObject KeyOf(const QFileInfo& file)
{
  return QJsonObject{{QStringLiteral("path"), file.absoluteFilePath()},
                     {QStringLiteral("size"), static_cast<double>(file.size())},
                     {QStringLiteral("modified"), static_cast<double>(file.lastModified().toMSecsSinceEpoch())}};
}

// Only the key's fields are compared, so an entry's extra "position" field does not prevent a
// match.
bool SameFile(const QJsonObject& entry, const QJsonObject& key)
{
  for (auto it = key.constBegin(); it != key.constEnd(); ++it) {
    if (entry.value(it.key()) != it.value()) {
      return false;
    }
  }
  return true;
}

}  // namespace

ResumePositions::ResumePositions(QString path) : path_(std::move(path)) {}

std::optional<double> ResumePositions::resumeAt(const QFileInfo& file) const
{
  const QJsonObject key = KeyOf(file);
  for (const QJsonValue& value : ReadStateList(path_, setAside_)) {
    const QJsonObject entry = value.toObject();
    if (SameFile(entry, key)) {
      // A missing or non-numeric position becomes -1 and fails the margin test below.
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
  const QJsonObject key = KeyOf(file);
  // With length 100, position 95 is not below 90, so the file is forgotten; position 5 is not
  // above 10 and is forgotten too.
  const bool partWay = std::isfinite(position) && std::isfinite(length) && position > kMargin &&
                       position < length - kMargin;
  return UpdateStateList(
      path_,
      [&](const QJsonArray& kept) {
        QJsonArray entries;
        for (const QJsonValue& value : kept) {
          const QJsonObject entry = value.toObject();
          // An entry for the same path with another size or modification time is dropped as well,
          // so a replaced file leaves no stale entry behind.
          if (!SameFile(entry, key) && entry.value(QStringLiteral("path")).toString() != file.absoluteFilePath()) {
            entries.append(entry);
          }
        }
        if (partWay) {
          QJsonObject entry = key;
          entry.insert(QStringLiteral("position"), position);
          // The newest first: the oldest go beyond the limit.
          entries.prepend(entry);
        }
        while (entries.size() > kPositionsKept) {
          entries.removeLast();
        }
        return entries;
      },
      setAside_, writeProblem_);
}
