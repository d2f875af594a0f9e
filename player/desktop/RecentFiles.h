#pragma once

#include <QString>
#include <QStringList>

// The videos opened last, newest first, kept in a file of the state folder (written whole through a
// temporary file, re-read before each change so that two players keep each other's).
class RecentFiles {
 public:
  static constexpr int kKept = 10;

  explicit RecentFiles(QString path);

  QStringList files() const;
  // Puts the file first; false when the list cannot be written.
  bool add(const QString& file);
  // Why the last change could not be written.
  QString writeProblem() const { return writeProblem_; }

 private:
  QString path_;
  QString writeProblem_;
};
