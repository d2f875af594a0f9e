#include "player/desktop/PlayList.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

void PlayList::setFiles(const QStringList& files)
{
  files_ = files;
  position_ = 0;
}

std::optional<QString> PlayList::step(int direction)
{
  const int next = position_ + direction;
  if (direction == 0 || next < 0 || next >= size()) {
    return std::nullopt;
  }
  position_ = next;
  return files_.at(position_);
}

bool IsPlayableName(const QString& name)
{
  static const QStringList kExtensions{
      QStringLiteral("flv"), QStringLiteral("f4v"),  QStringLiteral("mp4"), QStringLiteral("m4v"),
      QStringLiteral("mov"), QStringLiteral("mkv"),  QStringLiteral("webm"), QStringLiteral("avi"),
      QStringLiteral("wmv"), QStringLiteral("mpg"),  QStringLiteral("mpeg"), QStringLiteral("ts"),
      QStringLiteral("ogv"), QStringLiteral("3gp"),
  };
  return kExtensions.contains(QFileInfo(name).suffix().toLower());
}

std::optional<QString> NeighbourInFolder(const QString& file, int direction)
{
  const QFileInfo current(file);
  QStringList names;
  for (const QFileInfo& entry : QDir(current.absolutePath()).entryInfoList(QDir::Files | QDir::Readable)) {
    if (IsPlayableName(entry.fileName()) || entry.fileName() == current.fileName()) {
      names << entry.fileName();
    }
  }
  QCollator collator;
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(names.begin(), names.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  const auto here = names.indexOf(current.fileName());
  const auto there = here + direction;
  if (here < 0 || direction == 0 || there < 0 || there >= names.size()) {
    return std::nullopt;
  }
  return current.absoluteDir().filePath(names.at(there));
}
