#include "tests/e2e/walk/WalkShrinker.h"

#include <algorithm>

ShrunkWalk ShrinkFailingWalk(const QStringList& failing, const QString& kind,
                             const std::function<bool(const QStringList&)>& modelFollows,
                             const std::function<WalkOutcome(const QStringList&)>& run, const ShrinkBudget& budget)
{
  ShrunkWalk shrunk{failing, 0};
  const auto spent = [&] { return shrunk.runs >= budget.runs || budget.deadline.hasExpired(); };
  // Takes the candidate, cut after the step that failed, when it fails the same way. A walk the model cannot follow
  // costs no run.
  const auto failsTheSameWay = [&](const QStringList& candidate) {
    if (spent() || !modelFollows(candidate)) {
      return false;
    }
    const WalkOutcome outcome = run(candidate);
    ++shrunk.runs;
    if (outcome.result != WalkOutcome::Result::Failed || outcome.disagreement.kind != kind) {
      return false;
    }
    shrunk.steps = candidate.mid(0, outcome.step);
    return true;
  };

  // The steps just before the failure are the likeliest cause: the shortest ending of the walk that fails alone.
  for (qsizetype tail = 1; tail < shrunk.steps.size(); tail *= 2) {
    if (failsTheSameWay(shrunk.steps.mid(shrunk.steps.size() - tail))) {
      break;
    }
  }
  // Then without chunks of steps, from halves down to single steps, and without neighbouring pairs (a step with the
  // one that undoes it, a menu with its Escape).
  qsizetype chunks = 2;
  while (!shrunk.steps.isEmpty() && !spent()) {
    const qsizetype size = shrunk.steps.size();
    chunks = std::min(chunks, size);
    const qsizetype chunkSize = (size + chunks - 1) / chunks;
    bool shorter = false;
    for (qsizetype start = 0; start < size && !shorter; start += chunkSize) {
      QStringList candidate = shrunk.steps;
      candidate.remove(start, std::min(chunkSize, size - start));
      shorter = failsTheSameWay(candidate);
    }
    for (qsizetype start = 0; chunkSize == 1 && start + 1 < size && !shorter; ++start) {
      QStringList candidate = shrunk.steps;
      candidate.remove(start, 2);
      shorter = failsTheSameWay(candidate);
    }
    if (shorter) {
      chunks = std::max<qsizetype>(chunks - 1, 2);
    } else if (chunkSize == 1) {
      break;
    } else {
      chunks = std::min(chunks * 2, size);
    }
  }
  return shrunk;
}
