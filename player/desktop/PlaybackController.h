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

  // The video open now (empty before the first): commands that act on a video are taken while there is one.
  void setVideoFile(const QString& path) { videoFile_ = path; }
  QString videoFile() const { return videoFile_; }
  double speed() const;
  void setPlayable(bool playable) { playable_ = playable; }
  // Whether the video open now has a sound track to convert (until the probe says otherwise, it has).
  void setHasSound(bool hasSound) { hasSound_ = hasSound; }
  bool takes(PlayerCommand command) const;

  // Runs the command; false when it is not taken now.
  bool run(const CommandStep& step);

  // A new movie was loaded: it starts playing by itself, in the normal display state.
  void movieStarted();
  // The movie's stream began to play: it takes the speed the user chose.
  void streamStarted();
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
  // The next (1) or previous (-1) video is asked for.
  void neighbourRequested(int direction);
  // A command of the window's own: Convert to MP3, Settings, About.
  void windowCommandRequested(PlayerCommand command);
  // A short word over the picture on what a command did.
  void notice(const QString& text);

 private:
  void seekBy(double seconds);
  void changeVolumeBy(int bars);
  // Says the volume over the picture, where the movie's own speaker may be hidden.
  void showVolume();
  void setSpeedStep(int step);
  void stepFrames(int frames);
  void takeScreenshot();

  TFlashPlayerControl& control_;
  QString videoFile_;
  int speedStep_;
  bool playable_ = true;
  bool hasSound_ = true;
  bool playing_ = false;
  bool fullScreen_ = false;
  int volumeLevel_ = 100;
  bool muted_ = false;
};
