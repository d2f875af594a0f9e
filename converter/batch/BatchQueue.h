#pragma once

#include "converter/batch/BatchRow.h"
#include "converter/batch/ConversionJob.h"
#include "converter/batch/OutputNames.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>


namespace converter {

class VideoLookRun;

// The videos of one batch and their conversions: rows in the order they were added, each with its own
// state; once started, it keeps up to `limit` conversions going (never more, never more than videos are
// left) and starts the next waiting video whenever one ends, also videos added while it runs. It looks at
// the waiting videos one at a time (length, sound track) in the background, before the start and during
// the run; a video the look found it cannot convert is skipped with the reason.
class BatchQueue : public QObject {
  Q_OBJECT
 public:
  BatchQueue(const QString& outputFolder, int limit, QObject* parent = nullptr);
  ~BatchQueue() override;

  // The tools each video is looked at and converted with (ffprobe, FFmpeg).
  void setTools(const QString& ffmpegPath, const QString& ffprobePath);

  void add(const QStringList& videos);
  // Takes a row out of the batch; only before the start.
  void remove(int row);

  // While held open, a started queue that has run out of videos waits for more (videos still being
  // gathered) instead of being over.
  void holdOpen(bool held);

  // Converts every waiting video with these choices (the tools set by setTools).
  void start(BatchChoices choices);
  // Stops every running FFmpeg, removes their partial files and marks what is left cancelled. The MP3
  // files already made stay.
  void cancel();

  int size() const { return static_cast<int>(rows_.size()); }
  const BatchRow& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
  const std::vector<BatchRow>& rows() const { return rows_; }
  const QString& outputFolder() const { return folder_; }
  int limit() const { return limit_; }
  int running() const { return static_cast<int>(jobs_.size()); }
  int done() const { return done_; }
  bool started() const { return started_; }
  bool over() const { return over_; }
  // Why the run stopped before its end (a full disk), or empty.
  const QString& stopReason() const { return stopReason_; }
  // Rows whose MP3 name is taken by a file in the output folder from before.
  int replacing() const { return replacing_; }
  // Whether some video looked at so far has an MP3 sound track.
  bool anyMp3Track() const { return mp3Tracks_ > 0; }
  // The share of the whole batch done, 0 to 1: finished videos and the parts of running ones.
  double fraction() const;
  // Seconds since the start.
  double elapsedSeconds() const;

 signals:
  void rowsAdded(int first, int last);
  void rowRemoved(int row);
  void rowChanged(int row);
  void progressed();
  // The number of conversions going on changed to this.
  void runningChanged(int running);
  // Every row is finished (also after cancel()).
  void finished();

 private:
  void fill();
  void startRow(int index);
  void jobEnded(ConversionJob* job, const JobEnd& end);
  void stopAll(RowState state, const QString& reason);
  void lookNext();
  void takeLook(int index, const VideoLook& look);
  void checkOver();
  int indexOf(ConversionJob* job) const;

  QString folder_;
  int limit_;
  QString ffmpegPath_;
  QString ffprobePath_;
  OutputNames names_;
  std::vector<BatchRow> rows_;
  QHash<ConversionJob*, int> jobs_;  // running jobs and their rows (rows stay in place once started)
  BatchChoices choices_;
  bool started_ = false;
  bool over_ = false;
  bool heldOpen_ = false;
  bool stopping_ = false;
  QString stopReason_;
  int done_ = 0;
  int nextWaiting_ = 0;
  int replacing_ = 0;
  int mp3Tracks_ = 0;
  QElapsedTimer clock_;
  // The look at one video that waits for its conversion.
  QPointer<VideoLookRun> look_;
  int lookRow_ = -1;
  int nextToLook_ = 0;
  bool lookScheduled_ = false;
};

}  // namespace converter
