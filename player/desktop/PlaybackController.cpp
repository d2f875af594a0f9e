#include "player/desktop/PlaybackController.h"

#include "player/desktop/MovieRemote.h"
#include "player/desktop/VolumeSteps.h"

#include <QTimer>
#include <QtGlobal>

PlaybackController::PlaybackController(TFlashPlayerControl& control, QObject* parent)
    : QObject(parent), control_(control)
{
}

void PlaybackController::setStartVolume(int level, bool muted)
{
  volumeLevel_ = qBound(0, level, 100);
  muted_ = muted;
}

bool PlaybackController::takes(PlayerCommand command) const
{
  if (!NeedsOpenVideo(command)) {
    return true;
  }
  return videoOpen_ && (playable_ || command == PlayerCommand::LeaveFullScreen);
}

bool PlaybackController::run(const CommandStep& step)
{
  if (!takes(step.command)) {
    return false;
  }
  MovieRemote movie(control_);
  switch (step.command) {
  case PlayerCommand::OpenFile:
    // From the event loop: the gesture's own handling ends first.
    QTimer::singleShot(0, this, [this] { emit openRequested(); });
    break;
  case PlayerCommand::Quit:
    QTimer::singleShot(0, this, [this] { emit quitRequested(); });
    break;
  case PlayerCommand::TogglePause:
    playing_ ? movie.pause() : movie.resume();
    break;
  case PlayerCommand::SeekBy:
    seekBy(step.amount);
    break;
  case PlayerCommand::GoToStart:
    movie.seek(0);
    break;
  case PlayerCommand::VolumeBy:
    changeVolumeBy(static_cast<int>(step.amount));
    break;
  case PlayerCommand::ToggleMute:
    muted_ = !muted_;
    movie.setMute(muted_);
    emit volumeChanged(volumeLevel_, muted_);
    break;
  case PlayerCommand::ToggleFullScreen:
    movie.setFullScreen(!fullScreen_);
    break;
  case PlayerCommand::LeaveFullScreen:
    if (fullScreen_) {
      movie.setFullScreen(false);
    }
    break;
  }
  return true;
}

void PlaybackController::seekBy(double seconds)
{
  MovieRemote movie(control_);
  const auto position = movie.position();
  if (!position) {
    return;
  }
  double target = qMax(0.0, *position + seconds);
  if (const auto duration = movie.duration()) {
    target = qMin(target, *duration);
  }
  movie.seek(target);
}

void PlaybackController::changeVolumeBy(int bars)
{
  MovieRemote movie(control_);
  if (muted_) {
    muted_ = false;
    movie.setMute(false);
  }
  volumeLevel_ = VolumeLevelOfBars(qBound(0, VolumeBarsOfLevel(volumeLevel_) + bars, kVolumeBars));
  movie.setVolume(volumeLevel_);
  emit volumeChanged(volumeLevel_, muted_);
}

void PlaybackController::movieStarted()
{
  playing_ = true;
  if (fullScreen_) {
    movieFullScreen(false);
  }
  emit movieReplaced();
}

void PlaybackController::movieFullScreen(bool fullScreen)
{
  if (fullScreen == fullScreen_) {
    return;
  }
  fullScreen_ = fullScreen;
  emit fullScreenChanged(fullScreen);
}

void PlaybackController::movieVolume(std::optional<double> level, std::optional<bool> muted)
{
  if (!level && !muted) {
    return;
  }
  if (level) {
    volumeLevel_ = VolumeLevelOfBars(VolumeBarsOfLevel(*level));
  }
  if (muted) {
    muted_ = *muted;
  }
  emit volumeChanged(volumeLevel_, muted_);
}
