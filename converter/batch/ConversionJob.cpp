/*
 * Converts one video as a chain of asynchronous steps. start() gets the video's look, either at
 * once or through a VideoLookRun. convert() runs FFmpeg into a partial file. judge() may start a
 * second run that reads the picture to its end, and reachJudged() moves or removes the partial
 * file according to the verdict. Every path ends in end(), whose ended_ flag lets finished be
 * emitted once. run_ is cleared before each finished process is deleted, so cancel() only deletes
 * a process that is still running.
 */
#include "converter/batch/ConversionJob.h"

#include "converter/ConversionOutcome.h"
#include "converter/CopyCheck.h"
#include "converter/FFmpegReport.h"
#include "converter/Mp3Tags.h"
#include "converter/OutputName.h"
#include "converter/OutputPlace.h"
#include "converter/PartialFiles.h"
#include "converter/batch/VideoLookRun.h"
#include "shared/ProcessRun.h"

#include <QFile>

#include <cstdio>
#include <utility>

namespace converter {

namespace {

// std::rename on the encoded local names; on POSIX systems it replaces an MP3 already at the
// target in one step, where QFile::rename refuses an existing target.
bool ReplaceFile(const QString& from, const QString& to)
{
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

ConversionJob::ConversionJob(const BatchChoices& choices, const QString& video, const QString& output,
                             std::optional<VideoLook> look, QObject* parent)
    : QObject(parent), choices_(choices), video_(video), output_(output), look_(std::move(look)),
      progress_(choices.secondsToSkip)
{
}

// A job destroyed before it ended is cancelled: its FFmpeg is stopped, its partial file removed,
// and finished is still emitted.
ConversionJob::~ConversionJob()
{
  if (!ended_) {
    cancel();
  }
}

void ConversionJob::start()
{
  // A path that exists but is neither file nor folder gets the failing look unopened; a missing
  // path falls through to ffprobe, whose error becomes the reason.
  if (!look_ && IsOtherThanRegularFile(video_)) {
    look_ = NoRegularFileLook();
    emit looked(*look_);
  }
  if (!look_) {
    look_ = LookInHeader(video_);
    if (look_) {
      emit looked(*look_);
    }
  }
  if (look_) {
    convert();
    return;
  }
  // The look run is deleted later, not inside its own signal, and the pointer is cleared so
  // cancel() does not delete it again.
  lookRun_ = new VideoLookRun(this);
  connect(lookRun_, &VideoLookRun::looked, this, [this](const VideoLook& look) {
    lookRun_->deleteLater();
    lookRun_ = nullptr;
    look_ = look;
    emit looked(*look_);
    convert();
  });
  lookRun_->start(choices_.ffprobePath, video_);
}

void ConversionJob::convert()
{
  if (!look_->problem.isEmpty()) {
    // Known to fail: FFmpeg is not run for it (a named pipe would keep it waiting for ever).
    end({RowState::Failed, RunOutcome::FFmpegFailed, look_->problem, false});
    return;
  }
  if (IsSameFile(video_, output_)) {
    end({RowState::Refused, RunOutcome::Refused,
         QStringLiteral("the output %1 is the video itself, which converting would destroy").arg(output_), false});
    return;
  }
  const InputFacts& facts = look_->facts;
  request_ = ConversionRequest{choices_.ffmpegPath, video_, choices_.bitRateCode, choices_.secondsToSkip};
  // Sound is copied only when the user chose it and the track is MP3; any other codec is encoded
  // at bitRateCode.
  request_.copySound = choices_.copyMp3 && SoundIsMp3(facts);
  request_.soundBitRate = facts.soundBitRate;
  request_.tags = Mp3TagsFor(facts, video_);
  request_.followPicture = facts.hasMovingPicture;
  partial_ = PartialOutputPathFor(WriteTargetFor(output_));

  run_ = new ProcessRun(this);
  connect(run_, &ProcessRun::errorOutput, this, [this](const QString& piece) {
    progress_.take(piece);
    if (const auto fraction = progress_.fraction()) {
      emit progressed(*fraction);
    }
  });
  // A job that already ended is not judged, so a cancelled run never moves its file into place.
  connect(run_, &ProcessRun::finished, this, [this](const RunResult& result) {
    ProcessRun* conversion = run_;
    run_ = nullptr;
    conversion->deleteLater();
    if (!ended_) {
      judge(result, conversion->standardError());
    }
  });
  run_->start(BuildFFmpegCommand(request_, partial_));
}

void ConversionJob::judge(const RunResult& result, const QString& report)
{
  const FFmpegReport read = ReadFFmpegReport(report);
  const RunVerdict verdict = JudgeRun(request_, result, read, partial_, output_);
  // The first verdict only decides whether a reach run is needed; the final verdict is made in
  // reachJudged.
  if (!NeedsPictureReach(request_, verdict)) {
    reachJudged(result, report, std::nullopt);
    return;
  }
  // The sound ended early: reading the picture to its end tells a complete file from a cut one.
  run_ = new ProcessRun(this);
  connect(run_, &ProcessRun::finished, this, [this, result, report](const RunResult& reachResult) {
    ProcessRun* reachRun = run_;
    run_ = nullptr;
    reachRun->deleteLater();
    if (ended_) {
      return;
    }
    std::optional<double> reach;
    // A reach run that failed to start, crashed or exited non-zero leaves reach empty, and the run
    // is judged without it.
    if (reachResult.started && !reachResult.crashed && reachResult.exitCode == 0) {
      reach = ReadFFmpegReport(reachRun->standardError()).lastPosition;
    }
    reachJudged(result, report, reach);
  });
  run_->start(BuildReachCommand(request_));
}

void ConversionJob::reachJudged(const RunResult& result, const QString& report, std::optional<double> reach)
{
  const FFmpegReport read = ReadFFmpegReport(report);
  const RunVerdict verdict =
      CheckCopiedSound(request_, JudgeRun(request_, result, read, partial_, output_, reach), partial_);
  switch (verdict.outcome) {
  case RunOutcome::CannotStart:
    QFile::remove(partial_);
    end({RowState::Failed, RunOutcome::CannotStart,
         QStringLiteral("FFmpeg cannot be started (%1)").arg(choices_.ffmpegPath), false});
    return;
  case RunOutcome::Created:
  case RunOutcome::Incomplete:
    // An incomplete file is kept as well; if the move fails, the partial file is removed rather
    // than left hidden beside the MP3.
    if (!ReplaceFile(partial_, WriteTargetFor(output_))) {
      QFile::remove(partial_);
      end({RowState::Failed, RunOutcome::FFmpegFailed, QStringLiteral("the finished file could not be moved into place"),
           false});
      return;
    }
    end({verdict.outcome == RunOutcome::Created ? RowState::Created : RowState::Incomplete, verdict.outcome,
         verdict.detail, false});
    return;
  default: {
    QFile::remove(partial_);
    // The list names the video already: "<video path>: Invalid data found ..." says the rest alone.
    QString reason = verdict.detail;
    // For the video "/v/a.mp4" the prefix "/v/a.mp4: " has 10 characters: the path's 8 plus the
    // colon and the space.
    if (reason.startsWith(video_ + QStringLiteral(": "))) {
      reason.remove(0, video_.size() + 2);
    }
    end({RowState::Failed, RunOutcome::FFmpegFailed, reason, read.writingFailed});
    return;
  }
  }
}

void ConversionJob::cancel()
{
  if (ended_) {
    return;
  }
  delete lookRun_;
  if (run_ != nullptr) {
    ProcessRun* running = run_;
    run_ = nullptr;
    // Disconnecting before the delete keeps the finished handler from judging a stopped run; the
    // partial file is removed only after FFmpeg has ended.
    disconnect(running, nullptr, this, nullptr);
    delete running;  // stops its program and waits for it to end
  }
  // partial_ stays empty until convert(), so a job cancelled during its look removes no file.
  if (!partial_.isEmpty()) {
    QFile::remove(partial_);
  }
  end({RowState::Cancelled, RunOutcome::Cancelled, {}, false});
}

void ConversionJob::end(const JobEnd& end)
{
  if (ended_) {
    return;
  }
  ended_ = true;
  emit finished(end);
}

}  // namespace converter
