#pragma once

#include "converter/batch/VideoLook.h"

#include <QObject>
#include <QString>
#include <QTimer>

class ProcessRun;

namespace converter {

// One look at a video by ffprobe, in the background and within a time limit: a file that keeps ffprobe
// waiting (a share that no longer answers) ends as a video that cannot be read. `looked` comes once;
// destroying the run before stops ffprobe.
class VideoLookRun : public QObject {
  Q_OBJECT
 public:
  explicit VideoLookRun(QObject* parent = nullptr);

  // How long ffprobe may take.
  static constexpr int kTimeLimitMs = 30000;

  void start(const QString& ffprobePath, const QString& videoPath);

 signals:
  void looked(const converter::VideoLook& look);

 private:
  ProcessRun* run_ = nullptr;
  QTimer limit_;
  QString video_;
  bool timedOut_ = false;
};

}  // namespace converter
