#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

// What opening a video brings besides the video (writing the lists and the settings, the window fit's
// probe) waits until the video's first picture is up or the video has failed, and at the latest a second:
// none of it is a reason for the picture to come later. Writes are never dropped: the next video or the
// player's close does the waiting ones at once. Look-ups belong to the video they were asked for and are
// dropped when another one opens or the player closes.
class AfterStart : public QObject {
  Q_OBJECT
 public:
  static constexpr int kLatestMs = 1000;

  explicit AfterStart(QObject* parent = nullptr);

  void write(std::function<void()> work);
  void lookUp(std::function<void()> work);
  // The first picture is up, or the video failed: the waiting work runs from the event loop.
  void started();
  // Another video opens, or the player closes: the writes are done now, the look-ups dropped.
  void leave();
  bool waiting() const { return !writes_.empty() || !lookUps_.empty(); }

 signals:
  // The waiting work was done (look-ups dropped on the way are not waited for).
  void ran();

 private:
  void wait(std::vector<std::function<void()>>& list, std::function<void()> work);
  void runWaiting();

  QTimer latest_;
  int leaves_ = 0;
  std::vector<std::function<void()>> writes_;
  std::vector<std::function<void()>> lookUps_;
};
