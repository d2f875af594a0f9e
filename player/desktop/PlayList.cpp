#include "player/desktop/PlayList.h"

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

bool IsPlayableName(const QString& name)
{
  return IsVideoFileName(name);
}

namespace {

// Names in the order file managers show them: runs of digits compare as numbers, the rest without
// regard to case.
bool NaturallyBefore(const QString& a, const QString& b)
{
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    if (a.at(i).isDigit() && b.at(j).isDigit()) {
      qsizetype iEnd = i;
      qsizetype jEnd = j;
      while (iEnd < a.size() && a.at(iEnd).isDigit()) {
        ++iEnd;
      }
      while (jEnd < b.size() && b.at(jEnd).isDigit()) {
        ++jEnd;
      }
      // Leading zeros aside, the longer run is the larger number; runs of one length compare by digits.
      QStringView left = QStringView(a).sliced(i, iEnd - i);
      QStringView right = QStringView(b).sliced(j, jEnd - j);
      while (left.size() > 1 && left.front() == QLatin1Char('0')) {
        left = left.sliced(1);
      }
      while (right.size() > 1 && right.front() == QLatin1Char('0')) {
        right = right.sliced(1);
      }
      if (left.size() != right.size()) {
        return left.size() < right.size();
      }
      if (const int order = left.compare(right); order != 0) {
        return order < 0;
      }
      i = iEnd;
      j = jEnd;
      continue;
    }
    const QChar x = a.at(i).toCaseFolded();
    const QChar y = b.at(j).toCaseFolded();
    if (x != y) {
      return x < y;
    }
    ++i;
    ++j;
  }
  if ((a.size() - i) != (b.size() - j)) {
    return (a.size() - i) < (b.size() - j);
  }
  return a < b;
}

}  // namespace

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
