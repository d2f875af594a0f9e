#pragma once

#include "tests/e2e/walk/Disagreement.h"
#include "tests/e2e/walk/WalkVideo.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <vector>

struct WalkOutcome {
  enum class Result { Passed, Failed, Undecided };
  Result result = Result::Passed;
  int step = 0;               // the step it failed or stopped at: 1 for the first of the list, 0 for the start
  Disagreement disagreement;  // how it failed
  QString note;               // why it stopped undecided; what the player last said when it failed
};

struct WalkOptions {
  QDeadlineTimer deadline{QDeadlineTimer::Forever};
  bool tellEachStep = true;  // print each step with the state the model expects
  QString failurePicture;    // where a failing walk leaves a picture of the screen; nowhere when empty
};

// The model follows every step from a fresh start.
bool ModelFollows(const std::vector<WalkVideo>& playList, const QStringList& steps);

// Walks the real player through the steps, from a fresh start on a desktop and in a home of its own: starts it on the
// play list, then gives it each step and compares it with the model. Undecided when the model cannot follow a step
// or the deadline passed.
WalkOutcome RunWalk(const std::vector<WalkVideo>& playList, const QStringList& steps, const WalkOptions& options);

// The outcome in words.
QString Describe(const WalkOutcome& outcome, const QStringList& steps);
