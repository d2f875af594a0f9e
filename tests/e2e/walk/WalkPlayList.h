#pragma once

#include "tests/e2e/walk/WalkVideo.h"

#include <string>
#include <vector>

// The walk's play list, made by the machine's ffmpeg in `folder`: a tiny video, a wide one, a file that cannot be
// played, a sound file with a cover and a video of the usual size. They are long, so that a walk seldom plays one
// to its end by itself. What could not be made is added to `problems`.
std::vector<WalkVideo> MakeWalkPlayList(const QString& folder, std::string& problems);
