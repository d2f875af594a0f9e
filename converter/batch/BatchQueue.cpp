/*
 * Runs the batch's conversions. `add` appends rows, each with an output name taken from `names_`.
 * `start` stores the choices and calls `fill`, which starts a ConversionJob for each waiting row
 * in order until `limit_` are running. `jobEnded` records how a job ended, frees its slot and
 * calls `fill` again; `checkOver` then decides whether the run is over. `jobs_` maps each running
 * job to its row index, and rows are only erased before the start, so `indexOf` can route a job's
 * signals to its row. `lookNext` reads video headers a few at a time between event-loop turns and,
 * only before the start, runs ffprobe for a video whose header says nothing; `takeLook` keeps
 * `mp3Tracks_` in step with the stored looks.
 */
#include "converter/batch/BatchQueue.h"

#include "converter/batch/VideoLookRun.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace converter {

// The limit is raised to at least 1 (0 or -4 gives 1); otherwise fill's `running() < limit_` could
// never start a job.
BatchQueue::BatchQueue(const QString& outputFolder, int limit, QObject* parent)
    : QObject(parent), folder_(outputFolder), limit_(std::max(1, limit)), names_(outputFolder)
{
}

BatchQueue::~BatchQueue()
{
  // The keys are copied first, and each job is disconnected before it is deleted, so nothing it
  // emits while being destroyed reaches jobEnded or the lambdas that touch `jobs_` and `rows_`.
  const auto jobs = jobs_.keys();
  for (ConversionJob* job : jobs) {
    disconnect(job, nullptr, this, nullptr);
    delete job;  // stops its FFmpeg and removes its partial file
  }
  delete look_;
}

void BatchQueue::setTools(const QString& ffmpegPath, const QString& ffprobePath)
{
  ffmpegPath_ = ffmpegPath;
  ffprobePath_ = ffprobePath;
}

void BatchQueue::add(const QStringList& videos)
{
  // Once the queue is over, nothing more is taken in; an empty list emits no rowsAdded.
  if (videos.isEmpty() || over_) {
    return;
  }
  // The first new index: with 3 rows and 2 videos added, rowsAdded(3, 4) is emitted.
  const int first = size();
  for (const QString& video : videos) {
    BatchRow row;
    row.video = video;
    row.output = names_.take(video);
    // Checked when the row is added; `replacing_` counts these rows for the window's note.
    row.replacesExisting = QFileInfo::exists(row.output);
    replacing_ += row.replacesExisting ? 1 : 0;
    rows_.push_back(std::move(row));
  }
  emit rowsAdded(first, size() - 1);
  // During a run, new rows join at once through fill; before the start they only wait.
  if (started_) {
    fill();
  }
  lookNext();
}

void BatchQueue::remove(int index)
{
  // Removal works only before the start, which keeps the row indices held in `jobs_` valid for the
  // whole run.
  if (started_ || index < 0 || index >= size()) {
    return;
  }
  // A look still running for this row is stopped, so its result cannot land on whichever row takes
  // this index.
  if (index == lookRow_) {
    delete look_;
    lookRow_ = -1;
  }
  const BatchRow& row = rows_.at(static_cast<std::size_t>(index));
  names_.release(row.output);
  replacing_ -= row.replacesExisting ? 1 : 0;
  // `mp3Tracks_` counts looked rows with an MP3 track, so the removed row's share is taken back
  // out.
  if (row.look && SoundIsMp3(row.look->facts)) {
    --mp3Tracks_;
  }
  rows_.erase(rows_.begin() + index);
  // Indices past the erased row move down by one: with `lookRow_` at 5, removing row 2 makes it 4.
  if (lookRow_ > index) {
    --lookRow_;
  }
  if (nextToLook_ > index) {
    --nextToLook_;
  }
  emit rowRemoved(index);
  lookNext();
}

void BatchQueue::holdOpen(bool held)
{
  // Releasing the hold can end a started run at once when it has already run out of videos.
  heldOpen_ = held;
  checkOver();
}

void BatchQueue::start(BatchChoices choices)
{
  if (started_) {
    return;
  }
  // The tool paths always come from setTools, whatever the passed choices held.
  choices.ffmpegPath = ffmpegPath_;
  choices.ffprobePath = ffprobePath_;
  choices_ = choices;
  started_ = true;
  clock_.start();
  // The conversions run ffprobe on their videos themselves; one going on now only holds up a processor.
  delete look_;
  lookRow_ = -1;
  // fill and then checkOver: with no rows and no hold, the run ends at once and finished is
  // emitted.
  fill();
  checkOver();
}

void BatchQueue::fill()
{
  // `nextWaiting_` only moves forward, and a row that is no longer Waiting is passed over without
  // using a slot. Example: with a limit of 4 and 10 rows, rows 0 to 3 start and `nextWaiting_`
  // becomes 4.
  while (!stopping_ && running() < limit_ && nextWaiting_ < size()) {
    const int index = nextWaiting_++;
    if (rows_.at(static_cast<std::size_t>(index)).state == RowState::Waiting) {
      startRow(index);
    }
  }
}

void BatchQueue::startRow(int index)
{
  BatchRow& row = rows_.at(static_cast<std::size_t>(index));
  row.state = RowState::Running;
  auto* job = new ConversionJob(choices_, row.video, row.output, row.look, this);
  // Signals reach their row through `jobs_` instead of a captured index; once the job is removed,
  // indexOf gives -1 and late signals are dropped.
  jobs_.insert(job, index);
  connect(job, &ConversionJob::looked, this, [this, job](const VideoLook& look) {
    if (const int at = indexOf(job); at >= 0) {
      takeLook(at, look);
    }
  });
  connect(job, &ConversionJob::progressed, this, [this, job](double fraction) {
    if (const int at = indexOf(job); at >= 0) {
      rows_.at(static_cast<std::size_t>(at)).fraction = fraction;
      emit rowChanged(at);
      emit progressed();
    }
  });
  connect(job, &ConversionJob::finished, this, [this, job](const JobEnd& end) { jobEnded(job, end); });
  emit rowChanged(index);
  emit runningChanged(running());
  // The job starts only after its signals are connected, so none of its reports is missed.
  job->start();
}

int BatchQueue::indexOf(ConversionJob* job) const
{
  // Gives -1 for a job no longer in `jobs_`.
  return jobs_.value(job, -1);
}

void BatchQueue::jobEnded(ConversionJob* job, const JobEnd& end)
{
  const int at = indexOf(job);
  // The job is removed before runningChanged is emitted, so running() already leaves it out.
  // deleteLater is used because this runs inside the job's own finished signal.
  jobs_.remove(job);
  job->deleteLater();
  if (at >= 0) {
    BatchRow& row = rows_.at(static_cast<std::size_t>(at));
    row.state = end.state;
    row.outcome = end.outcome;
    row.reason = end.reason;
    // The row now counts through `done_` in fraction(), no longer as a running part.
    row.fraction = 1;
    ++done_;
    emit rowChanged(at);
  }
  emit runningChanged(running());
  // The `!stopping_` check means only the first writing failure stops the run, and `stopReason_`
  // keeps that first reason.
  if (end.writingFailed && !stopping_) {
    // A full disk (or a size limit) fails every video after this one alike: the run stops here.
    stopReason_ = end.reason;
    stopAll(RowState::Cancelled, QStringLiteral("the run stopped: %1").arg(end.reason));
  }
  emit progressed();
  // While stopping, fill starts nothing; otherwise the next waiting row takes the freed slot.
  fill();
  checkOver();
}

void BatchQueue::cancel()
{
  if (over_) {
    return;
  }
  // `started_` is set even for a queue that never started, so checkOver can declare it over with
  // every row cancelled.
  started_ = true;
  stopAll(RowState::Cancelled, {});
  checkOver();
}

void BatchQueue::stopAll(RowState state, const QString& reason)
{
  // `stopping_` blocks fill and makes checkOver disregard `heldOpen_`.
  stopping_ = true;
  delete look_;
  lookRow_ = -1;
  const auto jobs = jobs_.keys();
  for (ConversionJob* job : jobs) {
    job->cancel();  // its row is marked through jobEnded
  }
  // Only Waiting rows are marked here; running rows are marked when their finished signal arrives,
  // and until then `jobs_` keeps checkOver from ending the run.
  for (int at = 0; at < size(); ++at) {
    BatchRow& row = rows_.at(static_cast<std::size_t>(at));
    if (row.state == RowState::Waiting) {
      row.state = state;
      row.outcome = RunOutcome::Cancelled;
      row.reason = reason;
      ++done_;
      emit rowChanged(at);
    }
  }
  // fill now finds nothing left to start, and checkOver sees no waiting rows.
  nextWaiting_ = size();
}

void BatchQueue::checkOver()
{
  // The run is over only once it has started and is not held open (unless it is stopping), no job
  // is running, and every row has been handed out.
  if (over_ || !started_ || (heldOpen_ && !stopping_) || !jobs_.isEmpty() || nextWaiting_ < size()) {
    return;
  }
  over_ = true;
  emit progressed();
  emit finished();
}

double BatchQueue::fraction() const
{
  if (rows_.empty()) {
    return 0;
  }
  double sum = done_;
  // Only rows below `nextWaiting_` can be running. Example: 4 rows, `done_` 1 and one row at 0.5
  // give (1 + 0.5) / 4 = 0.375.
  for (int at = 0; at < std::min(nextWaiting_, size()); ++at) {
    const BatchRow& row = rows_.at(static_cast<std::size_t>(at));
    if (row.state == RowState::Running) {
      sum += std::clamp(row.fraction, 0.0, 1.0);
    }
  }
  return sum / size();
}

double BatchQueue::elapsedSeconds() const
{
  // Returns 0 before the start, when the clock is not valid.
  return clock_.isValid() ? clock_.elapsed() / 1000.0 : 0;
}

void BatchQueue::lookNext()
{
  // Only one look runs at a time, and without an ffprobe path not even headers are read.
  if (over_ || look_ != nullptr || ffprobePath_.isEmpty()) {
    return;
  }
  // Most videos state what they hold in their header, which is read in a moment; ffprobe for the others.
  // A few headers a turn of the event loop, so that a long list never holds up the window. Once started,
  // the headers of the videos still waiting are read too (videos dropped on the window during the run);
  // ffprobe then runs only as part of a conversion, so that no more programs run than the limit.
  constexpr int kHeadersPerTurn = 16;
  // `nextToLook_` moves past rows already looked at and rows no longer waiting.
  for (int read = 0; nextToLook_ < size(); ++nextToLook_) {
    BatchRow& row = rows_.at(static_cast<std::size_t>(nextToLook_));
    if (row.look || row.state != RowState::Waiting) {
      continue;
    }
    // The 17th unread row in one turn ends the turn; `lookScheduled_` keeps at most one timer
    // pending.
    if (read++ == kHeadersPerTurn) {
      if (!lookScheduled_) {
        lookScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
          lookScheduled_ = false;
          lookNext();
        });
      }
      return;
    }
    if (IsOtherThanRegularFile(row.video)) {
      takeLook(nextToLook_, NoRegularFileLook());
      continue;
    }
    std::optional<VideoLook> look = LookInHeader(row.video);
    // When the header tells nothing: after the start the row is left to its conversion's ffprobe;
    // before the start the loop stops so ffprobe is run on it below.
    if (!look) {
      if (started_) {
        continue;
      }
      break;
    }
    takeLook(nextToLook_, *look);
  }
  if (started_ || nextToLook_ >= size()) {
    return;
  }
  lookRow_ = nextToLook_;
  look_ = new VideoLookRun(this);
  // `look_` is cleared first so lookNext can start the next look. The row is checked again before
  // the look is stored, and `nextToLook_` moves past it either way.
  connect(look_, &VideoLookRun::looked, this, [this](const VideoLook& look) {
    look_->deleteLater();
    look_ = nullptr;
    const int at = lookRow_;
    lookRow_ = -1;
    if (at >= 0 && at < size() && rows_.at(static_cast<std::size_t>(at)).state == RowState::Waiting) {
      takeLook(at, look);
    }
    ++nextToLook_;
    lookNext();
  });
  look_->start(ffprobePath_, rows_.at(static_cast<std::size_t>(lookRow_)).video);
}

void BatchQueue::takeLook(int index, const VideoLook& look)
{
  BatchRow& row = rows_.at(static_cast<std::size_t>(index));
  // A row looked at twice (by its header, then by its conversion) must not be counted twice in
  // `mp3Tracks_`.
  if (row.look && SoundIsMp3(row.look->facts)) {
    --mp3Tracks_;
  }
  row.look = look;
  if (SoundIsMp3(look.facts)) {
    ++mp3Tracks_;
  }
  emit rowChanged(index);
}

}  // namespace converter
