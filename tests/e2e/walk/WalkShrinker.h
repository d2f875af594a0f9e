#pragma once

#include "tests/e2e/walk/WalkRun.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <functional>

struct ShrinkBudget {
  int runs;  // of the real player
  QDeadlineTimer deadline;
};

struct ShrunkWalk {
  QStringList steps;
  int runs = 0;
};

// Delta debugging of a failing walk: tries its last steps alone, then the walk without chunks of its steps, from
// halves down to single steps and neighbouring pairs, and keeps each shorter walk that fails with the same kind of
// disagreement (cut after the step that failed), until no step can go or the budget is spent. Walks the model cannot
// follow are not run.
ShrunkWalk ShrinkFailingWalk(const QStringList& failing, const QString& kind,
                             const std::function<bool(const QStringList&)>& modelFollows,
                             const std::function<WalkOutcome(const QStringList&)>& run, const ShrinkBudget& budget);
