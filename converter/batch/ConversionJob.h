#pragma once

#include "converter/ConversionCommand.h"
#include "converter/FFmpegProgress.h"
#include "converter/batch/BatchRow.h"
#include "converter/batch/VideoLook.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class ProcessRun;

namespace converter {

class VideoLookRun;

// The choices that hold for every video of a batch.
struct BatchChoices {
  QString ffmpegPath;
  QString ffprobePath;
  QString bitRateCode = QStringLiteral("192k");  // "128k", "192k", "256k"
  bool copyMp3 = false;      // videos with an MP3 track keep it as it is; the others are encoded at the rate
  int secondsToSkip = 0;
};

// How one video's conversion ended.
struct JobEnd {
  RowState state = RowState::Created;
  RunOutcome outcome = RunOutcome::Created;
  QString reason;
  // FFmpeg could not write its output (a full disk, a size limit): the other videos would fail alike.
  bool writingFailed = false;
};

// One video of a batch converted into its MP3: a look at the video first where none was taken yet (a
// video it finds cannot be converted, such as one without sound or a named pipe, ends failed at once), then
// FFmpeg writing a hidden partial file beside the MP3, which is moved into place only when FFmpeg made it
// whole. start() returns at once; the job reports through its signals and owns its processes and its
// partial file. `finished` comes exactly once, also after cancel().
class ConversionJob : public QObject {
  Q_OBJECT
 public:
  ConversionJob(const BatchChoices& choices, const QString& video, const QString& output,
                std::optional<VideoLook> look, QObject* parent = nullptr);
  ~ConversionJob() override;

  void start();
  // Stops its FFmpeg at once and removes the partial file.
  void cancel();

 signals:
  void looked(const converter::VideoLook& look);
  void progressed(double fraction);
  void finished(const converter::JobEnd& end);

 private:
  void convert();
  void judge(const RunResult& result, const QString& report);
  void reachJudged(const RunResult& result, const QString& report, std::optional<double> reach);
  void end(const JobEnd& end);

  BatchChoices choices_;
  QString video_;
  QString output_;
  std::optional<VideoLook> look_;
  ConversionRequest request_;
  FFmpegProgress progress_;
  QString partial_;
  QPointer<VideoLookRun> lookRun_;
  QPointer<ProcessRun> run_;
  bool ended_ = false;
};

}  // namespace converter
