/*
 * Runs play lists, neighbours, resume positions and recent lists for the window through the Window
 * callbacks and the movie control. Opening goes through openFiles, which may walk folders with a
 * VideoGatherer, then through startList and openListed. Failures and ends step playList_ in the
 * direction travel_ records and open the next file from the event loop. The window reports events
 * back: opened loads the resume position, and followStatus seeks to it on start. On stop,
 * followStatus hands the end to followEnd, or keeps it in endBeforeHeader_ until headerRead.
 */
#include "player/desktop/ViewingSession.h"

#include "player/desktop/EarlyEnd.h"
#include "player/desktop/MovieRemote.h"
#include "player/desktop/PositionText.h"
#include "player/desktop/StateFolder.h"
#include "shared/ErrorReport.h"
#include "shared/VideoGathering.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QTimer>

#include <algorithm>

ViewingSession::ViewingSession(TFlashPlayerControl& control, Window window, QObject* parent)
    : QObject(parent),
      control_(control),
      window_(std::move(window)),
      positions_(PlayerStateFolder() + QStringLiteral("/positions.json")),
      recent_(PlayerStateFolder() + QStringLiteral("/recent.json"))
{
  // Failures of the desktop's list share the once-per-run message with the player's own state
  // files.
  connect(&desktopRecent_, &DesktopRecentListKeeper::writeFailed, this,
          [this](const QString& error) { stateNotSaved(error); });
}

void ViewingSession::openFiles(const QStringList& paths)
{
  if (paths.isEmpty()) {
    return;
  }
  const bool folderNamed = std::any_of(paths.cbegin(), paths.cend(), [](const QString& path) { return QFileInfo(path).isDir(); });
  if (!folderNamed) {
    startList(paths);
    return;
  }
  // A folder is walked away from the window; a walk asked for before is given up.
  delete gatherer_;
  gathered_.clear();
  gatherer_ = new VideoGatherer(this);
  connect(gatherer_, &VideoGatherer::found, this, [this](const QStringList& videos) { gathered_ << videos; });
  connect(gatherer_, &VideoGatherer::done, this, [this, paths] {
    // Deleted later because this runs inside the gatherer's own done signal.
    gatherer_->deleteLater();
    gatherer_ = nullptr;
    RunHandler([&] {
      if (gathered_.isEmpty()) {
        window_.problem(QStringLiteral("No videos to play in %1").arg(paths.join(QStringLiteral(", "))));
        return;
      }
      startList(std::exchange(gathered_, {}));
    });
  });
  gatherer_->gather(paths);
}

void ViewingSession::startList(const QStringList& files)
{
  // The list keeps absolute paths, while the first file is opened as given; both callers pass a
  // non-empty list.
  QStringList absolute;
  for (const QString& file : files) {
    absolute << QFileInfo(file).absoluteFilePath();
  }
  playList_.setFiles(absolute);
  travel_ = 1;
  openListed(files.constFirst());
}

void ViewingSession::openListed(std::optional<QString> file)
{
  const QString before = window_.currentFile();
  // Each failed file steps the list once more in travel_'s direction; a single file, or the end of
  // the list, stops the loop.
  while (file && !window_.open(*file)) {
    // The reason is in the status bar; a play list goes on with the next one there is.
    file = playList_.size() > 1 ? playList_.step(travel_) : std::nullopt;
  }
  // When nothing opened, the list moves back to the file still open, so its place matches the
  // window.
  if (!file && !before.isEmpty()) {
    playList_.moveTo(before);
  }
}

bool ViewingSession::cannotPlay(const QString& problem)
{
  // False leaves the failure to the caller: there is no list, no file open, or nothing further in
  // that direction.
  if (playList_.size() <= 1 || window_.currentFile().isEmpty()) {
    return false;
  }
  const std::optional<QString> next = playList_.step(travel_);
  if (!next) {
    return false;
  }
  // From the event loop: the failed file's own handling ends first.
  QTimer::singleShot(0, this, [this, problem, path = *next, failed = window_.currentFile()] {
    if (window_.currentFile() != failed) {
      return;
    }
    RunHandler([&] {
      openListed(path);
      window_.notice(problem);
    });
  });
  return true;
}

void ViewingSession::playNeighbour(int direction)
{
  const QString current = window_.currentFile();
  if (current.isEmpty()) {
    return;
  }
  travel_ = direction;
  // With a list, reaching its end gives the notice below rather than falling back to the folder.
  if (playList_.size() > 1) {
    if (const auto next = playList_.step(direction)) {
      openListed(next);
      return;
    }
  } else if (const auto next = NeighbourInFolder(current, direction)) {
    window_.open(*next);
    return;
  }
  window_.notice(direction > 0 ? QStringLiteral("This is the last video") : QStringLiteral("This is the first video"));
}

void ViewingSession::leaveCurrent()
{
  const QString current = window_.currentFile();
  // Both the movie's position and its length must be known; remember may also forget the file when
  // the position is near an end.
  if (current.isEmpty() || !window_.playable()) {
    return;
  }
  MovieRemote movie(control_);
  const auto position = movie.position();
  const auto length = movie.duration();
  if (position && length && !positions_.remember(QFileInfo(current), *position, *length)) {
    stateNotSaved(positions_.writeProblem());
  }
}

void ViewingSession::stateNotSaved(const QString& error)
{
  // exchange returns the old flag, so only the first failure of a session is shown.
  if (std::exchange(notSavedSaid_, true)) {
    return;
  }
  window_.problem(QStringLiteral("The recent files and positions could not be saved: %1").arg(error));
}

void ViewingSession::opened(const QFileInfo& file)
{
  // An end kept for the previous file must not be judged against this one.
  endBeforeHeader_.reset();
  pendingResume_ = positions_.resumeAt(file);
  if (!positions_.setAside().isEmpty()) {
    window_.problem(
        QStringLiteral("The remembered positions could not be read; they were kept as %1").arg(positions_.setAside()));
  }
}

void ViewingSession::addToRecentLists(const QString& path)
{
  if (!recent_.add(path)) {
    stateNotSaved(recent_.writeProblem());
  }
  desktopRecent_.offer(path, QMimeDatabase().mimeTypeForFile(path).name());
}

std::optional<QString> ViewingSession::upNext() const
{
  // As playNeighbour(1) would have it.
  return playList_.size() > 1 ? playList_.upNext() : std::nullopt;
}

void ViewingSession::followStatus(const QString& statusCode)
{
  if (window_.currentFile().isEmpty() || !window_.playable()) {
    return;
  }
  if (statusCode == QStringLiteral("NetStream.Play.Start")) {
    // exchange clears the pending position, so a later start of the same stream does not seek
    // again.
    if (const auto position = std::exchange(pendingResume_, std::nullopt)) {
      MovieRemote(control_).seek(*position);
      window_.notice(QStringLiteral("Resumed at %1 — Home to start over").arg(PositionText(*position)));
    }
  } else if (statusCode == QStringLiteral("NetStream.Play.Stop")) {
    const std::optional<double> stoppedAt = MovieRemote(control_).position();
    if (!window_.probed()) {
      // Whether it ended early is told by the length its header states: judged once that is read.
      endBeforeHeader_ = stoppedAt;
      return;
    }
    followEnd(stoppedAt);
  }
}

void ViewingSession::headerRead()
{
  if (const auto ended = std::exchange(endBeforeHeader_, std::nullopt)) {
    followEnd(*ended);
  }
}

void ViewingSession::followEnd(std::optional<double> stoppedAt)
{
  if (window_.currentFile().isEmpty() || !window_.playable()) {
    return;
  }
  // Judged before leaveCurrent, which saves or forgets the position of the file that ended.
  const bool early = endedEarly(stoppedAt);
  leaveCurrent();
  // The next video of the list follows one that played to its end.
  if (!early && playList_.size() > 1) {
    if (const auto next = playList_.step(1)) {
      travel_ = 1;
      QTimer::singleShot(0, this, [this, path = *next] { RunHandler([&] { openListed(path); }); });
    }
  }
}

bool ViewingSession::endedEarly(std::optional<double> stoppedAt)
{
  MovieRemote movie(control_);
  // What the header says, not what the movie shows: a cut-short file's stated length gives way to what
  // it holds in the movie.
  std::optional<double> length = window_.statedLength();
  if (!length) {
    length = movie.duration();
  }
  if (!stoppedAt || !length) {
    return false;
  }
  // An end counts as early only when EarlyEndText gives a text, which is then shown as a lasting
  // video problem.
  if (const auto text = EarlyEndText(QFileInfo(window_.currentFile()).fileName(), *stoppedAt, *length)) {
    window_.videoProblem(*text);
    return true;
  }
  return false;
}
