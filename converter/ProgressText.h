#pragma once

#include <QString>

namespace converter {

// What the progress bar says: "42%", and once the pace is known, the time left ("42%   0:12 left"),
// from the share done (0 to 1) and the seconds the run has taken so far.
QString ProgressText(double fraction, double elapsedSeconds);

}  // namespace converter
