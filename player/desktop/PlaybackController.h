#pragma once

#include "player/desktop/PlayerCommands.h"

#include <QObject>

#include <optional>

class TFlashPlayerControl;

// Owns what the player knows of the running movie (playing or paused, full screen, volume and mute) and
// carries out the user's commands through the functions the movie offers its host, so that the movie's
// own controls follow every change.
class PlaybackController : public QObject {
  Q_OBJECT
 public:
  PlaybackController(TFlashPlayerControl& control, QObject* parent);

  // The volume a new movie starts with, as stored from the last run.
  void setStartVolume(int level, bool muted);
  int volumeLevel() const { return volumeLevel_; }
  bool muted() const { return muted_; }
  bool playing() const { return playing_; }
  bool fullScreen() const { return fullScreen_; }

  // A video is open and can be played: commands that act on a video are taken.
  void setVideoOpen(bool open) { videoOpen_ = open; }
  void setPlayable(bool playable) { playable_ = playable; }
  bool takes(PlayerCommand command) const;

  // Runs the command; false when it is not taken now.
  bool run(const CommandStep& step);

  // A new movie was loaded: it starts playing by itself, in the normal display state.
  void movieStarted();
  // What the movie reported through its calls.
  void moviePlays(bool playing) { playing_ = playing; }
  void movieFullScreen(bool fullScreen);
  void movieVolume(std::optional<double> level, std::optional<bool> muted);

 signals:
  void openRequested();
  void quitRequested();
  // The volume or the mute changed: the new values are to be kept for the next start.
  void volumeChanged(int level, bool muted);
  void fullScreenChanged(bool fullScreen);
  // Another movie took the place of the one the user was working.
  void movieReplaced();

 private:
  void seekBy(double seconds);
  void changeVolumeBy(int bars);

  TFlashPlayerControl& control_;
  bool videoOpen_ = false;
  bool playable_ = true;
  bool playing_ = false;
  bool fullScreen_ = false;
  int volumeLevel_ = 100;
  bool muted_ = false;
};
