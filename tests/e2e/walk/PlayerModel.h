#pragma once

#include "tests/e2e/walk/WalkCommands.h"
#include "tests/e2e/walk/WalkVideo.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

// Where a video's position can be: somewhere from `low` to `high` seconds. The model cannot know how long a step
// took, so while a video plays its range widens with every step.
struct PositionRange {
  double low = 0;
  double high = 0;
};

// What the player shows between two steps.
struct PlayerState {
  bool running = false;
  int current = 0;  // the video of the play list
  bool fullScreen = false;
  bool menuOpen = false;
  PositionRange position;
  // The last video may have played to its end and stopped there: until it is opened again, where the keys take
  // it is not known.
  bool reachedEnd = false;
  // Paused by Space or a frame step; a video opened plays.
  bool paused = false;
  int volumeBars = 12;
  bool muted = false;
};

// What a step leads to besides the state.
struct StepEffects {
  bool started = false;                // the player was started: its window must come
  bool videoOpened = false;            // a video was opened: its picture must come
  std::optional<QString> leftPartWay;  // a video certainly left part-way: its position must be kept...
  double keptAtLeast = 0;              // ... at this position or later
  bool quit = false;
  bool screenshotTaken = false;
  bool dialogShown = false;
};

// The player as its user sees it, step by step: which video of the play list plays, full screen, the menu, where
// the videos are and where they were left, the volume, the pictures saved.
class PlayerModel {
 public:
  static constexpr int kVolumeBars = 12;

  explicit PlayerModel(std::vector<WalkVideo> playList);

  // Takes the step and tells what follows; nothing, with the model as it was, for a step that cannot be taken now
  // (any but Escape with the menu open, any but a launch after a quit) or whose outcome cannot be told (the video
  // may or may not have reached its end, and another one follows it).
  std::optional<StepEffects> apply(const WalkCommand& command);
  // The current video is far from an end it could reach by playing on: a random walk keeps it so.
  bool farFromAnEnd() const;

  const PlayerState& state() const { return state_; }
  const std::vector<WalkVideo>& playList() const { return playList_; }
  const WalkVideo& currentVideo() const { return playList_.at(static_cast<size_t>(state_.current)); }
  // How many pictures of the video at least are in the pictures folder by now.
  int screenshotsOf(int video) const;
  // The volume as the player's settings keep it: the whole percent of the bars.
  int volumeLevel() const { return state_.volumeBars * 100 / kVolumeBars; }
  QString describe() const;

 private:
  bool take(const WalkCommand& command, StepEffects& effects);
  bool launch(StepEffects& effects);
  bool seekTo(PositionRange target, StepEffects& effects);
  void reachEnd(StepEffects& effects);
  void leave(StepEffects& effects);
  void open(int video, StepEffects& effects);
  bool playOn();
  std::optional<int> neighbour(int direction) const;
  bool isLast() const { return !neighbour(1).has_value(); }
  double length() const { return currentVideo().length; }

  std::vector<WalkVideo> playList_;
  PlayerState state_;
  std::map<int, PositionRange> resumeAt_;
  std::map<int, int> screenshots_;
};
