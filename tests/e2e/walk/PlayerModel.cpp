#include "tests/e2e/walk/PlayerModel.h"

#include <algorithm>

namespace {

// A step with its checks takes at most about 6 s on a busy machine; at twice the speed a video plays 12 s meanwhile.
constexpr double kPlayedPerStep = 12;
// A random walk keeps a video this far from its end, so that no step's playing takes it there.
constexpr double kEndMargin = 60;
// Closer to its end than this, a video may have ended.
constexpr double kEndGuard = 1;
// The player keeps the position of a video left more than this far from both ends.
constexpr double kPartWayMargin = 10;
// How far a kept position may lie outside the range the model gives: frame steps, rounding.
constexpr double kPositionSlack = 2;
// A frame step moves at most this far: one frame of the slowest video.
constexpr double kFrameSeconds = 0.1;

}  // namespace

PlayerModel::PlayerModel(std::vector<WalkVideo> playList) : playList_(std::move(playList)) {}

std::optional<StepEffects> PlayerModel::apply(const WalkCommand& command)
{
  PlayerModel next = *this;
  StepEffects effects;
  if (!next.take(command, effects) || (next.state_.running && !next.playOn())) {
    return std::nullopt;
  }
  *this = std::move(next);
  return effects;
}

bool PlayerModel::farFromAnEnd() const
{
  return !state_.running || state_.reachedEnd || state_.position.high < length() - kEndMargin;
}

int PlayerModel::screenshotsOf(int video) const
{
  const auto found = screenshots_.find(video);
  return found == screenshots_.end() ? 0 : found->second;
}

QString PlayerModel::describe() const
{
  if (!state_.running) {
    return QStringLiteral("not running");
  }
  QString text = QStringLiteral("%1 at %2-%3 s")
                     .arg(currentVideo().caption())
                     .arg(state_.position.low)
                     .arg(state_.position.high);
  if (state_.reachedEnd) {
    text += QStringLiteral(" (may have ended)");
  }
  if (state_.fullScreen) {
    text += QStringLiteral(", full screen");
  }
  if (state_.menuOpen) {
    text += QStringLiteral(", menu open");
  }
  return text +
         QStringLiteral(", volume %1%2").arg(volumeLevel()).arg(state_.muted ? QStringLiteral(" muted") : QString());
}

bool PlayerModel::take(const WalkCommand& command, StepEffects& effects)
{
  PlayerState& s = state_;
  if (!s.running || command.action == WalkAction::Launch) {
    return !s.running && command.action == WalkAction::Launch && launch(effects);
  }
  if (s.menuOpen) {
    // The menu has the keys: Escape closes it and does nothing else.
    if (command.action != WalkAction::Escape) {
      return false;
    }
    s.menuOpen = false;
    return true;
  }
  const double end = length();
  switch (command.action) {
  case WalkAction::Launch:
    return false;
  case WalkAction::TogglePause:
    // Played to its end, a video plays again from the start.
    if (s.reachedEnd) {
      s.position.low = 0;
      s.paused = false;
    } else {
      s.paused = !s.paused;
    }
    return true;
  case WalkAction::SeekBy:
    return seekTo({std::clamp(s.position.low + command.amount, 0.0, end),
                   std::clamp(s.position.high + command.amount, 0.0, end)},
                  effects);
  case WalkAction::GoToStart:
    return seekTo({0, 0}, effects);
  case WalkAction::GoToMiddle:
    return end > kLongSeekSeconds + kEndMargin + kPlayedPerStep &&
           seekTo({kLongSeekSeconds, kLongSeekSeconds}, effects);
  case WalkAction::PlayToEnd:
    return seekTo({end, end}, effects);
  case WalkAction::ChangeVolume:
    s.muted = false;
    s.volumeBars = std::clamp(s.volumeBars + static_cast<int>(command.amount), 0, kVolumeBars);
    return true;
  case WalkAction::ToggleMute:
    s.muted = !s.muted;
    return true;
  case WalkAction::ToggleFullScreen:
    s.fullScreen = !s.fullScreen;
    return true;
  case WalkAction::Escape:
    s.fullScreen = false;
    return true;
  case WalkAction::NextVideo:
  case WalkAction::PreviousVideo:
    // At either end of the play list the player only says so.
    if (const auto other = neighbour(command.action == WalkAction::NextVideo ? 1 : -1)) {
      leave(effects);
      open(*other, effects);
    }
    return true;
  case WalkAction::ChangeSpeed:
    return true;
  case WalkAction::StepFrame:
    s.paused = true;
    return seekTo({std::max(0.0, s.position.low + std::min(0.0, command.amount * kFrameSeconds)),
                   std::min(end, s.position.high + std::max(0.0, command.amount * kFrameSeconds))},
                  effects);
  case WalkAction::TakeScreenshot:
    // A sound file's cover, or the picture of a stopped video, may or may not be saved.
    if (currentVideo().content == WalkVideo::Content::MovingPicture && !s.reachedEnd) {
      ++screenshots_[s.current];
      effects.screenshotTaken = true;
    }
    return true;
  case WalkAction::OpenMenu:
    s.menuOpen = true;
    return true;
  case WalkAction::OpenAndCancel:
    effects.dialogShown = true;
    return true;
  case WalkAction::Quit:
    leave(effects);
    s.running = false;
    s.fullScreen = false;
    s.menuOpen = false;
    effects.quit = true;
    return true;
  }
  return false;
}

bool PlayerModel::launch(StepEffects& effects)
{
  const auto first = std::find_if(playList_.begin(), playList_.end(), [](const WalkVideo& v) { return v.playable(); });
  if (first == playList_.end()) {
    return false;
  }
  // Full screen is not kept for the next start; the volume is.
  state_.running = true;
  state_.fullScreen = false;
  state_.menuOpen = false;
  effects.started = true;
  open(static_cast<int>(first - playList_.begin()), effects);
  return true;
}

bool PlayerModel::seekTo(PositionRange target, StepEffects& effects)
{
  PlayerState& s = state_;
  const double end = length();
  if (s.reachedEnd) {
    // A stopped video may take the seek or stay where it stopped.
    s.position = {0, end};
    return true;
  }
  if (target.low >= end) {
    // Paused at its end, a video waits there: whether the next follows it depends on what comes.
    if (s.paused && !isLast()) {
      return false;
    }
    reachEnd(effects);
    return true;
  }
  if (target.high > end - kEndGuard) {
    if (!isLast()) {
      return false;
    }
    s.reachedEnd = true;
    target.high = end;
  }
  s.position = target;
  return true;
}

void PlayerModel::reachEnd(StepEffects& effects)
{
  if (isLast()) {
    state_.position = {length(), length()};
    state_.reachedEnd = true;
    return;
  }
  // Played to its end, the video is not kept; the next one follows.
  resumeAt_[state_.current] = {0, 0};
  open(*neighbour(1), effects);
}

void PlayerModel::leave(StepEffects& effects)
{
  const PositionRange p = state_.position;
  const double end = length();
  PositionRange& resume = resumeAt_[state_.current];
  if (p.low > kPartWayMargin + kPositionSlack && p.high < end - kPartWayMargin - kPositionSlack) {
    resume = p;
    effects.leftPartWay = currentVideo().path;
    effects.keptAtLeast = p.low - kPositionSlack;
  } else if (p.high < kPartWayMargin - kPositionSlack || p.low > end - kPartWayMargin + kPositionSlack) {
    resume = {0, 0};
  } else {
    // Kept or not: it goes on from the start or from where it was.
    resume = {0, p.high};
  }
}

void PlayerModel::open(int video, StepEffects& effects)
{
  state_.current = video;
  const auto kept = resumeAt_.find(video);
  state_.position = kept == resumeAt_.end() ? PositionRange{} : kept->second;
  state_.reachedEnd = false;
  state_.paused = false;
  effects.videoOpened = true;
}

bool PlayerModel::playOn()
{
  PlayerState& s = state_;
  const double end = length();
  if (s.paused) {
    return true;
  }
  s.position.high = std::min(end, s.position.high + kPlayedPerStep);
  if (s.position.high > end - kEndGuard && !s.reachedEnd) {
    // The last video stops at its end; after any other one, the next would follow at a moment the model cannot know.
    if (!isLast()) {
      return false;
    }
    s.reachedEnd = true;
  }
  return true;
}

std::optional<int> PlayerModel::neighbour(int direction) const
{
  // A file that cannot be played is passed over in the direction of travel.
  for (int i = state_.current + direction; i >= 0 && i < static_cast<int>(playList_.size()); i += direction) {
    if (playList_.at(static_cast<size_t>(i)).playable()) {
      return i;
    }
  }
  return std::nullopt;
}
