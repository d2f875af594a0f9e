/*
 * Runs ffprobe under a single-shot timer. If the timer fires first, the process is stopped. The
 * finished handler then stops the timer, reads the answer and, after a time-out, replaces it.
 */
#include "converter/batch/VideoLookRun.h"

#include "shared/ProcessRun.h"

namespace converter {

VideoLookRun::VideoLookRun(QObject* parent) : QObject(parent), run_(new ProcessRun(this))
{
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, [this] {
    timedOut_ = true;
    run_->stop();
  });
  connect(run_, &ProcessRun::finished, this, [this] {
    limit_.stop();
    VideoLook look = ReadLookAnswer(run_->standardOutput(), run_->standardError(), video_);
    // A stopped ffprobe's answer is discarded for a fresh look that carries only the time-out
    // reason, "30 seconds" from 30000 ms.
    if (timedOut_) {
      look = VideoLook{};
      look.problem = QStringLiteral("it could not be read within %1 seconds").arg(kTimeLimitMs / 1000);
    }
    emit looked(look);
  });
}

void VideoLookRun::start(const QString& ffprobePath, const QString& videoPath)
{
  video_ = videoPath;
  limit_.start(kTimeLimitMs);
  run_->start(LookCommandLine(ffprobePath, videoPath));
}

}  // namespace converter
