#pragma once

#include <optional>

class TFlashPlayerControl;

// Works the running movie through the functions it registered for its host, so that the movie's own
// controls follow every change made from the keyboard or the mouse wheel.
class MovieRemote {
 public:
  explicit MovieRemote(TFlashPlayerControl& control) : control_(control) {}

  void pause();
  void resume();
  void seek(double seconds);
  void setVolume(double level);
  void setMute(bool mute);
  void setFullScreen(bool fullScreen);
  void showControls();
  void hideControls();
  // Empty when no movie runs or the movie knows no value.
  std::optional<double> position();
  std::optional<double> duration();

 private:
  std::optional<double> number(const char* function);

  TFlashPlayerControl& control_;
};
