/*
 * Holds the player's view of the running movie and turns each CommandStep into calls on the movie
 * through MovieRemote or on the playing mpv stream. Commands the window handles are re-emitted as
 * signals from a zero-delay timer, so they run after the current input handling returns. The
 * movie's reports arrive through movieStarted, moviePlays, movieFullScreen and movieVolume and
 * update the same fields the commands read.
 */
#include "player/desktop/PlaybackController.h"

#include "player/desktop/MovieRemote.h"
#include "player/desktop/Screenshots.h"
#include "player/desktop/VolumeSteps.h"
#include "runtime/FlashPlayerControl.h"
#include "runtime/engine/EnginePool.h"
#include "runtime/engine/MpvStream.h"

#include <QDir>
#include <QStorageInfo>
#include <QFileInfo>
#include <QTimer>
#include <QtGlobal>

#include <array>

namespace {

// Playback speeds; speedStep_ indexes this table, and index 2 is 1.0, normal speed.
constexpr std::array kSpeeds{0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
constexpr int kNormalSpeedStep = 2;

QString SpeedText(double speed)
{
  // 'g' with 3 digits prints 0.75 as 0.75 and 2.0 as 2.
  return QStringLiteral("Speed %1×").arg(speed, 0, 'g', 3);
}

}  // namespace

PlaybackController::PlaybackController(TFlashPlayerControl& control, QObject* parent)
    : QObject(parent), control_(control), speedStep_(kNormalSpeedStep)
{
}

double PlaybackController::speed() const
{
  return kSpeeds.at(static_cast<size_t>(speedStep_));
}

void PlaybackController::setStartVolume(int level, bool muted)
{
  volumeLevel_ = qBound(0, level, 100);
  muted_ = muted;
}

bool PlaybackController::takes(PlayerCommand command) const
{
  // Commands that need no video are always taken. Of the rest, none is taken while no file is
  // open, and most are taken only while the file is playable.
  if (!NeedsOpenVideo(command)) {
    return true;
  }
  if (videoFile_.isEmpty()) {
    return false;
  }
  switch (command) {
  case PlayerCommand::LeaveFullScreen:
  case PlayerCommand::NextVideo:
  case PlayerCommand::PreviousVideo:
    // A video that cannot play is passed over: the list goes on.
    return true;
  case PlayerCommand::ConvertToMp3:
    return hasSound_;
  default:
    return playable_;
  }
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
    // Acts on the last reported play state, which changes only when the movie reports back through
    // moviePlays or movieStarted.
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
    showVolume();
    break;
  case PlayerCommand::ToggleFullScreen:
    // fullScreen_ is not changed here; it follows the movie's report through movieFullScreen.
    movie.setFullScreen(!fullScreen_);
    break;
  case PlayerCommand::LeaveFullScreen:
    if (fullScreen_) {
      movie.setFullScreen(false);
    }
    break;
  case PlayerCommand::NextVideo:
  case PlayerCommand::PreviousVideo: {
    const int direction = step.command == PlayerCommand::NextVideo ? 1 : -1;
    QTimer::singleShot(0, this, [this, direction] { emit neighbourRequested(direction); });
    break;
  }
  case PlayerCommand::SpeedBy:
    setSpeedStep(speedStep_ + static_cast<int>(step.amount));
    break;
  case PlayerCommand::NormalSpeed:
    setSpeedStep(kNormalSpeedStep);
    break;
  case PlayerCommand::FrameStep:
    stepFrames(static_cast<int>(step.amount));
    break;
  case PlayerCommand::TakeScreenshot:
    takeScreenshot();
    break;
  case PlayerCommand::ConvertToMp3:
  case PlayerCommand::ShowSettings:
  case PlayerCommand::ShowAbout: {
    const PlayerCommand command = step.command;
    QTimer::singleShot(0, this, [this, command] { emit windowCommandRequested(command); });
    break;
  }
  case PlayerCommand::ShowMenu:
    // The menu opens where the mouse is: the input that saw the click shows it.
    break;
  }
  return true;
}

void PlaybackController::setSpeedStep(int step)
{
  // Clamped to the table: SpeedBy +1 at step 6 (2.0) stays at 6, but the notice is still shown.
  speedStep_ = qBound(0, step, static_cast<int>(kSpeeds.size()) - 1);
  if (engine::MpvStream* stream = control_.mediaEngines().playingStream()) {
    stream->setSpeed(speed());
  }
  emit notice(SpeedText(speed()));
}

void PlaybackController::streamStarted()
{
  // At normal speed nothing is set; any other chosen speed is carried over to each new stream.
  if (speedStep_ == kNormalSpeedStep) {
    return;
  }
  if (engine::MpvStream* stream = control_.mediaEngines().playingStream()) {
    stream->setSpeed(speed());
  }
}

void PlaybackController::stepFrames(int frames)
{
  MovieRemote movie(control_);
  engine::MpvStream* stream = control_.mediaEngines().playingStream();
  const auto position = movie.position();
  if (stream == nullptr || !position) {
    return;
  }
  if (playing_) {
    movie.pause();
  }
  const double rate = stream->frameRate();
  // The frame length comes from the stream's rate: 25 fps gives 0.04 s, which is also the fallback
  // when the rate is zero or unknown.
  const double frame = rate > 0 ? 1.0 / rate : 0.04;
  double target = qMax(0.0, *position + frames * frame);
  if (const auto duration = movie.duration()) {
    target = qMin(target, *duration);
  }
  movie.seek(target);
}

void PlaybackController::takeScreenshot()
{
  engine::MpvStream* stream = control_.mediaEngines().playingStream();
  // The position is read before the stream check; a missing position names the shot at 0 s.
  const auto position = MovieRemote(control_).position();
  if (stream == nullptr) {
    return;
  }
  const QString folder = PicturesFolder();
  const QString path = ScreenshotPath(folder, videoFile_, position.value_or(0));
  if (!QDir().mkpath(folder) || !stream->saveFrame(path) || !KeepOnlyWholePicture(path)) {
    const QStorageInfo disk(folder);
    // Less than 64 KiB free is reported as a full disk; any other failure names only the folder.
    const bool full = disk.isValid() && disk.bytesAvailable() < 64 * 1024;
    emit notice(QStringLiteral("Cannot save a screenshot in %1").arg(folder) +
                (full ? QStringLiteral(": the disk is full") : QString()));
    return;
  }
  emit notice(QStringLiteral("Screenshot saved as %1 in %2").arg(QFileInfo(path).fileName(), folder));
}

void PlaybackController::seekBy(double seconds)
{
  MovieRemote movie(control_);
  const auto position = movie.position();
  if (!position) {
    return;
  }
  // Clamped to 0 and to the duration: at 3 s, back 5 seeks to 0. An unknown duration leaves no
  // upper bound.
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
  // Volume moves in bars, not percent. The level is turned into bars, moved, clamped to
  // 0..kVolumeBars and turned back, so it always lands on a bar level. Any volume change unmutes
  // first.
  volumeLevel_ = VolumeLevelOfBars(qBound(0, VolumeBarsOfLevel(volumeLevel_) + bars, kVolumeBars));
  movie.setVolume(volumeLevel_);
  emit volumeChanged(volumeLevel_, muted_);
  showVolume();
}

void PlaybackController::showVolume()
{
  emit notice(muted_ ? QStringLiteral("Muted") : QStringLiteral("Volume %1%").arg(volumeLevel_));
}

void PlaybackController::movieStarted()
{
  playing_ = true;
  // A new movie starts in the normal display state, so a full-screen window is told to leave full
  // screen.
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
    // The movie's level is passed through bars and back, like the levels that changeVolumeBy sets.
    volumeLevel_ = VolumeLevelOfBars(VolumeBarsOfLevel(*level));
  }
  if (muted) {
    muted_ = *muted;
  }
  emit volumeChanged(volumeLevel_, muted_);
}
