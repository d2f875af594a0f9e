#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The videos opened together (several on the command line, in one drop), played in that order. With a
// single video, the next and previous are the neighbours in its folder.
class PlayList {
 public:
  void setFiles(const QStringList& files);
  // The video played now; empty for none.
  QString current() const { return files_.value(position_); }
  int size() const { return static_cast<int>(files_.size()); }
  // Moves to the next (1) or previous (-1) video and gives it; nothing at either end.
  std::optional<QString> step(int direction);
  // Makes the listed file the one played now; nothing when it is not listed.
  void moveTo(const QString& file);
  // The video step(1) would give, staying where it is; nothing at the end.
  std::optional<QString> upNext() const;

 private:
  QStringList files_;
  int position_ = 0;
};

// The video next to `file` in its folder (1: after it, -1: before), in the order a file manager sorts
// names ("clip 2" before "clip 10", letters without regard to case); nothing at either end. Only files
// of the kinds the player plays count.
std::optional<QString> NeighbourInFolder(const QString& file, int direction);

// Whether the name ends with an extension of the kinds the player plays.
bool IsPlayableName(const QString& name);
