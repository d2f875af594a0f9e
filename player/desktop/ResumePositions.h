#pragma once

#include <QString>

#include <optional>

class QFileInfo;

// Where the user left each video: kept per file (its path, size and modification time, so that a file
// replaced by another starts afresh) in one file of the state folder, for the last kPositionsKept videos.
// Every change re-reads the file and writes it anew through a temporary file renamed into place, so that
// two players lose nothing of each other's and a player killed while writing loses nothing at all.
class ResumePositions {
 public:
  static constexpr int kPositionsKept = 300;
  // Left part-way means more than this far from either end.
  static constexpr double kMargin = 10;

  explicit ResumePositions(QString path);

  // Where to go on in the file, when it was left part-way.
  std::optional<double> resumeAt(const QFileInfo& file) const;
  // Keeps where the file was left; a position within the margins (watched to its end, or hardly begun)
  // forgets the file instead. False when the state file cannot be written.
  bool remember(const QFileInfo& file, double position, double length);

  // The file that was set aside as unreadable, when one was; empty otherwise.
  QString setAside() const { return setAside_; }
  // Why the last change could not be written.
  QString writeProblem() const { return writeProblem_; }

 private:
  QString path_;
  mutable QString setAside_;
  QString writeProblem_;
};
