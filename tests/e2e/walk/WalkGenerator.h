#pragma once

#include "tests/e2e/walk/WalkVideo.h"

#include <QStringList>

#include <vector>

// A random walk of `steps` step names, the same for the same seed: each step one the model can follow that keeps the
// current video far from an end it was not sent to; the last step quits the player.
QStringList GenerateWalk(const std::vector<WalkVideo>& playList, quint32 seed, int steps);
