#pragma once

// The movie's volume control has twelve bars; one bar is the step of the keys and the mouse wheel.
inline constexpr int kVolumeBars = 12;
// The volume level that lights exactly `bars` bars.
int VolumeLevelOfBars(int bars);
// The bars a level reported by the movie lights.
int VolumeBarsOfLevel(double level);
