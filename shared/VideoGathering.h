#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QThread;

// How many videos GatherVideos hands over at a time, unless told otherwise.
inline constexpr int kVideoPieceSize = 200;

// The videos that paths given by the user stand for, in order: a file stands for itself (whatever its
// kind: a file that is no video fails when it is converted, with the reason); a folder for the files of
// the player's video kinds in it and below it, in name order, each folder's own files before its
// subfolders. Folders reached through links are read once, so links that loop end. Paths come back
// absolute and clean. `take` receives them in pieces of at most `pieceSize`; `stopped`, when it holds,
// ends the walk early; `unreadable`, where given, receives each folder that could not be read (its videos
// are missing).
void GatherVideos(const QStringList& paths, const std::function<void(const QStringList&)>& take,
                  const std::function<bool()>& stopped = {}, int pieceSize = kVideoPieceSize,
                  const std::function<void(const QString&)>& unreadable = {});

// GatherVideos on a thread of its own, so that a large folder never holds up the window: the pieces
// arrive as `found` through the event loop, then `done`. Destroying the gatherer ends its walk.
class VideoGatherer : public QObject {
  Q_OBJECT
 public:
  explicit VideoGatherer(QObject* parent = nullptr) : QObject(parent) {}
  ~VideoGatherer() override;

  // Walks the paths after those of earlier calls.
  void gather(const QStringList& paths);
  bool busy() const { return pending_ > 0; }

 signals:
  void found(const QStringList& videos);
  // A folder that could not be read: the videos in it are missing.
  void unreadableFolder(const QString& folder);
  void done();

 private:
  std::atomic<bool> stopping_{false};
  QList<QThread*> walks_;
  int pending_ = 0;
};

