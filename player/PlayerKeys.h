#pragma once

#include <optional>

class QKeyEvent;

// What a key does while a video is open, whichever widget has the focus.
struct PlayerKeyAction {
  enum Kind { TogglePause, SeekBy, GoToStart, VolumeBy, ToggleMute, ToggleFullScreen, LeaveFullScreen, OpenFile };
  Kind kind;
  double amount = 0;  // seconds for SeekBy, volume bars for VolumeBy
};

// Space pauses and resumes; Left/Right seek 5 s (1 s with Shift), Up/Down 60 s; 9 and 0 change the volume
// by one bar; M mutes; F toggles full screen and Esc leaves it; Ctrl+O opens a file; Home goes to the start.
std::optional<PlayerKeyAction> PlayerKeyActionFor(const QKeyEvent& key);

// The volume control's bars; one bar is the step of the keys and the mouse wheel.
inline constexpr int kVolumeBars = 12;
// The volume level that lights exactly `bars` bars.
int VolumeLevelOfBars(int bars);
// The bars a level reported by the movie lights.
int VolumeBarsOfLevel(double level);
