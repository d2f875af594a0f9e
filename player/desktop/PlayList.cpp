/*
 * Keeps a list of files with a position in it, and separately finds a file's neighbour in its
 * folder. step, moveTo and upNext only read or move the position. NeighbourInFolder scans the
 * folder on every call, keeping readable, shown, playable files plus the current one, sorts them
 * naturally by name and steps from the current one.
 */
#include "player/desktop/PlayList.h"

#include "shared/ForeignFileNames.h"
#include "shared/NaturalOrder.h"
#include "shared/VideoFileTypes.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

void PlayList::setFiles(const QStringList& files)
{
  files_ = files;
  // A new list starts at its first file; on an empty list current() gives an empty string.
  position_ = 0;
}

std::optional<QString> PlayList::step(int direction)
{
  const int next = position_ + direction;
  // Direction 0 is refused, so step never hands back the current file as a move.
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
  // The folder the file lies in, also for a file reached through a link to a name that is not UTF-8.
  const QByteArray named = NamedPath(QFileInfo(file).absoluteFilePath());
  // Cuts at the last slash; the max with 1 keeps the root, e.g. "/a.mp4" gives "/".
  const QString folder = UsablePath(named.left(std::max<qsizetype>(1, named.lastIndexOf('/'))));
  struct Entry {
    QString path;
    QString name;
    bool current;
  };
  std::vector<Entry> entries;
  for (const QString& path : UsableEntries(folder).value_or(QStringList())) {
    const QFileInfo entry(path);
    // The current file is kept even when it is hidden or of an unplayable kind, so its place in
    // the order can still be found.
    const bool current = NamedPath(path) == named;
    // Hidden files are not among the folder's videos, as a file manager shows them.
    const bool shown = !entry.fileName().startsWith(QLatin1Char('.'));
    if (entry.isFile() && entry.isReadable() && (current || (shown && IsPlayableName(entry.fileName())))) {
      entries.push_back({path, entry.fileName(), current});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return NaturallyBefore(a.name, b.name); });
  const auto here = std::find_if(entries.cbegin(), entries.cend(), [](const Entry& e) { return e.current; });
  if (here == entries.cend() || direction == 0) {
    return std::nullopt;
  }
  const auto index = (here - entries.cbegin()) + direction;
  if (index < 0 || index >= static_cast<qsizetype>(entries.size())) {
    return std::nullopt;
  }
  return entries.at(static_cast<size_t>(index)).path;
}
