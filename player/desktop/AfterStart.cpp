/*
 * Holds queued writes and look-ups until started() or the one-shot timer, then runs the writes and
 * afterwards the look-ups. leave() runs the waiting writes at once and drops the look-ups. It also
 * raises a counter that runWaiting checks before each look-up.
 */
#include "player/desktop/AfterStart.h"

#include <utility>

AfterStart::AfterStart(QObject* parent) : QObject(parent)
{
  latest_.setSingleShot(true);
  connect(&latest_, &QTimer::timeout, this, &AfterStart::runWaiting);
}

void AfterStart::write(std::function<void()> work)
{
  wait(writes_, std::move(work));
}

void AfterStart::lookUp(std::function<void()> work)
{
  wait(lookUps_, std::move(work));
}

void AfterStart::wait(std::vector<std::function<void()>>& list, std::function<void()> work)
{
  list.push_back(std::move(work));
  // Only work queued into an empty wait starts the timer, so the second counts from the first
  // queued item, not from each one.
  if (!latest_.isActive()) {
    latest_.start(kLatestMs);
  }
}

void AfterStart::started()
{
  if (waiting()) {
    latest_.start(0);
  }
}

void AfterStart::leave()
{
  latest_.stop();
  lookUps_.clear();
  ++leaves_;
  for (const auto& work : std::exchange(writes_, {})) {
    work();
  }
}

void AfterStart::runWaiting()
{
  // A look-up runs a nested event loop, in which another video may open or the player close.
  const auto writes = std::exchange(writes_, {});
  const auto lookUps = std::exchange(lookUps_, {});
  for (const auto& work : writes) {
    work();
  }
  const int video = leaves_;
  for (const auto& work : lookUps) {
    // A leave() inside an earlier look-up's event loop stops the rest, which belonged to the video
    // that was left.
    if (leaves_ != video) {
      break;
    }
    work();
  }
  emit ran();
}
