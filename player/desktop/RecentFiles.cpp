/*
 * Keeps the recent-files list as a JSON array of path strings in a state file, using ReadStateList
 * and UpdateStateList; every read and every change goes back to the file, so nothing is cached
 * here.
 */
#include "player/desktop/RecentFiles.h"

#include "player/desktop/StateFolder.h"

#include <QJsonArray>

RecentFiles::RecentFiles(QString path) : path_(std::move(path)) {}

namespace {

QStringList FilesOf(const QJsonArray& entries)
{
  QStringList list;
  for (const QJsonValue& value : entries) {
    // Non-strings and empty strings are skipped, and at most kKept are taken, so a hand-edited
    // file never yields more.
    if (value.isString() && !value.toString().isEmpty() && list.size() < RecentFiles::kKept) {
      list << value.toString();
    }
  }
  return list;
}

}  // namespace

QStringList RecentFiles::files() const
{
  QString setAside;
  return FilesOf(ReadStateList(path_, setAside));
}

bool RecentFiles::add(const QString& file)
{
  QString setAside;
  return UpdateStateList(
      path_,
      [&](const QJsonArray& kept) {
        QStringList list = FilesOf(kept);
        // removeAll and then prepend moves a file that is already listed to the front instead of
        // listing it twice.
        list.removeAll(file);
        list.prepend(file);
        while (list.size() > kKept) {
          list.removeLast();
        }
        return QJsonArray::fromStringList(list);
      },
      setAside, writeProblem_);
}
