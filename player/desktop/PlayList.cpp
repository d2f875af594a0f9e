#include "player/desktop/PlayList.h"

#include "shared/NaturalOrder.h"
#include "shared/VideoFileTypes.h"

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

void PlayList::moveTo(const QString& file)
{
  if (const auto at = files_.indexOf(file); at >= 0) {
    position_ = static_cast<int>(at);
  }
}

std::optional<QString> PlayList::upNext() const
{
  if (position_ + 1 >= size()) {
    return std::nullopt;
  }
  return files_.at(position_ + 1);
}

bool IsPlayableName(const QString& name)
{
  return IsVideoFileName(name);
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
  std::sort(names.begin(), names.end(), NaturallyBefore);
  const auto here = names.indexOf(current.fileName());
  const auto there = here + direction;
  if (here < 0 || direction == 0 || there < 0 || there >= names.size()) {
    return std::nullopt;
  }
  return current.absoluteDir().filePath(names.at(there));
}
